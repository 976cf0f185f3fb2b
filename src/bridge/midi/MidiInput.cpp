#include "bridge/midi/MidiInput.h"

#include "platform/Log.h"
#include "platform/MainQueue.h"

#include <QTimer>
#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {

const std::set<std::string> MidiInput::skipSourceNames{"DAW Out"};

namespace {

constexpr const char* kClientName = "ZelvarEngine";
constexpr const char* kPortName = "ZelvarInput";

// Full names of the JACK MIDI input ports whose name ends in ":ZelvarInput".
std::set<std::string> jackInputPorts() {
    std::set<std::string> names;
    jack_client_t* c = jack_client_open("ZelvarProbe", JackNoStartServer, nullptr);
    if (!c) return names;
    if (const char** ports = jack_get_ports(c, ":ZelvarInput$", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
        for (const char** p = ports; *p; ++p) names.insert(*p);
        jack_free(ports);
    }
    jack_client_close(c);
    return names;
}

bool jackServerAnswers() {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("ZelvarProbe", JackNoStartServer, &status);
    if (!probe) return false;
    jack_client_close(probe);
    return true;
}

// Port names as RtMidi gives them: JACK "client:port"; ALSA "client:port 20:0".
std::string portPart(RtMidi::Api api, const std::string& full) {
    std::string s = full;
    if (api == RtMidi::LINUX_ALSA) {
        const auto space = s.rfind(' ');
        if (space != std::string::npos && s.find(':', space) != std::string::npos) s.resize(space);
    }
    const auto colon = s.find(':');
    return colon == std::string::npos ? s : s.substr(colon + 1);
}

std::string clientPart(const std::string& full) {
    const auto colon = full.find(':');
    return colon == std::string::npos ? std::string() : full.substr(0, colon);
}

bool isSkipped(RtMidi::Api api, const std::string& name) {
    return MidiInput::skipSourceNames.count(name) || MidiInput::skipSourceNames.count(portPart(api, name));
}

// ALSA: RtMidi connects one source per port, so further sources are subscribed to our port by a
// small sequencer client of our own, as a patchbay would.
struct AlsaLinker {
    snd_seq_t* seq = nullptr;
    ~AlsaLinker() {
        if (seq) snd_seq_close(seq);
    }
    bool open() { return seq || snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) >= 0; }

    // Our input port: the newest client called "ZelvarEngine" that has a port "ZelvarInput".
    std::optional<snd_seq_addr_t> ownPort() {
        if (!open()) return std::nullopt;
        snd_seq_client_info_t* ci;
        snd_seq_port_info_t* pi;
        snd_seq_client_info_alloca(&ci);
        snd_seq_port_info_alloca(&pi);
        std::optional<snd_seq_addr_t> best;
        snd_seq_client_info_set_client(ci, -1);
        while (snd_seq_query_next_client(seq, ci) >= 0) {
            if (std::strcmp(snd_seq_client_info_get_name(ci), kClientName) != 0) continue;
            const int client = snd_seq_client_info_get_client(ci);
            snd_seq_port_info_set_client(pi, client);
            snd_seq_port_info_set_port(pi, -1);
            while (snd_seq_query_next_port(seq, pi) >= 0) {
                if (std::strcmp(snd_seq_port_info_get_name(pi), kPortName) != 0) continue;
                if (!best || client > best->client)
                    best = snd_seq_addr_t{uint8_t(client), uint8_t(snd_seq_port_info_get_port(pi))};
            }
        }
        return best;
    }

    bool subscribe(const std::string& rtmidiName, snd_seq_addr_t dest) {
        // The address is the name's last word, "client:port".
        const auto space = rtmidiName.rfind(' ');
        if (space == std::string::npos || !open()) return false;
        int client = -1, port = -1;
        if (std::sscanf(rtmidiName.c_str() + space + 1, "%d:%d", &client, &port) != 2) return false;
        snd_seq_port_subscribe_t* sub;
        snd_seq_port_subscribe_alloca(&sub);
        const snd_seq_addr_t sender{uint8_t(client), uint8_t(port)};
        snd_seq_port_subscribe_set_sender(sub, &sender);
        snd_seq_port_subscribe_set_dest(sub, &dest);
        const int rc = snd_seq_subscribe_port(seq, sub);
        return rc >= 0 || rc == -EBUSY;  // already subscribed is fine
    }
};

void onRtMidiMessage(double, std::vector<unsigned char>* message, void* user) {
    if (message && !message->empty())
        static_cast<MidiInput*>(user)->handleMIDIEvents(message->data(), message->size());
}

} // namespace

