#pragma once
// The drum machine editor: header with title, engine path and kit menu; the transport strip; the
// step grid; the pads beside the sound section. Showing it attaches the engine to the editor's
// model and makes the drums the current instrument; the pad keys play pads and space stops the
// project transport.
#include <QWidget>

namespace zv {

class DrumMachineState;
class DrumPadGrid;
class DrumStepGrid;
class DrumTransportStrip;
class DrumVoiceParams;
class EngineState;
class MenuPicker;

class DrumMachineView : public QWidget {
    Q_OBJECT
public:
    DrumMachineView(EngineState& engine, DrumMachineState& dm, QWidget* parent = nullptr);

    DrumMachineState& model() { return dm_; }
    DrumTransportStrip* transport() const { return transport_; }
    DrumStepGrid* stepGrid() const { return grid_; }
    DrumPadGrid* pads() const { return pads_; }
    DrumVoiceParams* voiceParams() const { return params_; }
    MenuPicker* kitMenu() const { return kit_; }
    // The key handler: true when the press was used.
    bool handleKey(const QString& characters);

protected:
    void showEvent(QShowEvent*) override;

private:
    EngineState& engine_;
    DrumMachineState& dm_;
    DrumTransportStrip* transport_;
    DrumStepGrid* grid_;
    DrumPadGrid* pads_;
    DrumVoiceParams* params_;
    MenuPicker* kit_;
};

} // namespace zv
