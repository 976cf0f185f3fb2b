#pragma once
// The parameters of the effect in one insert position: its name with "CLEAR" and "SWAP", then
// one slider per parameter. A slider sets the parameter at that position across its range
// (the engine keeps the value in the effect's own units, shown as text). The position is in
// one chain: a track's (by index) or the master chain on the mix (none).
// The parametric EQ also gets a shape picker with FREQ, GAIN and Q above its coefficients; the
// engine stores only the coefficients, so the panel keeps those settings itself.
// The panel follows its position: values edited elsewhere show at the next change notification,
// and when the position's effect changes or is cleared it calls onGone (its popover closes).
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/FeatureTypes.h"
#include "views/StateView.h"

class QLayout;

namespace zv {

class HorizontalSlider;
class InsertParamSlider;
class MenuPicker;
class MenuRowButton;
class StripText;

// What the filter controls stand for, and the laws between slider positions 0...1 and values:
// frequency 20 Hz...20 kHz and Q 0.1...10 logarithmic, gain -24...+24 dB linear. A value set from
// a slider is rounded to what its readout shows.
struct InsertFilterSettings {
    FilterShape shape = FilterShape::lowPass;
    float freqHz = 1000;
    float gainDb = 0;
    float q = 0.707f;
    bool operator==(const InsertFilterSettings&) const = default;

    static float frequencyAt(double position);
    static double positionOfFrequency(float hz);
    static float gainAt(double position);
    static double positionOfGain(float dB);
    static float qAt(double position);
    static double positionOfQ(float q);
    static QString frequencyText(float hz);
    static QString gainText(float dB);
    static QString qText(float q);
    static QString shapeName(FilterShape shape);
    static std::optional<FilterShape> shapeNamed(const QString& name);
    static const std::vector<FilterShape>& shapes();
    // Low-pass, high-pass, band-pass and notch have no gain.
    static bool hasGain(FilterShape shape);
};

struct InsertSlotSnapshot {
    std::optional<std::string> effect;
    std::vector<float> values;
    bool operator==(const InsertSlotSnapshot&) const = default;
};

class InsertParamsPanel : public StateView<InsertSlotSnapshot> {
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
    // The position now holds another effect or none.
    std::function<void()> onGone;

    const std::vector<InsertParamSlider*>& sliders() const { return sliders_; }
    MenuRowButton* clearButton() const { return clear_; }
    MenuRowButton* swapButton() const { return swap_; }

    // The filter controls (null unless the effect is the parametric EQ).
    MenuPicker* shapePicker() const { return shape_; }
    HorizontalSlider* frequencySlider() const { return freq_.slider; }
    HorizontalSlider* gainSlider() const { return gain_.slider; }
    HorizontalSlider* qSlider() const { return q_.slider; }
    StripText* frequencyReadout() const { return freq_.readout; }
    StripText* gainReadout() const { return gain_.readout; }
    StripText* qReadout() const { return q_.readout; }
    const InsertFilterSettings& filter() const { return filter_; }

protected:
    void paintEvent(QPaintEvent*) override;
    InsertSlotSnapshot read(const EngineState& s) const override;
    void apply(const InsertSlotSnapshot& now, const InsertSlotSnapshot& was) override;

private:
    struct FilterRow {
        QWidget* row = nullptr;
        StripText* readout = nullptr;
        HorizontalSlider* slider = nullptr;
    };
    FilterRow addFilterRow(QLayout* into, const QString& label, std::function<void(float)> edited);
    void setFilter(const InsertFilterSettings& f);
    void showFilter();
    void refresh();
    // The settings this position was last given from any panel, when the stored coefficients
    // are still theirs.
    std::optional<InsertFilterSettings> rememberedFilter() const;

    std::optional<uint32_t> owner_;
    int slot_;
    std::string effect_;
    std::vector<InsertParamSlider*> sliders_;
    MenuRowButton* clear_ = nullptr;
    MenuRowButton* swap_ = nullptr;
    MenuPicker* shape_ = nullptr;
    FilterRow freq_, gain_, q_;
    InsertFilterSettings filter_;
};

} // namespace zv
