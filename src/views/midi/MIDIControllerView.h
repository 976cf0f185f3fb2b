#pragma once
// The hardware-controller panel: a top bar (title in the tab's accent, device dot, engine path,
// instrument and its number of controller bindings, the side-panel/full-width switch), a strip
// of four tabs, the selected tab's content (three playable replicas and the drawn Launchkey
// with live activity) and a bottom bar with the last MIDI event and the connected devices.
// Detection, mapping load and the activity timer run while it is shown.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineTypes.h"
#include "views/StateView.h"
#include "views/main/Binding.h"
#include "views/midi/MIDIControllerTab.h"

class QStackedWidget;

namespace zv {

class ControllerReplicaView;
class EnginePathBadge;
class Launchkey49Canvas;
class MIDIControllerPanelModel;

struct MIDIControllerViewSnapshot {
    std::vector<std::string> deviceNames;
    std::optional<std::string> lastEventDesc;
    bool activityFlash = false;
    InstrumentMode::Case mode = InstrumentMode::Case::none;
    bool panelMode = false;
    bool operator==(const MIDIControllerViewSnapshot&) const = default;
};

class MIDIControllerView : public StateView<MIDIControllerViewSnapshot> {
public:
    MIDIControllerView(EngineState& state, Binding<bool> panelMode, QWidget* parent = nullptr);
    ~MIDIControllerView() override;

    static QString instrumentLabel(InstrumentMode::Case mode);
    QString instrumentLabel() const;
    // The number of bindings and the word, always plural.
    QString bindingText() const;
    QString panelModeCaption() const;
    QString bottomText() const; // the last event, or "No MIDI activity"
    QString deviceText() const; // the device names joined with ", "

    MIDIControllerTab activeTab() const { return activeTab_; }
    void setActiveTab(MIDIControllerTab t);
    MIDIControllerPanelModel& model() { return *model_; }
    QWidget* tabContent(MIDIControllerTab t) const;
    Launchkey49Canvas* mappingCanvas() const { return canvas_; }
    // The playable replica of a device tab (none on the mapping tab).
    ControllerReplicaView* replica(MIDIControllerTab t) const { return replicas_[size_t(t)]; }

    QSize sizeHint() const override { return {900, 640}; }
    QSize minimumSizeHint() const override;

    // Hit areas in the panel.
    QRectF tabRect(MIDIControllerTab t) const;
    QRectF panelModeButtonRect() const;
    QRectF topBarRect() const;
    QRectF tabStripRect() const;
    QRectF bottomBarRect() const;

protected:
    MIDIControllerViewSnapshot read(const EngineState& s) const override;
    void apply(const MIDIControllerViewSnapshot& now, const MIDIControllerViewSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    void place();

    Binding<bool> panelMode_;
    MIDIControllerPanelModel* model_;
    MIDIControllerTab activeTab_ = MIDIControllerTab::launchkey;
    EnginePathBadge* badge_;
    QStackedWidget* content_;
    Launchkey49Canvas* canvas_ = nullptr;
    std::array<ControllerReplicaView*, 4> replicas_{};
};

} // namespace zv