struct MidiInput::Backend {
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::unique_ptr<RtMidiIn> in;
    AlsaLinker alsa;
};

MidiInput::MidiInput(QObject* parent)
    : QObject(parent), queueRing_(kQueueCapacity), alive_(std::make_shared<std::atomic<bool>>(true)) {}

MidiInput::~MidiInput() {
    alive_->store(false);
    if (midiClient_ || midiInputPort_) forthMidiDestroy();
}

std::string MidiInput::apiName() const {
    if (!backend_) return {};
    return backend_->api == RtMidi::UNIX_JACK ? "JACK" : "ALSA";
}

void MidiInput::forthMidiInit() {
    if (midiClient_ != 0) {
        log::errorLine("[MIDI] Client already exists, skipping init");
        return;
    }
    auto backend = std::make_unique<Backend>();
    backend->api = jackServerAnswers() ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
    try {
        backend->in = std::make_unique<RtMidiIn>(backend->api, kClientName, 100);
    } catch (const RtMidiError& e) {
        log::errorLine("[MIDI] Client create failed: " + std::to_string(-1 - int(e.getType())) +
                       " (" + e.getMessage() + ")");
        return;
    }
    backend_ = std::move(backend);
    midiClient_ = 1;
    log::errorLine("[MIDI] Client created");

    // Stands in for the setup-changed notification: a changed source list reconnects.
    if (!sourcePollTimer_) {
        sourcePollTimer_ = new QTimer(this);
        sourcePollTimer_->setInterval(kSourcePollMs);
        connect(sourcePollTimer_, &QTimer::timeout, this, &MidiInput::pollSources);
    }
    sourcePollTimer_->start();
}

void MidiInput::forthMidiOpenInput() {
    if (midiClient_ == 0 || midiInputPort_ != 0 || !backend_) {
        log::errorLine("[MIDI] OpenInput guard failed: client=" + std::to_string(midiClient_) +
                       " port=" + std::to_string(midiInputPort_));
        return;
    }
    try {
        backend_->in->ignoreTypes(true, true, true);
        backend_->in->setCallback(&onRtMidiMessage, this);
        const bool jack = backend_->api == RtMidi::UNIX_JACK;
        const auto before = jack ? jackInputPorts() : std::set<std::string>{};
        backend_->in->openVirtualPort(kPortName);
        inputPortName_.clear();
        if (jack) {
            // Ours is the one that was not there before (RtMidi does not tell its full name).
            std::vector<std::string> fresh;
            for (const auto& name : jackInputPorts())
                if (!before.count(name)) fresh.push_back(name);
            if (fresh.size() == 1) inputPortName_ = fresh.front();
        } else if (auto addr = backend_->alsa.ownPort()) {
            inputPortName_ = std::string(kClientName) + ":" + kPortName + " " + std::to_string(addr->client) +
                             ":" + std::to_string(addr->port);
        }
    } catch (const RtMidiError& e) {
        log::errorLine("[MIDI] Input port failed: " + std::to_string(-1 - int(e.getType())) + " (" +
                       e.getMessage() + ")");
        return;
    }
    midiInputPort_ = 1;
    reconnectMidiSources();
    std::string list = "[";
    for (size_t i = 0; i < connectedSources.size(); ++i)
        list += (i ? ", \"" : "\"") + connectedSources[i] + "\"";
    list += "]";
    log::errorLine("[MIDI] Input port opened, " + std::to_string(connectedSources.size()) +
                   " sources: " + list);
}

