#pragma once
// MIDI learn for every learnable control of the application, in one place: an event filter on
// the application that gives each control marked with MidiLearnable (when it is first shown, or
// marked later) its MidiLearnableModifier, and opens the mapping popover of the control under a
// double click. Installed once, by the main window's content.
#include <QObject>

namespace zv {

class EngineState;

class MidiLearnLayer : public QObject {
    Q_OBJECT
public:
    explicit MidiLearnLayer(EngineState& state, QObject* parent = nullptr);
    ~MidiLearnLayer() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach(QWidget* control);

    EngineState& state_;
};

} // namespace zv
