#pragma once
// The settings window's audio device lists: every device the audio system reports (through the
// device monitor's source: RtAudio's JACK, PulseAudio or ALSA devices, or a stand-in in tests),
// split by direction, with implausible figures replaced by safe ones. Each replacement raises one
// audio warning per device and figure: the same figure read again (every redraw, every refresh)
// raises nothing until it changes. Main thread only.
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/audio/AudioDeviceMonitor.h"
#include "state/EngineTypes.h"  // AudioDeviceEntry

namespace zv {

class EngineState;

class AudioDeviceCatalog {
public:
    static constexpr int64_t kMinChannels = 1, kMaxChannels = 64, kFallbackChannels = 2;
    static constexpr double kMinRate = 8000, kMaxRate = 384000, kFallbackRate = 48000;

    explicit AudioDeviceCatalog(EngineState& state) : state_(state) {}

    // Probes the devices once and lists both directions. The default of a direction is the
    // device the engine opens when none is named: the first one the audio system lists.
    void refresh();
    const std::vector<AudioDeviceEntry>& outputs() const { return outputs_; }
    const std::vector<AudioDeviceEntry>& inputs() const { return inputs_; }
    uint32_t defaultDevice(bool forInput) const;

    // The device's validated rate as the last refresh read it (48000 and a warning when it was
    // implausible or unreadable).
    double sampleRate(uint32_t deviceID, bool forInput);

    // The validators: the figure when plausible, else the fallback after a warning (one per
    // device, figure and value).
    int64_t validatedChannelCount(int64_t count, const std::string& deviceName);
    double validatedSampleRate(double rate, const std::string& deviceName);

    // The rate as a warning writes it: the shortest text that reads back the same, whole values
    // with ".0".
    static std::string rateText(double rate);

private:
    void warnOnce(const std::string& key, const std::string& value, const std::string& message);

    EngineState& state_;
    std::vector<AudioDeviceSnapshot> probed_;
    std::vector<AudioDeviceEntry> outputs_, inputs_;
    // Device and figure -> the value last warned about.
    std::map<std::string, std::string> warned_;
};

} // namespace zv