std::vector<std::string> MidiInput::currentSourceNames() const {
    std::vector<std::string> names;
    if (!backend_ || !backend_->in) return names;
    try {
        const unsigned n = backend_->in->getPortCount();
        for (unsigned i = 0; i < n; ++i) names.push_back(backend_->in->getPortName(i));
    } catch (const RtMidiError&) {
    }
    return names;
}

void MidiInput::reconnectMidiSources() {
    if (midiInputPort_ == 0 || !backend_) return;
    connectedSources.clear();
    std::optional<snd_seq_addr_t> alsaDest;
    if (backend_->api == RtMidi::LINUX_ALSA) alsaDest = backend_->alsa.ownPort();

    const std::vector<std::string> names = currentSourceNames();
    lastSeenSources_ = names;
    for (unsigned i = 0; i < names.size(); ++i) {
        const std::string name = names[i].empty() ? "Unknown" : names[i];
        if (isSkipped(backend_->api, name)) {
            log::errorLine("[MIDI] Skipping source '" + name + "' (duplicate port)");
            continue;
        }
        bool ok = false;
        try {
            if (backend_->api == RtMidi::UNIX_JACK) {
                // RtMidi connects by index; other clients may have come or gone since the list
                // was read, so find the name's index again right before connecting.
                unsigned index = i;
                if (backend_->in->getPortName(index) != names[i]) {
                    const unsigned n = backend_->in->getPortCount();
                    for (index = 0; index < n && backend_->in->getPortName(index) != names[i]; ++index) {
                    }
                    if (index == n) continue;  // gone again
                }
                // The port already exists, so this only connects that source to it.
                backend_->in->openPort(index, kPortName);
                ok = true;
            } else if (alsaDest) {
                ok = backend_->alsa.subscribe(names[i], *alsaDest);
            }
        } catch (const RtMidiError& e) {
            log::errorLine("[MIDI] Connect failed for '" + name + "': " + e.getMessage());
        }
        if (ok) connectedSources.push_back(name);
    }
    if (onMidiSourcesChanged) onMidiSourcesChanged(connectedSources);
}

void MidiInput::pollSources() {
    if (midiInputPort_ == 0) return;
    if (currentSourceNames() != lastSeenSources_) reconnectMidiSources();
}

bool MidiInput::midiConnect() {
    forthMidiInit();
    forthMidiOpenInput();
    return midiInputPort_ != 0;
}

void MidiInput::forthMidiDestroy() {
    if (sourcePollTimer_) sourcePollTimer_->stop();
    if (backend_ && backend_->api == RtMidi::UNIX_JACK) {
        // RtMidi unregisters its JACK port while the client's process thread may still be
        // reading it, which crashes now and then. Silence the client and keep it open for the
        // life of the process instead of closing it.
        backend_->in->cancelCallback();
        static auto* parked = new std::vector<std::unique_ptr<Backend>>();
        parked->push_back(std::move(backend_));
    }
    // Closing an ALSA client waits for its thread, so no message arrives after this.
    backend_.reset();
    midiInputPort_ = 0;
    midiClient_ = 0;
    inputPortName_.clear();
    connectedSources.clear();
    lastSeenSources_.clear();
    log::line("[MIDI] Destroyed");
}

bool MidiInput::midiDisconnectAll() {
    forthMidiDestroy();
    return true;
}

