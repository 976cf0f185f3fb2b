// EngineState: play, pause, stop, seek, master gain and the loop wrap.
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

void EngineState::play()
{
    if (const auto& e = engine.get()) e->play();
}

void EngineState::pause()
{
    if (const auto& e = engine.get()) e->pause();
}

void EngineState::seek(uint64_t sample)
{
    // positionSamples catches up on the next poll.
    if (const auto& e = engine.get()) e->seek(sample);
}

void EngineState::togglePlayback()
{
    const auto& e = engine.get();
    if (isPlaying) {
        if (e) e->pause();
        resetMidiPlayback();
        allNotesOff();
        return;
    }
    // Bring the playhead into the zoomed window when it lies outside it.
    if (zoom > 1.0f && loadedDuration > 0 && loadedSampleRate != 0u) {
        const float windowStart = scrollOffset / zoom;
        const float windowEnd = (scrollOffset + 1.0f) / zoom;
        const double total = loadedDuration * static_cast<double>(loadedSampleRate.get());
        const auto fraction =
            static_cast<float>(static_cast<double>(positionSamples.get()) / total);
        if (windowStart > fraction || windowEnd < fraction) {
            const double target = static_cast<double>(windowStart) * total;
            // A window before the file's start (negative scroll) plays from the start.
            if (std::isfinite(target)) seek(target > 0 ? static_cast<uint64_t>(target) : 0);
        }
    }
    if (e) e->play();
}

void EngineState::transportStop()
{
    if (midiRecordingActive && midiRecordingTrackId) {
        // Taken before the take ends: ending it forgets its track.
        const std::string trackId = *midiRecordingTrackId;
        if (std::optional<MIDIClip> clip = stopMidiRecording()) {
            if (const auto& e = engine.get()) e->pushUndo("Record MIDI Clip");
            timelineMidiClips.modify([&](auto& clips) { clips[trackId].push_back(std::move(*clip)); });
        }
    }
    if (const auto& e = engine.get()) e->transportStop();
    resetMidiPlayback();
    stopAllPlayback();
}

void EngineState::setMasterGain(float gain)
{
    if (!std::isfinite(gain)) {
        log::line("EngineState: master gain ignored — not a finite number");
        return;
    }
    masterGain = gain;
    if (const auto& e = engine.get()) e->setMasterGain(gain);
}

void EngineState::stopAllPlayback()
{
    const auto& e = engine.get();
    if (!e || !e->callbackState) return;
    // Every sounding note is released, but the chosen instrument stays selected and keeps its
    // parameters, so a key pressed after Stop is heard.
    allNotesOff();
    if (instrumentMode.kind == InstrumentMode::Case::synth) {
        riroDurevVoiceNotes.modify([](auto& v) { std::fill_n(v.begin(), std::min<std::size_t>(4, v.size()), 0); });
        riroDurevVoiceAge.modify([](auto& v) { std::fill_n(v.begin(), std::min<std::size_t>(4, v.size()), 0); });
        riroDurevAgeCounter = 0;
    }
    if (instrumentMode.kind == InstrumentMode::Case::fiber) {
        fiberVoiceNotes.modify([](auto& v) { std::fill_n(v.begin(), std::min<std::size_t>(4, v.size()), 0); });
        fiberVoiceAge.modify([](auto& v) { std::fill_n(v.begin(), std::min<std::size_t>(4, v.size()), 0); });
        fiberAgeCounter = 0;
    }
    universalVoices.modify([](auto& voices) {
        for (auto& v : voices) v.active = false;
    });
    arcadePlaying = false;
}

} // namespace zv
