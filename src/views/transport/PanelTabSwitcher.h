#pragma once
// The lower row of the transport bar: one small button per right-hand panel in a fixed order,
// the vocal and arpeggiator tabs gathered into labelled boxes, a divider before the audio
// library and the Dev Panel button at the far right. A click shows the panel (a second click on
// the shown tab returns to the audio library), leaves the full-panel mode and, for an
// instrument's tab, makes that instrument current. A green dot marks the loaded instrument's
// tab. When the window is narrower than the row, the tabs scroll sideways with the wheel.
#include <map>
#include <string>

#include "views/StateView.h"

namespace zv {

class SideScrollArea;
class SmallTransportButton;
class TabGroupBox;
class TransportBindings;

struct PanelTabSwitcherSnapshot {
    ForthInstrument instrument = ForthInstrument::none;
    bool operator==(const PanelTabSwitcherSnapshot&) const = default;
};

class PanelTabSwitcher : public StateView<PanelTabSwitcherSnapshot> {
    Q_OBJECT
public:
    PanelTabSwitcher(EngineState& state, TransportBindings& bindings, QWidget* parent = nullptr);

    void setBindings(TransportBindings& bindings);

    // The button of a row of the tab table (by its id), the Dev Panel button, a group's box.
    SmallTransportButton* tabButton(const std::string& id) const;
    SmallTransportButton* devButton() const { return dev_; }
    TabGroupBox* groupBox(const std::string& key) const;
    SideScrollArea* scrollArea() const { return scroll_; }
    // The divider before the audio library.
    QWidget* divider() const { return divider_; }

    // A click on a tab whose button opens `target`.
    void clickTab(const std::string& target);
    void clickDev();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    PanelTabSwitcherSnapshot read(const EngineState& s) const override;
    void apply(const PanelTabSwitcherSnapshot& now, const PanelTabSwitcherSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    SmallTransportButton* makeTab(const std::string& id, const QString& icon, const QString& label, QWidget* parent);
    void showState();

    TransportBindings* bindings_;
    QMetaObject::Connection bindingsConnection_;
    SideScrollArea* scroll_;
    QWidget* divider_ = nullptr;
    std::map<std::string, SmallTransportButton*> tabs_;
    std::map<std::string, TabGroupBox*> groups_;
    SmallTransportButton* dev_;
};

} // namespace zv
