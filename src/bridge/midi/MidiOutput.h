#pragma once
// The engine's MIDI output: one port "ZelvarOutput" of a client "ZelvarEngine" (RtMidi on JACK
// MIDI when a JACK server answers, else the ALSA sequencer), made on the first connect and
// wired to the one destination the user chose. MIDI thru sends every incoming channel message
// on to it, from the MIDI input's thread; the test note sends from the main thread.
//
// The MIDI input owns one of these, so the choice outlives reconnects of the input.
#include <RtMidi.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class MidiOutput {
public:
    MidiOutput();
    ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // Main thread. Wires our port (made first when needed, on `api`) to the destination of that
    // name, in place of the one chosen before; false with a line when the port cannot be made,
    // the destination is not there or is one of our own inputs, or the connection fails (the
    // earlier choice then stays).
    bool connect(const std::string& destination, RtMidi::Api api);
    // Main thread. Unwires the chosen destination; nothing is sent any more. Always true.
    bool disconnect();
    // Main thread. Names of every destination on the port's API (`api` while there is no port),
    // "Unknown" for one without a name; our own inputs are left out.
    std::vector<std::string> destinations(RtMidi::Api api);

    const std::optional<std::string>& destination() const { return destination_; }
    // Our port's full name as other programs see it; empty while there is none.
    const std::string& portName() const { return portName_; }
    std::optional<RtMidi::Api> api() const;

    void setThru(bool on) { thru_.store(on, std::memory_order_relaxed); }
    bool thru() const { return thru_.load(std::memory_order_relaxed); }

    // Any thread: one complete MIDI message to the chosen destination; nothing when none.
    void send(const uint8_t* bytes, size_t count);
    // MIDI thread: the same, while thru is on.
    void forwardThru(const uint8_t* bytes, size_t count)
    {
        if (thru()) send(bytes, count);
    }

private:
    struct Backend;
    bool openPort(RtMidi::Api api);
    bool wire(const std::string& destination, bool on);
    // Closes a port that is no longer used (JACK ones are kept open, silent).
    static void release(std::unique_ptr<Backend> backend);

    // Main thread only writes `backend_`, under the lock; senders hold the lock while they send,
    // as RtMidi's output takes one sender at a time. Held by the main thread only for a swap or
    // one message, so the MIDI thread never waits long.
    mutable std::mutex sendLock_;
    std::unique_ptr<Backend> backend_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> thru_{false};
    std::optional<std::string> destination_;
    std::string portName_;
};

} // namespace zv
