#include "views/settings/MIDIMonitorState.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <array>

#include "bridge/midi/MidiPorts.h"
#include "platform/Log.h"

namespace zv {

namespace {
constexpr const char* kMonitorClient = "ZelvarMonitor";
constexpr const char* kMonitorPort = "ZelvarInput";
constexpr int kDrainMs = 20;
constexpr std::size_t kRecord = 4;  // length byte and up to three message bytes
constexpr std::size_t kRingBytes = 4096 * kRecord;
} // namespace

// The receiving side: a ring of short messages filled on the MIDI thread.
class MIDIMonitorState::Input {
public:
    virtual ~Input() { if (ring_) jack_ringbuffer_free(ring_); }
    virtual std::string portName() const = 0;

    // Up to one record; false when the ring is empty.
    bool pop(std::array<uint8_t, kRecord>& record) {
        if (jack_ringbuffer_read_space(ring_) < kRecord) return false;
        jack_ringbuffer_read(ring_, reinterpret_cast<char*>(record.data()), kRecord);
        return true;
    }

protected:
    Input() : ring_(jack_ringbuffer_create(kRingBytes)) {}
    // Called on the receiving thread: no allocation, no lock; a full ring drops the message.
    void push(const uint8_t* bytes, std::size_t count) {
        if (!ring_ || count == 0 || count > kRecord - 1) return;  // system exclusive is not shown
        if (jack_ringbuffer_write_space(ring_) < kRecord) return;
        std::array<uint8_t, kRecord> record{uint8_t(count), 0, 0, 0};
        for (std::size_t i = 0; i < count; ++i) record[i + 1] = bytes[i];
        jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(record.data()), kRecord);
    }

    jack_ringbuffer_t* ring_;
};

namespace {

// On JACK: a client of our own, deactivated before it is closed so that its process thread
// never reads a port that is going away.
class JackInput : public MIDIMonitorState::Input {
public:
    static std::unique_ptr<JackInput> open() {
        jack_status_t status{};
        jack_client_t* client = jack_client_open(kMonitorClient, JackNoStartServer, &status);
        if (!client) {
            log::line("[MIDIMonitor] Failed to create MIDI client: " + std::to_string(int(status)));
            return nullptr;
        }
        auto in = std::unique_ptr<JackInput>(new JackInput(client));
        in->port_ = jack_port_register(client, kMonitorPort, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!in->port_ || jack_set_process_callback(client, &JackInput::process, in.get()) != 0 ||
            jack_activate(client) != 0) {
            log::line("[MIDIMonitor] Failed to create MIDI input port: -1");
            return nullptr;  // the destructor closes the client
        }
        in->active_ = true;
        in->connectSources();
        return in;
    }

    ~JackInput() override {
        if (active_) jack_deactivate(client_);
        jack_client_close(client_);
    }

    std::string portName() const override { return port_ ? jack_port_name(port_) : std::string(); }

private:
    explicit JackInput(jack_client_t* client) : client_(client) {}

    void connectSources() {
        const std::string self = portName();
        if (const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput)) {
            for (const char** p = ports; *p; ++p) {
                if (midiports::isOwnPort(RtMidi::UNIX_JACK, *p, midiports::kOutputPortName)) continue;
                (void)jack_connect(client_, *p, self.c_str());
            }
            jack_free(ports);
        }
    }

    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackInput*>(arg);
        void* buffer = jack_port_get_buffer(self->port_, frames);
        const uint32_t n = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < n; ++i) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, buffer, i) == 0) self->push(ev.buffer, ev.size);
        }
        return 0;
    }

    jack_client_t* client_;
    jack_port_t* port_ = nullptr;
    bool active_ = false;
};

