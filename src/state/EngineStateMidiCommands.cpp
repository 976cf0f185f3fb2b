// EngineState: the MIDI menu's commands: connecting and disconnecting the sources, the device
// list, clearing learned mappings and arming a controller learn.
#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Log.h"
#include "state/EngineState.h"

#include <mutex>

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

void EngineState::refreshMidiDeviceNames()
{
    midiDeviceNames = midiInput ? midiInput->midiConnectedDevices() : std::vector<std::string>{};
}

void EngineState::midiClearAllMappings()
{
    if (const auto& e = engine.get()) {
        std::lock_guard<std::mutex> lock(e->midiLock);
        e->ccToParamMap.clear();
    }
    // The MIDI input's own map and the learn store, which it empties on its serial queue.
    ensureMidiInput()->midiClearAllMappings();
}

void EngineState::clearNoteActionMappings()
{
    midiNoteActions = std::map<uint8_t, std::string>{};
}

bool EngineState::midiLearnArm(uint32_t paramId)
{
    return ensureMidiInput()->midiLearnArm(paramId);
}

bool EngineState::midiLearnDisarm()
{
    return midiInput ? midiInput->midiLearnDisarm() : true;
}

bool EngineState::toggleMidiLearnForLastTouched()
{
    if (midiLearnArmedParamId.get()) {
        midiLearnArmedParamId = std::nullopt;
        midiLearnDisarm();
        log::line("[MIDI] Learn cancelled");
        return false;
    }
    if (!lastTouchedParamId || *lastTouchedParamId < 0 || *lastTouchedParamId > UINT32_MAX) {
        log::line("[MIDI] Learn: move a control first, then choose MIDI Learn again");
        return false;
    }
    const auto id = static_cast<uint32_t>(*lastTouchedParamId);
    midiLearnArmedParamId = id;
    midiLearnArm(id);
    return true;
}

} // namespace zv
