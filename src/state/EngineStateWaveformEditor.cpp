// EngineState: the waveform editor's view range setters and its reader of the loaded samples.
#include <algorithm>
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "bridge/files/LoadedAudio.h"
#include "state/EngineState.h"

namespace zv {

void EngineState::setZoom(float z)
{
    if (!std::isfinite(z)) return;
    zoom = std::clamp(z, kMinZoom, kMaxZoom);
    setScrollOffset(scrollOffset);
}

void EngineState::setScrollOffset(float s)
{
    if (!std::isfinite(s)) s = 0;
    scrollOffset = std::max(std::min(s, std::max(zoom.get() - 1.0f, 0.0f)), 0.0f);
}

EngineState::LoadedSamples EngineState::loadedSamples() const
{
    const auto& e = engine.get();
    if (!e || !e->loadedAudio) return {};
    const LoadedAudioSnapshot s = e->loadedAudio->snapshot();
    if (!s || s.channels == 0) return {};
    return {s.samples, s.frames, s.channels, s.sampleRate};
}

bool EngineState::instrumentAudioActive() const
{
    return forthInstrument != ForthInstrument::none && std::max(leftPeak.get(), rightPeak.get()) > 0.001f;
}

} // namespace zv