// On the ALSA sequencer: one RtMidi input per source (closing one waits for its thread).
class AlsaInput : public MIDIMonitorState::Input {
public:
    static std::unique_ptr<AlsaInput> open() {
        auto in = std::unique_ptr<AlsaInput>(new AlsaInput);
        std::vector<std::string> sources;
        try {
            RtMidiIn probe(RtMidi::LINUX_ALSA, kMonitorClient);
            for (unsigned i = 0, n = probe.getPortCount(); i < n; ++i) sources.push_back(probe.getPortName(i));
        } catch (const RtMidiError& e) {
            log::line(std::string("[MIDIMonitor] Failed to create MIDI client: ") + e.getMessage());
            return nullptr;
        }
        for (unsigned i = 0; i < sources.size(); ++i) {
            if (midiports::isOwnPort(RtMidi::LINUX_ALSA, sources[i], midiports::kOutputPortName)) continue;
            try {
                auto port = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kMonitorClient);
                port->setCallback(&AlsaInput::onMessage, in.get());
                port->openPort(i, kMonitorPort);
                in->ports_.push_back(std::move(port));
            } catch (const RtMidiError& e) {
                log::line(std::string("[MIDIMonitor] Failed to create MIDI input port: ") + e.getMessage());
            }
        }
        return in;
    }

    std::string portName() const override { return kMonitorPort; }

private:
    AlsaInput() = default;
    static void onMessage(double, std::vector<unsigned char>* message, void* user) {
        if (message) static_cast<AlsaInput*>(user)->push(message->data(), message->size());
    }
    std::vector<std::unique_ptr<RtMidiIn>> ports_;
};

} // namespace

MIDIMonitorState::MIDIMonitorState(QObject* parent) : QObject(parent) {
    decayTimer_.setInterval(kDecayMs);
    drainTimer_.setInterval(kDrainMs);
    connect(&decayTimer_, &QTimer::timeout, this, &MIDIMonitorState::decayActivityLevels);
    connect(&drainTimer_, &QTimer::timeout, this, &MIDIMonitorState::drain);
}

MIDIMonitorState::~MIDIMonitorState() { stopMonitoring(); }

std::string MIDIMonitorState::inputPortName() const { return input_ ? input_->portName() : std::string(); }

void MIDIMonitorState::startMonitoring() {
    if (isMonitoring_) return;
    if (midiports::jackServerAnswers()) input_ = JackInput::open();
    else input_ = AlsaInput::open();
    if (!input_) return;
    isMonitoring_ = true;
    activityLog_.clear();
    ccActivityLevels_.clear();
    lastNoteOn_.reset();
    decayTimer_.start();
    drainTimer_.start();
    emit changed();
}

void MIDIMonitorState::stopMonitoring() {
    decayTimer_.stop();
    drainTimer_.stop();
    const bool was = isMonitoring_ || input_;
    input_.reset();
    isMonitoring_ = false;
    if (was) emit changed();
}

void MIDIMonitorState::drain() {
    if (!input_) return;
    std::array<uint8_t, kRecord> record;
    while (input_->pop(record)) receive(record.data() + 1, record[0]);
}

void MIDIMonitorState::receive(const uint8_t* bytes, std::size_t count) {
    const auto entry = MIDIActivityEntry::decode(bytes, count);
    if (!entry) return;
    activityLog_.push_back(*entry);
    if (activityLog_.size() > kMaxLog) activityLog_.erase(activityLog_.begin(), activityLog_.end() - kMaxLog);
    using T = MIDIActivityEntry::MIDIMessageType;
    if (entry->type == T::cc) ccActivityLevels_[entry->data1] = float(entry->data2) / 127.0f;
    if (entry->type == T::noteOn && entry->data2 != 0) lastNoteOn_ = LastNote{entry->data1, entry->data2, entry->channel};
    emit changed();
}

void MIDIMonitorState::decayActivityLevels() {
    std::map<int, float> next;
    for (const auto& [cc, level] : ccActivityLevels_) {
        const float decayed = level * kDecay;
        if (decayed >= kRemoveBelow) next[cc] = decayed;
    }
    if (next == ccActivityLevels_) return;
    ccActivityLevels_ = std::move(next);
    emit changed();
}

} // namespace zv
