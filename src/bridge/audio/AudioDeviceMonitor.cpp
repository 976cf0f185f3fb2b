#include "bridge/audio/AudioDeviceMonitor.h"

#include "bridge/audio/AlsaErrors.h"

#include "platform/MainQueue.h"
#include "platform/Notifications.h"

#include <RtAudio.h>

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <sys/stat.h>

namespace zv {
namespace {

std::mutex gSourceMutex;
std::shared_ptr<AudioDeviceSource> gSource;

// UID -> id for the life of the process, so a device that comes back keeps its id.
std::mutex gIdMutex;
std::map<QString, uint32_t> gIds;
uint32_t gNextId = 1;

uint32_t idFor(const QString& uid) {
    std::lock_guard lock(gIdMutex);
    auto [it, inserted] = gIds.try_emplace(uid, gNextId);
    if (inserted) ++gNextId;
    return it->second;
}

std::optional<QString> uidOf(uint32_t id) {
    std::lock_guard lock(gIdMutex);
    for (const auto& [uid, i] : gIds)
        if (i == id) return uid;
    return std::nullopt;
}

std::vector<AudioDeviceSnapshot> probeNow() { return AudioDeviceMonitor::source()->probe(); }

std::optional<AudioDeviceSnapshot> findByUid(const std::vector<AudioDeviceSnapshot>& devices, const QString& uid) {
    for (const auto& d : devices)
        if (d.uid == uid) return d;
    return std::nullopt;
}

bool pulseServerAnswers() {
    if (const char* s = std::getenv("PULSE_SERVER"); s && *s) return true;
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (!rt || !*rt) return false;
    struct stat st;
    return ::stat((std::string(rt) + "/pulse/native").c_str(), &st) == 0;
}

// The streams of Zelvar's own audio host and recorder are clients of a JACK server like any
// device; with input ports they would be offered as outputs (and the host's output as an
// input): they are never devices. JACK adds "-NN" to a name that is taken.
bool ownJackStream(const std::string& name) {
    for (const std::string own : {"Zelvar", "zv_record"}) {
        if (name == own) return true;
        if (name.size() > own.size() + 1 && name.compare(0, own.size() + 1, own + "-") == 0 &&
            std::all_of(name.begin() + long(own.size() + 1), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

} // namespace

std::vector<AudioDeviceSnapshot> RtAudioDeviceSource::probe() {
    silenceAlsaErrors();
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    const std::pair<RtAudio::Api, const char*> order[] = {
        {RtAudio::UNIX_JACK, "jack"}, {RtAudio::LINUX_PULSE, "pulse"}, {RtAudio::LINUX_ALSA, "alsa"}};
    for (const auto& [api, prefix] : order) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) continue;
        if (api == RtAudio::LINUX_PULSE && !pulseServerAnswers()) continue;
        std::vector<AudioDeviceSnapshot> out;
        try {
            RtAudio audio(api);
            audio.showWarnings(false);
            const unsigned count = audio.getDeviceCount();
            for (unsigned i = 0; i < count; ++i) {
                RtAudio::DeviceInfo info;
                try {
                    info = audio.getDeviceInfo(i);
                } catch (const RtAudioError&) {
                    continue;
                }
                if (!info.probed || info.name.empty()) continue;
                if (api == RtAudio::UNIX_JACK && ownJackStream(info.name)) continue;
                AudioDeviceSnapshot d;
                d.name = QString::fromStdString(info.name);
                d.uid = QString(prefix) + ":" + d.name;
                d.outputChannels = int(info.outputChannels);
                d.inputChannels = int(info.inputChannels);
                d.sampleRate = info.preferredSampleRate;
                out.push_back(std::move(d));
            }
        } catch (const RtAudioError&) {
            continue;
        }
        if (!out.empty()) return out;
    }
    return {};
}

void AudioDeviceMonitor::setSource(std::shared_ptr<AudioDeviceSource> source) {
    std::lock_guard lock(gSourceMutex);
    gSource = std::move(source);
}

std::shared_ptr<AudioDeviceSource> AudioDeviceMonitor::source() {
    std::lock_guard lock(gSourceMutex);
    if (!gSource) gSource = std::make_shared<RtAudioDeviceSource>();
    return gSource;
}

std::vector<AudioDeviceMonitor::OutputDevice> AudioDeviceMonitor::allOutputDevices() {
    std::vector<OutputDevice> out;
    for (const auto& d : probeNow()) {
        if (d.outputChannels <= 0 || d.uid.isEmpty() || d.name.isEmpty()) continue;
        out.push_back({idFor(d.uid), d.uid, d.name});
    }
    return out;
}

std::optional<uint32_t> AudioDeviceMonitor::deviceID(const QString& uid) {
    if (uid.isEmpty()) return std::nullopt;
    // Output and input devices alike.
    if (findByUid(probeNow(), uid)) return idFor(uid);
    return std::nullopt;
}

uint32_t AudioDeviceMonitor::idOf(const QString& uid) { return idFor(uid); }

std::optional<QString> AudioDeviceMonitor::uid(uint32_t deviceID) {
    if (deviceID == 0) return std::nullopt;
    return uidOf(deviceID);
}

std::optional<QString> AudioDeviceMonitor::name(uint32_t deviceID) {
    const auto u = uid(deviceID);
    if (!u) return std::nullopt;
    const auto d = findByUid(probeNow(), *u);
    if (!d || d->name.isEmpty()) return std::nullopt;
    return d->name;
}

double AudioDeviceMonitor::nominalSampleRate(uint32_t deviceID) {
    const auto u = uid(deviceID);
    if (!u) return 0;
    const auto d = findByUid(probeNow(), *u);
    return d ? d->sampleRate : 0;
}

AudioDeviceMonitor::AudioDeviceMonitor(std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent), pollInterval_(pollInterval) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(int(kDebounce.count()));
    // A coarse timer may fire up to 5 % early; the debounce is a minimum.
    debounce_.setTimerType(Qt::PreciseTimer);
    connect(&debounce_, &QTimer::timeout, this,
            [] { Notifications::shared().post(QStringLiteral("zvAudioDeviceListChanged")); });
    poller_ = std::thread([this] { pollLoop(); });
}

AudioDeviceMonitor::~AudioDeviceMonitor() {
    debounce_.stop();
    {
        std::lock_guard lock(pollMutex_);
        stopping_ = true;
    }
    pollWake_.notify_all();
    if (poller_.joinable()) poller_.join();
    watched_.clear();
}

void AudioDeviceMonitor::pollLoop() {
    pthread_setname_np(pthread_self(), "zv.audio.devices");
    QPointer<AudioDeviceMonitor> self(this);
    std::unique_lock lock(pollMutex_);
    while (!stopping_) {
        lock.unlock();
        auto devices = probeNow();
        onMain([self, devices = std::move(devices)] {
            if (self) self->apply(devices);
        });
        lock.lock();
        pollWake_.wait_for(lock, pollInterval_, [this] { return stopping_; });
    }
}

void AudioDeviceMonitor::watch(uint32_t deviceID) {
    if (deviceID == 0 || watched_.count(deviceID)) return;
    watched_[deviceID] = nominalSampleRate(deviceID);
}

void AudioDeviceMonitor::unwatch(uint32_t deviceID) { watched_.erase(deviceID); }

void AudioDeviceMonitor::scheduleDeviceListChange() {
    // A burst of changes gives one notification, kDebounce after its last change.
    debounce_.start();
}

void AudioDeviceMonitor::apply(const std::vector<AudioDeviceSnapshot>& devices) {
    std::vector<QString> list;
    for (const auto& d : devices) list.push_back(d.uid + "\n" + d.name + "\n" + QString::number(d.outputChannels) +
                                                 "/" + QString::number(d.inputChannels));
    std::sort(list.begin(), list.end());
    if (lastList_ && *lastList_ != list) scheduleDeviceListChange();
    lastList_ = std::move(list);

    const auto watched = watched_;  // the handlers below may change the table
    for (const auto& [id, lastRate] : watched) {
        const auto u = uidOf(id);
        const auto d = u ? findByUid(devices, *u) : std::nullopt;
        if (!d) {
            unwatch(id);
            Notifications::shared().post(QStringLiteral("zvAudioDeviceDied"),
                                         QVariantMap{{QStringLiteral("deviceID"), QVariant::fromValue(id)}});
            continue;
        }
        if (d->sampleRate != lastRate) {
            watched_[id] = d->sampleRate;
            Notifications::shared().post(QStringLiteral("zvAudioDeviceSampleRateChanged"),
                                         QVariantMap{{QStringLiteral("deviceID"), QVariant::fromValue(id)},
                                                     {QStringLiteral("sampleRate"), d->sampleRate}});
        }
    }
}

} // namespace zv
