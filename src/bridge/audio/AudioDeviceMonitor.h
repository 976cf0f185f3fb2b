#pragma once
// Watches the audio devices and turns changes into notifications on the hub:
// "zvAudioDeviceListChanged" (0.25 s after the last change of a burst), "zvAudioDeviceDied" and
// "zvAudioDeviceSampleRateChanged" for watched devices (payload: a QVariantMap with "deviceID"
// and, for the rate, "sampleRate"). Devices are probed through RtAudio on a worker thread every
// poll interval; everything else runs on the main thread. Device ids are small numbers handed
// out per UID for the life of the process ("jack:system" keeps its id across a server restart).
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zv {

// One device as a probe sees it.
struct AudioDeviceSnapshot {
    QString uid;          // "<api>:<device name>", e.g. "jack:system"
    QString name;
    int outputChannels = 0;
    int inputChannels = 0;
    double sampleRate = 0;  // 0 when it cannot be read
};

// Lists the devices of the machine; called from any thread.
class AudioDeviceSource {
public:
    virtual ~AudioDeviceSource() = default;
    virtual std::vector<AudioDeviceSnapshot> probe() = 0;
};

// The machine's devices through RtAudio: JACK when a server answers, else PulseAudio, else ALSA
// (the same order the audio host uses).
class RtAudioDeviceSource : public AudioDeviceSource {
public:
    std::vector<AudioDeviceSnapshot> probe() override;
};

class AudioDeviceMonitor : public QObject {
    Q_OBJECT
public:
    struct OutputDevice {
        uint32_t id;
        QString uid;
        QString name;
    };

    static constexpr std::chrono::milliseconds kDebounce{250};
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    explicit AudioDeviceMonitor(std::chrono::milliseconds pollInterval = kPollInterval, QObject* parent = nullptr);
    ~AudioDeviceMonitor() override;

    // Follows the device's life and sample rate; 0 does nothing, a watched device stays as is.
    void watch(uint32_t deviceID);
    bool isWatching(uint32_t deviceID) const { return watched_.count(deviceID) != 0; }

    // Queries through the process-wide source (main thread in practice).
    static std::vector<OutputDevice> allOutputDevices();
    static std::optional<uint32_t> deviceID(const QString& uid);
    static std::optional<QString> uid(uint32_t deviceID);
    // The id handed out for a UID (a new one on first sight); no probe.
    static uint32_t idOf(const QString& uid);
    static std::optional<QString> name(uint32_t deviceID);
    static double nominalSampleRate(uint32_t deviceID);

    // Replaces the process-wide source (before any monitor exists); nullptr restores RtAudio.
    static void setSource(std::shared_ptr<AudioDeviceSource> source);
    static std::shared_ptr<AudioDeviceSource> source();

    // Applies one probe result (main thread): list change, deaths, rate changes.
    void apply(const std::vector<AudioDeviceSnapshot>& devices);

private:
    void scheduleDeviceListChange();
    void unwatch(uint32_t deviceID);
    void pollLoop();

    std::map<uint32_t, double> watched_;  // device id -> rate last seen
    std::optional<std::vector<QString>> lastList_;
    QTimer debounce_;
    std::chrono::milliseconds pollInterval_;
    std::thread poller_;
    std::mutex pollMutex_;
    std::condition_variable pollWake_;
    bool stopping_ = false;
};

} // namespace zv
