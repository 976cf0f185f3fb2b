#pragma once
// The drum machine's sound section: the selected voice's name with the edit-mode button above a
// three-by-three grid of arc knobs, one per voice parameter. Knobs of parameters the drum kit has
// no stage for are shown disabled, with a tool tip saying so.
#include <QWidget>

#include <array>

class QLabel;

namespace zv {

class DrumArcKnob;
class DrumMachineState;
class RaisedButton;

class DrumVoiceParams : public QWidget {
    Q_OBJECT
public:
    explicit DrumVoiceParams(DrumMachineState& dm, QWidget* parent = nullptr);

    DrumArcKnob* knob(int row) const { return knobs_[std::size_t(row)]; }
    QLabel* voiceName() const { return name_; }
    RaisedButton* modeButton() const { return mode_; }
    static const char* unavailableTip();

private:
    void refresh();

    DrumMachineState& dm_;
    QLabel* name_;
    RaisedButton* mode_;
    std::array<DrumArcKnob*, 9> knobs_{};
};

} // namespace zv
