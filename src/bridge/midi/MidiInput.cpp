#include "bridge/midi/MidiInput.h"

#include "bridge/midi/MidiPorts.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"

#include <QTimer>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace zv {

const std::set<std::string> MidiInput::skipSourceNames{"DAW Out"};

namespace {

using namespace midiports;

bool isSkipped(RtMidi::Api api, const std::string& name) {
    return MidiInput::skipSourceNames.count(name) || MidiInput::skipSourceNames.count(portPart(api, name));
}

void onRtMidiMessage(double, std::vector<unsigned char>* message, void* user) {
    if (message && !message->empty())
        static_cast<MidiInput*>(user)->handleMIDIEvents(message->data(), message->size());
}

} // namespace

struct MidiInput::Backend {
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::unique_ptr<RtMidiIn> in;
    AlsaPatchbay alsa;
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
    backend->api = preferredApi();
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
        inputPortName_ = openOwnPort(backend_->api, kInputPortName, true, backend_->alsa,
                                     [this] { backend_->in->openVirtualPort(kInputPortName); });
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
    if (backend_->api == RtMidi::LINUX_ALSA) alsaDest = backend_->alsa.ownPort(kInputPortName);

    const std::vector<std::string> names = currentSourceNames();
    lastSeenSources_ = names;
    for (unsigned i = 0; i < names.size(); ++i) {
        const std::string name = names[i].empty() ? "Unknown" : names[i];
        // Our own outputs are never a source: with thru on, every message would go round again.
        if (isOwnPort(backend_->api, name, kOutputPortName)) continue;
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
                backend_->in->openPort(index, kInputPortName);
                ok = true;
            } else if (const auto sender = AlsaPatchbay::addressOf(names[i]); sender && alsaDest) {
                ok = backend_->alsa.subscribe(*sender, *alsaDest);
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
            const uint8_t message[3] = {status, data[0], data[1]};
            output_.forwardThru(message, size_t(1 + needed));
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

RtMidi::Api MidiInput::outputApi() const {
    if (const auto api = output_.api()) return *api;
    return backend_ ? backend_->api : preferredApi();
}

std::vector<std::string> MidiInput::listMidiOutputDevices() { return output_.destinations(outputApi()); }

bool MidiInput::midiOutputConnect(const std::string& name) { return output_.connect(name, outputApi()); }

bool MidiInput::midiOutputDisconnect() { return output_.disconnect(); }

bool MidiInput::midiThruEnable(bool on) {
    output_.setThru(on);
    return true;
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
