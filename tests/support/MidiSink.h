#pragma once
// A MIDI destination of another program on JACK: an input port that keeps every message that
// arrives, for tests of what the engine sends out.
#include <QElapsedTimer>
#include <RtMidi.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "support/EventLoop.h"

namespace zv::test {

class MidiSink {
public:
    using Message = std::vector<unsigned char>;

    MidiSink(const std::string& client, const std::string& port) : in_(RtMidi::UNIX_JACK, client)
    {
        in_.setCallback(&MidiSink::receive, this);
        in_.openVirtualPort(port);
        name_ = client + ":" + port;
    }
    ~MidiSink() { in_.cancelCallback(); }
    MidiSink(const MidiSink&) = delete;
    MidiSink& operator=(const MidiSink&) = delete;

    // The port's full name, as the engine lists destinations.
    const std::string& name() const { return name_; }
    std::vector<Message> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    bool got(const Message& message) const
    {
        const auto all = received();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    bool waitFor(const Message& message, int timeoutMs = 10000) const
    {
        return zv::test::waitFor([&] { return got(message); }, timeoutMs);
    }

private:
    static void receive(double, std::vector<unsigned char>* message, void* self)
    {
        auto* sink = static_cast<MidiSink*>(self);
        std::lock_guard lock(sink->mutex_);
        sink->received_.push_back(*message);
    }
    RtMidiIn in_;
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<Message> received_;
};

// Sends the message every 250 ms until the sink has it: a connection made a moment ago may
// miss the first message under a busy server.
inline bool sendUntilSinkHas(RtMidiOut& out, MidiSink::Message message, const MidiSink& sink)
{
    QElapsedTimer sinceSend;
    out.sendMessage(&message);
    sinceSend.start();
    return waitFor([&] {
        if (sink.got(message)) return true;
        if (sinceSend.elapsed() > 250) {
            out.sendMessage(&message);
            sinceSend.restart();
        }
        return false;
    });
}

} // namespace zv::test
