#include "views/instruments/sampler/ArcadeViewState.h"

#include "state/SamplePlayerOperations.h"

#include <algorithm>
#include <limits>

namespace zv {

const std::array<ArcadeViewState::PlayMode, 4>& ArcadeViewState::playModes()
{
    static const std::array<PlayMode, 4> all{PlayMode::oneShot, PlayMode::loop, PlayMode::reverse, PlayMode::pingPong};
    return all;
}

std::optional<ArcadeViewState::PlayMode> ArcadeViewState::playModeFromRaw(int64_t raw)
{
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<PlayMode>(raw);
}

const char* ArcadeViewState::label(PlayMode m)
{
    switch (m) {
    case PlayMode::oneShot: return "One-Shot";
    case PlayMode::loop: return "Loop";
    case PlayMode::reverse: return "Reverse";
    case PlayMode::pingPong: return "Ping-Pong";
    }
    return "";
}

const char* ArcadeViewState::icon(PlayMode m)
{
    switch (m) {
    case PlayMode::oneShot: return "1.circle";
    case PlayMode::loop: return "repeat";
    case PlayMode::reverse: return "arrow.left";
    case PlayMode::pingPong: return "arrow.left.arrow.right";
    }
    return "";
}

void ArcadeViewState::loadSample(const QString& path)
{
    if (!engineState) return;
    engineState->arcadeLoadSample(path.toStdString());
}

void ArcadeViewState::generateWaveform(EngineState::ArcadeWaveform w)
{
    if (!engineState) return;
    engineState->arcadeGenerateWaveform(w);
}

void ArcadeViewState::play()
{
    if (engineState) engineState->arcadePlay();
}

void ArcadeViewState::stop()
{
    if (engineState) engineState->arcadeStop();
}

void ArcadeViewState::retrigger()
{
    if (engineState) arcadeRetrigger(*engineState);
}

void ArcadeViewState::syncRate()
{
    if (engineState) engineState->arcadeSetRate(rate_);
}

void ArcadeViewState::syncGain()
{
    if (engineState) engineState->arcadeSetGain(gain_);
}

void ArcadeViewState::syncPlayMode()
{
    if (engineState) engineState->arcadeSetPlayMode(static_cast<uint32_t>(playMode_));
}

void ArcadeViewState::syncLoopPoints()
{
    if (engineState) engineState->arcadeSetLoopPoints(loopStart_, loopEnd_);
}

void ArcadeViewState::refreshWaveform()
{
    if (!engineState || engineState->arcadeWaveformOverview.get().empty()) return;
    assign(waveformData_, engineState->arcadeWaveformOverview.get(), Field::waveformData);
}

void ArcadeViewState::refreshMetadata()
{
    if (!engineState) return;
    const EngineState& s = *engineState;
    assign(sampleRate_, s.arcadeSampleRate.get(), Field::sampleRate);
    // A count past 16 bits shows as the largest the field holds rather than wrapping round.
    const uint32_t channels = std::min<uint32_t>(s.arcadeSampleChannels.get(), std::numeric_limits<uint16_t>::max());
    assign(sampleChannels_, static_cast<uint16_t>(channels), Field::sampleChannels);
    assign(totalFrames_, s.arcadeSampleFrames.get(), Field::totalFrames);
    if (!s.arcadeSampleName.get().empty()) {
        assign(sampleName_, QString::fromStdString(s.arcadeSampleName.get()), Field::sampleName);
        assign(sampleLoaded_, true, Field::sampleLoaded);
    }
}

bool ArcadeViewState::playing() const
{
    return engineState && engineState->arcadePlaying.get();
}

bool ArcadeViewState::isActive() const
{
    // Deactivation stops the sample player's program but leaves it the current instrument; only a
    // running program counts, so the activate button can bring it back.
    return engineState && engineState->forthInstrument == ForthInstrument::arcade && engineState->factoryActive.get();
}

} // namespace zv
