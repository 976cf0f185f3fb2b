#include "state/AudioSettingsApply.h"

#include "bridge/audio/AudioDeviceMonitor.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "state/EngineState.h"

namespace zv {

namespace {

std::optional<std::string> uidOf(uint32_t deviceID) {
    if (deviceID == 0) return std::nullopt;
    const auto uid = AudioDeviceMonitor::uid(deviceID);
    if (!uid) return std::nullopt;
    return uid->toStdString();
}

} // namespace

AudioSettingsOutcome applyAudioSettings(EngineState& state, const AudioSettingsRequest& request)
{
    // Preferences first: they stay written even when the rebuild fails.
    state.setPreferredOutputUID(uidOf(request.outputID));
    state.setPreferredInputUID(uidOf(request.inputID));
    const std::optional<std::string> output = request.outputID ? request.outputName : std::nullopt;
    // No input chosen ("None") is asked for by an empty name: the engine then opens none.
    const std::optional<std::string> input = request.inputID ? request.inputName : std::optional<std::string>(std::string());

    AudioSettingsOutcome out;
    if (!state.reconfigure(request.sampleRate, request.bufferSize, output, input)) {
        out.kind = AudioSettingsOutcome::Kind::failed;
        return out;
    }
    const auto& host = state.forthDawEngine;
    if (!state.audioEngineActive.get() || !host) {
        out.kind = AudioSettingsOutcome::Kind::noOutput;
        return out;
    }
    out.device = host->outputDescription();
    const auto format = host->streamFormat();
    out.sampleRate = format ? format->sampleRate : 0;
    out.bufferFrames = format ? format->bufferFrames : 0;
    const bool asked = format && format->sampleRate == request.sampleRate && format->bufferFrames == request.bufferSize;
    out.kind = asked ? AudioSettingsOutcome::Kind::applied : AudioSettingsOutcome::Kind::adjusted;
    return out;
}

} // namespace zv
