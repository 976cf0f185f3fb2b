#include "bridge/midi/MidiOutput.h"

#include "bridge/midi/MidiPorts.h"
#include "platform/Log.h"

#include <algorithm>

namespace zv {

using namespace midiports;

struct MidiOutput::Backend {
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::unique_ptr<RtMidiOut> out;
    std::optional<snd_seq_addr_t> alsaPort;
    AlsaPatchbay alsa;
};

MidiOutput::MidiOutput() = default;

MidiOutput::~MidiOutput()
{
    (void)disconnect();
    std::unique_ptr<Backend> backend;
    {
        std::lock_guard lock(sendLock_);
        backend = std::move(backend_);
    }
    release(std::move(backend));
}

void MidiOutput::release(std::unique_ptr<Backend> backend)
{
    if (!backend || backend->api != RtMidi::UNIX_JACK) return;
    // RtMidi unregisters its JACK port while the client's process thread may still read it.
    // Nothing is written to the port any more and it is unwired: keep it for the life of the
    // process rather than closing it.
    static auto* parked = new std::vector<std::unique_ptr<Backend>>();
    parked->push_back(std::move(backend));
}

std::optional<RtMidi::Api> MidiOutput::api() const
{
    if (!backend_) return std::nullopt;
    return backend_->api;
}

bool MidiOutput::openPort(RtMidi::Api api)
{
    if (backend_) return true;
    auto backend = std::make_unique<Backend>();
    backend->api = api;
    std::string name;
    try {
        backend->out = std::make_unique<RtMidiOut>(api, kClientName);
        name = openOwnPort(api, kOutputPortName, false, backend->alsa,
                           [&] { backend->out->openVirtualPort(kOutputPortName); }, &backend->alsaPort);
    } catch (const RtMidiError& e) {
        log::errorLine("[MIDI] Output port failed: " + e.getMessage());
        return false;
    }
    if (name.empty()) {
        log::errorLine("[MIDI] Output port failed: its full name cannot be told");
        release(std::move(backend));
        return false;
    }
    portName_ = name;
    std::lock_guard lock(sendLock_);
    backend_ = std::move(backend);
    return true;
}

bool MidiOutput::wire(const std::string& destination, bool on)
{
    if (!backend_) return false;
    if (backend_->api == RtMidi::UNIX_JACK)
        return on ? jackConnect(portName_, destination) : jackDisconnect(portName_, destination);
    const auto dest = AlsaPatchbay::addressOf(destination);
    if (!dest || !backend_->alsaPort) return false;
    return on ? backend_->alsa.subscribe(*backend_->alsaPort, *dest)
              : backend_->alsa.unsubscribe(*backend_->alsaPort, *dest);
}

std::vector<std::string> MidiOutput::destinations(RtMidi::Api api)
{
    std::vector<std::string> names;
    try {
        std::unique_ptr<RtMidiOut> probe;
        RtMidiOut* out = backend_ ? backend_->out.get() : nullptr;
        if (!out) {
            probe = std::make_unique<RtMidiOut>(api, kClientName);
            out = probe.get();
        }
        const RtMidi::Api listed = backend_ ? backend_->api : api;
        const unsigned n = out->getPortCount();
        for (unsigned i = 0; i < n; ++i) {
            const std::string name = out->getPortName(i);
            // Our own inputs are no destination: thru would send every message round again.
            if (isOwnPort(listed, name, kInputPortName)) continue;
            names.push_back(name.empty() ? "Unknown" : name);
        }
    } catch (const RtMidiError& e) {
        log::errorLine(std::string("[MIDI] Listing destinations failed: ") + e.getMessage());
    }
    return names;
}

bool MidiOutput::connect(const std::string& destination, RtMidi::Api api)
{
    if (!openPort(api)) return false;
    const auto names = destinations(backend_->api);
    if (std::find(names.begin(), names.end(), destination) == names.end()) {
        log::errorLine("[MIDI] Output destination not found: '" + destination + "'");
        return false;
    }
    if (!wire(destination, true)) {
        log::errorLine("[MIDI] Output connect failed for '" + destination + "'");
        return false;
    }
    if (destination_ && *destination_ != destination) (void)wire(*destination_, false);
    destination_ = destination;
    connected_.store(true);
    log::errorLine("[MIDI] Output connected: '" + destination + "'");
    return true;
}

bool MidiOutput::disconnect()
{
    connected_.store(false);
    if (destination_) {
        (void)wire(*destination_, false);
        destination_.reset();
    }
    return true;
}

void MidiOutput::send(const uint8_t* bytes, size_t count)
{
    if (count == 0 || !connected_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(sendLock_);
    if (!backend_) return;
    try {
        backend_->out->sendMessage(bytes, count);
    } catch (const RtMidiError&) {
        // RtMidi reports a full buffer as a warning; nothing else is thrown for a valid message.
    }
}

} // namespace zv