void MidiInput::handleMIDIEvents(const uint8_t* bytes, size_t count) {
    uint8_t status = 0;  // running status
    uint8_t data[2] = {0, 0};
    int have = 0;
    bool inSysEx = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0xF8) continue;  // real-time bytes may sit anywhere and keep running status
        if (b & 0x80) {
            have = 0;
            if (b >= 0xF0) {  // SysEx and system common end running status
                inSysEx = b == 0xF0;
                status = 0;
            } else {
                inSysEx = false;
                status = b;
            }
            continue;
        }
        if (inSysEx || status == 0) continue;  // stray data byte
        data[have++] = b;
        const uint8_t kind = status & 0xF0;
        const int needed = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (have == needed) {
            parseMIDIWord(0x20000000u | uint32_t(status) << 16 | uint32_t(data[0]) << 8 |
                          (needed == 2 ? data[1] : 0u));
            have = 0;
        }
    }
}

void MidiInput::parseMIDIWord(uint32_t w) {
    if ((w >> 28) != 2) return;
    const uint8_t nibble = (w >> 20) & 0xF;
    const uint8_t channel = (w >> 16) & 0xF;
    const uint8_t d1 = (w >> 8) & 0x7F;  // data bytes are 7-bit; a set top bit is not MIDI
    const uint8_t d2 = w & 0x7F;

    MidiEvent e;
    e.channel = channel;
    auto alive = alive_;
    switch (nibble) {
    case 0x9:
        if (d2 != 0) {
            e.type = MidiEvent::Type::noteOn;
            e.note = d1;
            e.velocity = d2;
            if (onNoteOn)
                onMain([fn = onNoteOn, alive, d1, d2, channel] {
                    if (*alive) fn(d1, d2, channel);
                });
            break;
        }
        [[fallthrough]];
    case 0x8:
        e.type = MidiEvent::Type::noteOff;
        e.note = d1;
        if (onNoteOff)
            onMain([fn = onNoteOff, alive, d1] {
                if (*alive) fn(d1);
            });
        break;
    case 0xB: {
        e.type = MidiEvent::Type::cc;
        e.cc = d1;
        e.value = d2;
        std::optional<uint32_t> learned;
        {
            std::lock_guard lock(midiLock);
            if (learnParamId_) {
                learned = *learnParamId_;
                learnedMap_[d1] = *learned;
                ccToParamMap_[d1] = *learned;
                learnParamId_.reset();
            }
        }
        if (learned) {
            // The MIDI thread must not wait on a file write; the store's queue keeps the order.
            midiDB().putAsync(d1, *learned);
            log::line("[MIDI] Learned CC " + std::to_string(d1) + " → param " + std::to_string(*learned));
        }
        if (onCC)
            onMain([fn = onCC, alive, d1, d2, channel] {
                if (*alive) fn(d1, d2, channel);
            });
        std::lock_guard lock(midiLock);
        if (auto it = ccToParamMap_.find(d1); it != ccToParamMap_.end()) {
            e.paramId = it->second;
            e.paramValue = double(d2) / 127.0;
        }
        pushEvent(e);
        return;
    }
    case 0xE:
        e.type = MidiEvent::Type::pitchBend;
        e.value = uint16_t(d1 + 128 * d2);
        break;
    default:
        return;  // polyphonic pressure, program change, channel pressure
    }
    std::lock_guard lock(midiLock);
    pushEvent(e);
}

void MidiInput::pushEvent(const MidiEvent& e) {
    if (queueCount_ == kQueueCapacity) {
        // Full: the oldest goes, counted, so the newest (often a note-off) is never lost.
        queueHead_ = (queueHead_ + 1) % kQueueCapacity;
        --queueCount_;
        ++droppedSincePoll_;
        droppedTotal_.fetch_add(1, std::memory_order_relaxed);
    }
    queueRing_[(queueHead_ + queueCount_) % kQueueCapacity] = e;
    ++queueCount_;
}

