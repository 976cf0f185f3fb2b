#pragma once
// What the MIDI input and output share about ports: the fixed client and port names, whether a
// JACK server answers, port names as RtMidi gives them, and a small patchbay that connects our
// ports to others' (JACK connections, ALSA sequencer subscriptions) the way a patchbay program
// would, since RtMidi connects only while it creates a port.
#include <RtMidi.h>
#include <alsa/asoundlib.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace zv::midiports {

inline constexpr const char* kClientName = "ZelvarEngine";
inline constexpr const char* kInputPortName = "ZelvarInput";
inline constexpr const char* kOutputPortName = "ZelvarOutput";

bool jackServerAnswers();
// JACK when a server answers, else the ALSA sequencer.
RtMidi::Api preferredApi();

// Full names of the JACK MIDI ports whose names match the pattern (a JACK port regex) and that
// have all the given flags.
std::set<std::string> jackPorts(const char* pattern, unsigned long flags);
// Connects or disconnects two JACK ports by full name; true when the connection now exists
// (or no longer does).
bool jackConnect(const std::string& source, const std::string& destination);
bool jackDisconnect(const std::string& source, const std::string& destination);

// Port names as RtMidi gives them: JACK "client:port"; ALSA "client:port 20:0".
std::string portPart(RtMidi::Api api, const std::string& full);
std::string clientPart(const std::string& full);
// A port of one of our own clients ("ZelvarEngine", or a name JACK numbered after it).
bool isOwnPort(RtMidi::Api api, const std::string& full, const char* portName);

// A sequencer client of our own that subscribes ports to each other.
class AlsaPatchbay {
public:
    AlsaPatchbay() = default;
    ~AlsaPatchbay();
    AlsaPatchbay(const AlsaPatchbay&) = delete;
    AlsaPatchbay& operator=(const AlsaPatchbay&) = delete;

    // Our port of that name: the newest client called "ZelvarEngine" that has it.
    std::optional<snd_seq_addr_t> ownPort(const char* portName);
    // The address in an RtMidi port name (its last word, "client:port").
    static std::optional<snd_seq_addr_t> addressOf(const std::string& rtmidiName);
    // Already subscribed counts as success; so does unsubscribing what is not subscribed.
    bool subscribe(snd_seq_addr_t sender, snd_seq_addr_t dest);
    bool unsubscribe(snd_seq_addr_t sender, snd_seq_addr_t dest);

private:
    bool open();
    bool change(snd_seq_addr_t sender, snd_seq_addr_t dest, bool on);
    snd_seq_t* seq_ = nullptr;
};

// Makes one of our ports (through `open`, which may throw) and tells its full name as other
// programs see it: on JACK the port of that name that was not there before (should another
// program have made one at the same instant, the one of this process); on ALSA
// "ZelvarEngine:<port> C:P" of the newest of our clients that has it, whose address comes back
// in `alsaAddress`. Empty when it cannot be told.
std::string openOwnPort(RtMidi::Api api, const char* portName, bool input, AlsaPatchbay& alsa,
                        const std::function<void()>& open,
                        std::optional<snd_seq_addr_t>* alsaAddress = nullptr);

} // namespace zv::midiports
