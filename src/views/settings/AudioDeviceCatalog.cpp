#include "views/settings/AudioDeviceCatalog.h"

#include <charconv>
#include <cmath>

#include "state/EngineState.h"

namespace zv {

std::string AudioDeviceCatalog::rateText(double rate)
{
    if (std::isnan(rate)) return "nan";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rate);
    std::string text(buf, ec == std::errc() ? end : buf);
    if (std::isfinite(rate) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

void AudioDeviceCatalog::warnOnce(const std::string& key, const std::string& value, const std::string& message)
{
    auto [it, fresh] = warned_.try_emplace(key, value);
    if (!fresh && it->second == value) return;
    it->second = value;
    state_.raiseAudioWarning(message);
}

int64_t AudioDeviceCatalog::validatedChannelCount(int64_t count, const std::string& deviceName)
{
    const std::string key = "channels:" + deviceName;
    if (count >= kMinChannels && count <= kMaxChannels) {
        warned_.erase(key);
        return count;
    }
    warnOnce(key, std::to_string(count),
             "HAL returned implausible channel count " + std::to_string(count) + " for '" + deviceName +
                 "' — clamping to 2");
    return kFallbackChannels;
}

double AudioDeviceCatalog::validatedSampleRate(double rate, const std::string& deviceName)
{
    const std::string key = "rate:" + deviceName;
    if (rate >= kMinRate && rate <= kMaxRate) {  // false for NaN
        warned_.erase(key);
        return rate;
    }
    const std::string text = rateText(rate);
    warnOnce(key, text,
             "HAL returned implausible sample rate " + text + " for '" + deviceName + "' — using 48000");
    return kFallbackRate;
}

void AudioDeviceCatalog::refresh()
{
    probed_ = AudioDeviceMonitor::source()->probe();
    outputs_.clear();
    inputs_.clear();
    for (const bool forInput : {false, true}) {
        auto& list = forInput ? inputs_ : outputs_;
        for (const AudioDeviceSnapshot& d : probed_) {
            const int channels = forInput ? d.inputChannels : d.outputChannels;
            // No channels in a direction: no streams there. A device that reports channels in
            // neither direction is implausible and listed as an output with the safe count.
            const bool listed = forInput ? channels != 0 : channels != 0 || d.inputChannels <= 0;
            if (!listed || d.uid.isEmpty()) continue;
            AudioDeviceEntry e;
            e.id = AudioDeviceMonitor::idOf(d.uid);
            e.name = d.name.toStdString();
            e.isInput = forInput;
            e.isOutput = !forInput;
            e.isDefault = list.empty();
            e.channelCount = validatedChannelCount(channels, e.name);
            list.push_back(std::move(e));
        }
    }
}

uint32_t AudioDeviceCatalog::defaultDevice(bool forInput) const
{
    const auto& list = forInput ? inputs_ : outputs_;
    return list.empty() ? 0 : list.front().id;
}

double AudioDeviceCatalog::sampleRate(uint32_t deviceID, bool forInput)
{
    const auto& list = forInput ? inputs_ : outputs_;
    std::string name = "device " + std::to_string(deviceID);
    for (const auto& e : list)
        if (e.id == deviceID) {
            name = e.name;
            break;
        }
    double rate = 0;
    for (const auto& d : probed_)
        if (AudioDeviceMonitor::idOf(d.uid) == deviceID) {
            rate = d.sampleRate;
            break;
        }
    return validatedSampleRate(rate, name);
}

} // namespace zv
