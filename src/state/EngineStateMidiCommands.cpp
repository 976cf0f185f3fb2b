// EngineState: connecting and disconnecting the MIDI sources.
#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "state/EngineState.h"

namespace zv {

bool EngineState::midiConnect()
{
    const auto midi = ensureMidiInput();
    const bool port = midi->midiConnect();
    midiDeviceNames = midi->midiConnectedDevices();
    return port;
}

bool EngineState::midiDisconnectAll()
{
    const auto& e = engine.get();
    if (e && e->forthMidiDestroy) e->forthMidiDestroy();
    else if (midiInput) midiInput->midiDisconnectAll();
    midiDeviceNames = std::vector<std::string>{};
    return true;
}

} // namespace zv
