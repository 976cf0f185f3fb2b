#pragma once
// The engine's only MIDI input: one client "ZelvarEngine" with one input port "ZelvarInput"
// (RtMidi on JACK MIDI when a JACK server answers, else the ALSA sequencer). Every source except
// "DAW Out" and our own outputs is connected; sources are found again by polling, as RtMidi has
// no hot-plug notification. Messages are decoded on the MIDI thread, sent on to the MIDI output
// while thru is on, handed to the note/controller callbacks on the main thread and queued for
// the display-refresh poll. Controller changes drive parameters through `ccToParamMap`, filled
// by MIDI learn and kept in the learn store. It owns the MIDI output, whose choice outlives
// reconnects of the input.
//
// `ZelvarEngine` owns one of these; its MIDI operations forward here.
#include "bridge/midi/ForthMidiDB.h"
#include "bridge/midi/MidiEvent.h"
#include "bridge/midi/MidiOutput.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace zv {

class MidiInput : public QObject {
    Q_OBJECT
public:
    using NoteOnFn = std::function<void(uint8_t note, uint8_t velocity, uint8_t channel)>;
    using NoteOffFn = std::function<void(uint8_t note)>;
    using CCFn = std::function<void(uint8_t controller, uint8_t value, uint8_t channel)>;
    using SourcesFn = std::function<void(const std::vector<std::string>&)>;

    static const std::set<std::string> skipSourceNames;  // {"DAW Out"}
    // Decoded events held between two polls; when full the oldest is dropped and counted.
    static constexpr size_t kQueueCapacity = 4096;
    // How often the source list is compared with the last one seen.
    static constexpr int kSourcePollMs = 500;

    explicit MidiInput(QObject* parent = nullptr);
    ~MidiInput() override;

    // Installed by the engine state; called on the main thread.
    NoteOnFn onNoteOn;
    NoteOffFn onNoteOff;
    CCFn onCC;
    SourcesFn onMidiSourcesChanged;

    // Non-zero while the client / the input port exist.
    uint32_t midiClient() const { return midiClient_; }
    uint32_t midiInputPort() const { return midiInputPort_; }
    // "JACK" or "ALSA" once a client exists, else empty.
    std::string apiName() const;
    // The input port's full name as other programs see it ("ZelvarEngine:ZelvarInput" on JACK,
    // with the sequencer address on ALSA); empty when there is no port or it cannot be told.
    const std::string& inputPortName() const { return inputPortName_; }

    void forthMidiInit();
    void forthMidiOpenInput();
    void reconnectMidiSources();
    bool midiConnect();
    std::vector<std::string> midiConnectedDevices() const { return connectedSources; }
    void forthMidiDestroy();
    bool midiDisconnectAll();

    // MIDI thread: decodes a run of MIDI 1.0 bytes (running status kept within the run; real-time
    // bytes, SysEx and stray data bytes ignored) and passes every channel-voice message on; with
    // thru on, each one is also sent whole (with its status byte) to the MIDI output.
    void handleMIDIEvents(const uint8_t* bytes, size_t count);
    // MIDI thread: one MIDI 1.0 channel-voice universal packet word (message type 2).
    void parseMIDIWord(uint32_t word);

    // Hands back the queued events, or nothing when none came in; leaves the queue empty.
    std::optional<std::vector<MidiEvent>> midiPoll();

    void loadMidiMappings();
    bool midiLearnArm(uint32_t paramId);
    bool midiLearnDisarm();
    // JSON array of {"cc","channel","param_id"} records, ascending by controller; "[]" when empty.
    // The map is channel-less: every mapping lists channel 0.
    std::optional<std::string> midiGetMappings();
    bool midiRemoveMapping(uint32_t paramId);
    void midiClearAllMappings();

    // Installs an instrument's or controller's CC map. Learned mappings stay on top of it and
    // stay in the store, so they survive instrument switches.
    void installCCMap(const std::map<uint8_t, uint32_t>& instrumentMap);

    // Destinations for the MIDI output, on the output's API (the input's, while there is none).
    std::vector<std::string> listMidiOutputDevices();
    // False when the destination cannot be wired (the earlier choice then stays).
    bool midiOutputConnect(const std::string& name);
    bool midiOutputDisconnect();
    // Always true.
    bool midiThruEnable(bool on);
    MidiOutput& midiOutput() { return output_; }

    ForthMidiDB& midiDB();

    // Snapshots for views and tests (taken under midiLock).
    std::map<uint8_t, uint32_t> ccToParamMap() const;
    std::optional<uint32_t> learnParamId() const;
    uint64_t droppedEventCount() const { return droppedTotal_.load(std::memory_order_relaxed); }

private:
    struct Backend;
    void pushEvent(const MidiEvent& e);  // under midiLock
    void pollSources();
    RtMidi::Api outputApi() const;
    std::vector<std::string> currentSourceNames() const;

    uint32_t midiClient_ = 0;
    uint32_t midiInputPort_ = 0;
    std::unique_ptr<Backend> backend_;
    std::string inputPortName_;
    QTimer* sourcePollTimer_ = nullptr;
    std::vector<std::string> lastSeenSources_;

    mutable std::mutex midiLock;  // guards the queue, ccToParamMap, learnedMap_ and learnParamId_
    std::vector<MidiEvent> queueRing_;
    size_t queueHead_ = 0;
    size_t queueCount_ = 0;
    uint64_t droppedSincePoll_ = 0;
    std::atomic<uint64_t> droppedTotal_{0};
    std::map<uint8_t, uint32_t> ccToParamMap_;
    std::map<uint8_t, uint32_t> learnedMap_;  // what the store holds
    std::optional<uint32_t> learnParamId_;

    std::once_flag dbOnce_;
    std::unique_ptr<ForthMidiDB> midiDB_;

    std::vector<std::string> connectedSources;
    MidiOutput output_;
    // Main-queue work items check this before touching the object.
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace zv
