#pragma once
// The parameters of the effect in one insert position: its name with "CLEAR" and "SWAP", then
// one slider per parameter. A slider sets the parameter at that position across its range
// (the engine keeps the value in the effect's own units, shown as text). The position is in
// one chain: a track's (by index) or the master chain on the mix (none).
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class EngineState;
class InsertParamSlider;
class MenuRowButton;

class InsertParamsPanel : public QWidget {
    Q_OBJECT
public:
    // Empty when the name has no definition.
    InsertParamsPanel(EngineState& state, std::optional<uint32_t> owner, int slotIndex, const std::string& effectName,
                      QWidget* parent = nullptr);

    // The value a parameter shows: the one stored for the position, else the effect's default,
    // else 0.5.
    static float currentParamValue(const EngineState& s, std::optional<uint32_t> owner, int slotIndex,
                                   const std::string& effectName, int param);

    std::function<void()> onClear, onSwap;

    const std::vector<InsertParamSlider*>& sliders() const { return sliders_; }
    MenuRowButton* clearButton() const { return clear_; }
    MenuRowButton* swapButton() const { return swap_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    EngineState& state_;
    std::optional<uint32_t> owner_;
    int slot_;
    std::string effect_;
    std::vector<InsertParamSlider*> sliders_;
    MenuRowButton* clear_ = nullptr;
    MenuRowButton* swap_ = nullptr;
};

} // namespace zv