std::optional<std::vector<MidiEvent>> MidiInput::midiPoll() {
    std::vector<MidiEvent> out;
    uint64_t dropped = 0;
    {
        std::lock_guard lock(midiLock);
        dropped = droppedSincePoll_;
        droppedSincePoll_ = 0;
        if (queueCount_ > 0) {
            out.reserve(queueCount_);
            for (size_t i = 0; i < queueCount_; ++i) out.push_back(queueRing_[(queueHead_ + i) % kQueueCapacity]);
            queueHead_ = 0;
            queueCount_ = 0;
        }
    }
    if (dropped > 0)
        log::errorLine("[MIDI] Event queue full — dropped " + std::to_string(dropped) + " oldest events");
    if (out.empty()) return std::nullopt;
    return out;
}

ForthMidiDB& MidiInput::midiDB() {
    std::call_once(dbOnce_, [this] { midiDB_ = std::make_unique<ForthMidiDB>(); });
    return *midiDB_;
}

void MidiInput::loadMidiMappings() {
    ForthMidiDB& db = midiDB();
    db.open();
    const auto pairs = db.loadAll();
    if (pairs.empty()) return;
    {
        std::lock_guard lock(midiLock);
        learnedMap_ = pairs;
        for (const auto& [cc, id] : pairs) ccToParamMap_[cc] = id;
    }
    log::line("[MIDI] Loaded " + std::to_string(pairs.size()) + " CC mappings from disk");
}

bool MidiInput::midiLearnArm(uint32_t paramId) {
    {
        std::lock_guard lock(midiLock);
        learnParamId_ = paramId;
    }
    log::line("[MIDI] Learn armed for param " + std::to_string(paramId));
    return true;
}

bool MidiInput::midiLearnDisarm() {
    std::lock_guard lock(midiLock);
    learnParamId_.reset();
    return true;
}

std::optional<std::string> MidiInput::midiGetMappings() {
    nlohmann::json list = nlohmann::json::array();
    {
        std::lock_guard lock(midiLock);
        for (const auto& [cc, id] : ccToParamMap_)
            list.push_back({{"cc", int(cc)}, {"channel", 0}, {"param_id", id}});
    }
    return list.dump();
}

bool MidiInput::midiRemoveMapping(uint32_t paramId) {
    std::vector<uint8_t> removed;
    {
        std::lock_guard lock(midiLock);
        for (auto it = ccToParamMap_.begin(); it != ccToParamMap_.end();) {
            if (it->second == paramId) {
                removed.push_back(it->first);
                learnedMap_.erase(it->first);
                it = ccToParamMap_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (removed.empty()) return false;
    for (uint8_t cc : removed) midiDB().remove(cc);
    return true;
}

void MidiInput::midiClearAllMappings() {
    {
        std::lock_guard lock(midiLock);
        ccToParamMap_.clear();
        learnedMap_.clear();
    }
    midiDB().clearAll();
}

void MidiInput::installCCMap(const std::map<uint8_t, uint32_t>& instrumentMap) {
    std::lock_guard lock(midiLock);
    ccToParamMap_ = instrumentMap;
    for (const auto& [cc, id] : learnedMap_) ccToParamMap_[cc] = id;
}

std::vector<std::string> MidiInput::listMidiOutputDevices() {
    std::vector<std::string> names;
    const RtMidi::Api api = backend_ ? backend_->api
                                     : (jackServerAnswers() ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA);
    try {
        RtMidiOut out(api, kClientName);
        const unsigned n = out.getPortCount();
        for (unsigned i = 0; i < n; ++i) {
            std::string name = out.getPortName(i);
            // Our own input port is not a destination.
            if (portPart(api, name) == kPortName && clientPart(name).rfind(kClientName, 0) == 0) continue;
            names.push_back(name.empty() ? "Unknown" : name);
        }
    } catch (const RtMidiError& e) {
        log::errorLine(std::string("[MIDI] Listing destinations failed: ") + e.getMessage());
    }
    return names;
}

std::map<uint8_t, uint32_t> MidiInput::ccToParamMap() const {
    std::lock_guard lock(midiLock);
    return ccToParamMap_;
}

std::optional<uint32_t> MidiInput::learnParamId() const {
    std::lock_guard lock(midiLock);
    return learnParamId_;
}

} // namespace zv
