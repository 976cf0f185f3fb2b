#pragma once
// One insert position: a bypass dot (while an effect is loaded) and a button naming the effect
// ("+" when empty, in parentheses when bypassed). An empty slot opens the effect selector, a
// loaded one its parameters; choices leave through onSelect and onBypassToggle. Hovering an
// empty slot fades its colours over 0.12 s. The slot belongs to a chain: a track's (by index)
// or the master chain on the mix (none), which its parameter popover edits and its look shows.
#include <QPointer>

#include "views/controls/Popover.h"
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zv {

class EasedFlag;
class EngineState;

class InsertSlotView : public QWidget {
    Q_OBJECT
public:
    // `owner`: the track whose chain this is, or none for the master chain.
    InsertSlotView(EngineState& state, int slotIndex, std::optional<uint32_t> owner, QWidget* parent = nullptr);

    // Moving to another chain closes an open popover (it edits the old one).
    void setOwner(std::optional<uint32_t> owner);
    std::optional<uint32_t> owner() const { return owner_; }

    void setEffect(const std::optional<std::string>& name, bool bypassed);
    const std::optional<std::string>& effect() const { return effect_; }
    bool isBypassed() const { return bypassed_; }
    bool isLoaded() const { return effect_.has_value(); }
    int slotIndex() const { return slot_; }
    QString slotLabel() const;
    QRectF dotRect() const;
    QRectF buttonRect() const;
    // The colours of the present state (where a hover fade is heading).
    QColor foregroundColor() const { return foregroundColor(isHovered()); }
    QColor backgroundColor() const { return backgroundColor(isHovered()); }
    QColor borderColor() const { return borderColor(isHovered()); }
    bool isHovered() const;
    const EasedFlag& hoverFade() const { return *hover_; }

    std::function<void(std::optional<std::string>)> onSelect;
    std::function<void()> onBypassToggle;
    // Opens the catalogue browser from the selector (no browse row without it).
    std::function<void()> onBrowse;

    // The open popovers (null while closed).
    Popover* selector() const { return selector_; }
    Popover* params() const { return params_; }
    void openSelector();
    void openParams();

    QSize sizeHint() const override { return {96, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    QColor foregroundColor(bool hovered) const;
    QColor backgroundColor(bool hovered) const;
    QColor borderColor(bool hovered) const;
    void paintLook(QPainter& p, bool hovered) const;
    void closePopovers();

    EngineState& state_;
    int slot_;
    std::optional<uint32_t> owner_;
    std::optional<std::string> effect_;
    bool bypassed_ = false;
    EasedFlag* hover_;
    QPointer<Popover> selector_;
    QPointer<Popover> params_;
};

} // namespace zv
