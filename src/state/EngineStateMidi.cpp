// EngineState: the MIDI entry points of the transport bar, the settings panel, the learnable
// controls and the application shell: connecting and closing the MIDI input, choosing the MIDI
// output, thru, the test note, and learn.
#include <QTimer>

#include <mutex>

#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

namespace {
constexpr uint8_t kTestNote = 60;
constexpr uint8_t kTestVelocity = 100;
} // namespace

bool EngineState::midiConnect()
{
    // The input reports every later reconnect into midiDeviceNames itself.
    const auto midi = ensureMidiInput();
    const bool connected = midi->midiConnect();
    midiDeviceNames = midi->midiConnectedDevices();
    return connected;
}

bool EngineState::midiDisconnectAll()
{
    const auto& e = engine.get();
    if (e && e->forthMidiDestroy) e->forthMidiDestroy();
    else if (midiInput) (void)midiInput->midiDisconnectAll();
    midiDeviceNames = std::vector<std::string>{};
    return true;
}

void EngineState::refreshMidiDeviceNames()
{
    midiDeviceNames = midiInput ? midiInput->midiConnectedDevices() : std::vector<std::string>{};
}

bool EngineState::midiOutputConnect(const std::string& name)
{
    if (!ensureMidiInput()->midiOutputConnect(name)) return false;
    midiOutputDeviceName = name;
    return true;
}

bool EngineState::midiOutputDisconnect()
{
    const bool done = midiInput ? midiInput->midiOutputDisconnect() : true;
    midiOutputDeviceName = std::nullopt;
    return done;
}

void EngineState::midiThruToggle(bool on)
{
    (void)ensureMidiInput()->midiThruEnable(on);
    midiThruEnabled = on;
}

void EngineState::testMidiNote()
{
    routeNoteOn(kTestNote, kTestVelocity, 0);
    if (midiInput) {
        const uint8_t on[3] = {0x90, kTestNote, kTestVelocity};
        midiInput->midiOutput().send(on, sizeof on);
    }
    // Each call lets its own note go; the timer dies with the state.
    QTimer::singleShot(kTestNoteMs, this, [this] {
        routeNoteOff(kTestNote, 255);
        if (midiInput) {
            const uint8_t off[3] = {0x80, kTestNote, 0};
            midiInput->midiOutput().send(off, sizeof off);
        }
    });
}

bool EngineState::midiLearnArm(uint32_t paramId) { return ensureMidiInput()->midiLearnArm(paramId); }

bool EngineState::midiLearnDisarm() { return ensureMidiInput()->midiLearnDisarm(); }

std::optional<std::string> EngineState::midiGetMappings() { return ensureMidiInput()->midiGetMappings(); }

bool EngineState::midiRemoveMapping(uint32_t paramId) { return ensureMidiInput()->midiRemoveMapping(paramId); }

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

std::vector<std::string> EngineState::listMidiOutputDevices()
{
    return ensureMidiInput()->listMidiOutputDevices();
}

} // namespace zv
