#pragma once
// The MIDI monitor panel: a header with an activity light, the controller touched last, the
// grid and clear buttons and the row count; a grid with the last value of every controller
// seen; and the log of incoming events, newest batch on top. It only watches EngineState:
// what it shows starts empty when it comes into view and is its own.
#include <QScrollArea>

#include "views/StateView.h"
#include "views/midi/MidiMonitorLog.h"

namespace zv {

class MidiInkLabel;
class MidiPillButton;

struct MidiMonitorSnapshot {
    int64_t epoch = 0;
    bool activity = false;
    bool operator==(const MidiMonitorSnapshot&) const = default;
};

class MidiMonitorView : public StateView<MidiMonitorSnapshot> {
    Q_OBJECT
public:
    explicit MidiMonitorView(EngineState& state, QWidget* parent = nullptr);

    const MidiMonitorLog& log() const { return log_; }
    bool gridShown() const { return showCCGrid_; }
    int64_t lastEpoch() const { return lastEpoch_; }
    MidiPillButton* gridButton() const { return grid_; }
    MidiPillButton* clearButton() const { return clear_; }
    // The header's controller readout ("CC 7", empty when none) and row count.
    QString ccReadout() const;
    QString countText() const;
    QWidget* ccGrid() const { return gridSection_; }
    QScrollArea* eventLog() const { return scroll_; }
    // Row geometry of the log, and the rectangle of a grid cell (by position in the grid).
    static constexpr int kRowHeight = 19;
    QRect ccCellRect(int index) const;

protected:
    MidiMonitorSnapshot read(const EngineState& s) const override;
    void apply(const MidiMonitorSnapshot& now, const MidiMonitorSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    MidiMonitorLog log_;
    int64_t lastEpoch_ = 0;
    bool showCCGrid_ = true;
    QWidget* light_;
    MidiInkLabel* ccReadout_;
    MidiPillButton* grid_;
    MidiPillButton* clear_;
    MidiInkLabel* count_;
    QWidget* header_;
    QWidget* gridSection_;
    QWidget* rows_;
    QScrollArea* scroll_;
    QUuid firstRow_;
};

} // namespace zv
