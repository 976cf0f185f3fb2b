// EngineState: the sample player. One sample (decoded from a file or synthesised) lives in the DSP
// host's delay buffer, where the arcade program's sample-player stage plays it; the state keeps
// its own copy and puts it back whenever the sample player is activated, since the wave-bend table
// shares that buffer. Playback settings go to the sample-player stage (context 0 rate, 1 gain,
// 2 mode, 3-4 loop frames, 5 gate, 6 position) while the arcade program runs, and to the slot's
// instrument parameters while the arcade runs without one.
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <random>

#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"
#include "state/SamplePlayerOperations.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kPlayableFrames = 48000.0f; // loop points are scaled to one second at most

void toConsole(EngineState& s, const std::string& line)
{
    if (const auto& sink = s.forthConsoleLog.get()) sink(line);
}

bool arcadeRunning(const EngineState& s)
{
    return s.instrumentMode.kind == Case::arcade && s.factoryActive.get();
}

class SamplePlayerLoop final : public zv::SamplePlayerFeature {
public:
    explicit SamplePlayerLoop(EngineState& s) : s_(s) {}
    void setLoopPoints(float start, float end) override
    {
        const float l = std::min(static_cast<float>(s_.arcadeSampleFrames.get()), kPlayableFrames);
        s_.arcadeLoopStart = l * start;
        s_.arcadeLoopEnd = l * end;
        if (arcadeRunning(s_)) {
            s_.dspHost().writeExtParamFloat(64 + 4 * 3, s_.arcadeLoopStart.get());
            s_.dspHost().writeExtParamFloat(64 + 4 * 4, s_.arcadeLoopEnd.get());
        } else if (s_.instrumentMode.kind == Case::arcade) {
            s_.setInstrumentParam(3, s_.arcadeLoopStart.get());
            s_.setInstrumentParam(4, s_.arcadeLoopEnd.get());
        }
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<zv::SamplePlayerFeature> makeSamplePlayerFeature(EngineState& s)
{
    return std::make_shared<SamplePlayerLoop>(s);
}

// ---------------------------------------------------------------------------------------------
// Built-in waveforms and the overview.

const std::array<EngineState::ArcadeWaveform, 8>& EngineState::arcadeWaveforms()
{
    using W = ArcadeWaveform;
    static const std::array<W, 8> all{W::sine, W::saw, W::square, W::noise, W::kick, W::snare, W::hihat, W::click};
    return all;
}

const char* EngineState::arcadeWaveformName(ArcadeWaveform w)
{
    switch (w) {
    case ArcadeWaveform::sine: return "Sine 440Hz";
    case ArcadeWaveform::saw: return "Saw 440Hz";
    case ArcadeWaveform::square: return "Square 440Hz";
    case ArcadeWaveform::noise: return "White Noise";
    case ArcadeWaveform::kick: return "Kick";
    case ArcadeWaveform::snare: return "Snare";
    case ArcadeWaveform::hihat: return "Hi-Hat";
    case ArcadeWaveform::click: return "Click";
    }
    return "";
}

std::optional<EngineState::ArcadeWaveform> EngineState::arcadeWaveformFromName(std::string_view name)
{
    for (ArcadeWaveform w : arcadeWaveforms())
        if (name == arcadeWaveformName(w)) return w;
    return std::nullopt;
}

std::vector<float> EngineState::arcadeWaveformSamples(ArcadeWaveform w, uint64_t seed)
{
    constexpr int kFrames = 48000;
    constexpr float kPeriod = 109.09091f; // 48000 / 440 samples
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(kFrames, 0.0f);
    float phase = 0, previousOut = 0, previousU = 0;
    for (int i = 0; i < kFrames; ++i) {
        const float fi = static_cast<float>(i);
        const float t = fi / 48000.0f;
        switch (w) {
        case ArcadeWaveform::sine: x[i] = std::sin(fi * 0.05759586f); break;
        case ArcadeWaveform::saw: x[i] = 2.0f * (std::fmod(fi, kPeriod) / kPeriod) - 1.0f; break;
        case ArcadeWaveform::square: x[i] = std::fmod(fi, kPeriod) / kPeriod < 0.5f ? 1.0f : -1.0f; break;
        case ArcadeWaveform::noise: x[i] = uniform(rng); break;
        case ArcadeWaveform::kick:
            phase += (110.0f * std::exp(-30.0f * t) + 40.0f) * kTwoPi / 48000.0f;
            x[i] = std::exp(-8.0f * t) * std::sin(phase);
            break;
        case ArcadeWaveform::snare:
            x[i] = 0.6f * std::exp(-20.0f * t) * std::sin(fi * 0.026179938f) +
                   0.8f * std::exp(-12.0f * t) * uniform(rng);
            break;
        case ArcadeWaveform::hihat: {
            const float u = uniform(rng);
            x[i] = std::exp(-30.0f * t) * (0.3f * previousOut + (u - previousU));
            previousOut = x[i];
            previousU = u;
            break;
        }
        case ArcadeWaveform::click: x[i] = i == 0 ? 1.0f : 0.0f; break;
        }
    }
    float peak = 0;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : x) v *= 0.9f / peak;
    return x;
}

std::vector<float> EngineState::arcadeOverview(const float* data, int64_t frames, uint32_t channels)
{
    std::vector<float> points(1024, 0.0f);
    if (!data || frames <= 0 || channels == 0) return points;
    const int64_t block = std::max<int64_t>(1, frames / 1024);
    const float c = static_cast<float>(channels);
    for (int64_t i = 0; i < 1024; ++i) {
        const int64_t end = std::min(frames, i * block + block);
        float peak = 0;
        for (int64_t f = i * block; f < end; ++f) {
            float sum = 0;
            for (uint32_t ch = 0; ch < channels; ++ch) sum += data[f * channels + ch];
            peak = std::max(peak, std::fabs(sum / c));
        }
        points[static_cast<std::size_t>(i)] = peak;
    }
    return points;
}

// ---------------------------------------------------------------------------------------------
// Parameter writes.

void EngineState::arcadeWrite(int64_t contextIndex, float value)
{
    // Only the sample player's own program or slot: another instrument's stage 0 is not its own.
    if (arcadeRunning(*this)) dspHost().writeExtParamFloat(64 + 4 * contextIndex, value);
    else if (instrumentMode.kind == Case::arcade && contextIndex <= 5) setInstrumentParam(contextIndex, value);
}

void EngineState::arcadeReloadSample()
{
    if (!arcadeSample_.empty())
        dspHost().loadSampleToDelay(arcadeSample_.data(), static_cast<int64_t>(arcadeSample_.size()), 1);
}

// ---------------------------------------------------------------------------------------------
// Loading and generating.

void EngineState::arcadeLoadSample(const std::string& path)
{
    forthEnsureInstrument(ForthInstrument::arcade);
    (void)forthDecodeEngine();
    std::shared_ptr<ForthDecodeEngine> decoder = forthDecodeEngine_;
    QPointer<EngineState> weak(this);
    QThreadPool::globalInstance()->start([weak, decoder, path] {
        const auto probe = decoder->isAvailable() ? decoder->probe(path) : std::nullopt;
        if (!probe || probe->frames < 1 || probe->channels < 1) {
            onMain([weak, path] {
                if (weak) toConsole(*weak, "[Reradi] Failed to probe: " + path);
            });
            return;
        }
        // Only what the delay buffer keeps is decoded.
        const int64_t kept = std::min<int64_t>(probe->frames, kArcadeKeptFrames);
        const int64_t capacity = kept * static_cast<int64_t>(probe->channels);
        auto buffer = std::make_shared<std::vector<float>>(static_cast<std::size_t>(capacity), 0.0f);
        const auto result = decoder->decode(path, buffer->data(), capacity, buffer);
        if (!result || result->frames < 1 || result->channels < 1 ||
            result->frames * static_cast<int64_t>(result->channels) > capacity) {
            onMain([weak, path] {
                if (weak) toConsole(*weak, "[Reradi] Failed to decode: " + path);
            });
            return;
        }
        const uint32_t rate = result->sampleRate, channels = result->channels;
        const int64_t frames = result->frames;
        std::vector<float> first(static_cast<std::size_t>(frames));
        for (int64_t f = 0; f < frames; ++f) first[static_cast<std::size_t>(f)] = (*buffer)[static_cast<std::size_t>(f * channels)];
        // The overview draws the part that plays.
        std::vector<float> overview = arcadeOverview(buffer->data(), frames, channels);
        const int64_t total = std::max(probe->frames, frames);
        const std::string name = path.substr(path.find_last_of('/') + 1);
        onMain([weak, first = std::move(first), overview = std::move(overview), rate, channels, total, name] {
            if (!weak) return;
            EngineState& s = *weak;
            s.arcadeSample_ = first;
            const int64_t playable = std::min<int64_t>(static_cast<int64_t>(first.size()), 48000);
            // A sample loaded while another instrument plays waits for the next activation.
            if (s.instrumentMode.kind == Case::arcade) {
                s.arcadeReloadSample();
                s.arcadeWrite(4, static_cast<float>(playable));
            }
            s.arcadeWaveformOverview = overview;
            s.arcadeSampleRate = rate;
            s.arcadeSampleChannels = channels;
            s.arcadeSampleFrames = total;
            s.arcadeSampleDuration = rate == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(rate);
            s.arcadeSampleName = name;
            toConsole(s, "[Reradi] Loaded " + std::to_string(playable) + " frames to DSPHost delay buffer, " +
                             std::to_string(rate) + "Hz " + std::to_string(channels) + "ch");
        });
    });
}

void EngineState::arcadeGenerateWaveform(ArcadeWaveform w)
{
    forthEnsureInstrument(ForthInstrument::arcade);
    arcadeSample_ = arcadeWaveformSamples(w, std::random_device{}());
    if (instrumentMode.kind == Case::arcade) {
        arcadeReloadSample();
        arcadeWrite(4, 48000.0f);
    }
    std::vector<float> overview = arcadeOverview(arcadeSample_.data(), static_cast<int64_t>(arcadeSample_.size()), 1);
    QPointer<EngineState> weak(this);
    const std::string name = arcadeWaveformName(w);
    onMain([weak, overview = std::move(overview), name] {
        if (!weak) return;
        EngineState& s = *weak;
        s.arcadeWaveformOverview = overview;
        s.arcadeSampleRate = 48000;
        s.arcadeSampleChannels = 1;
        s.arcadeSampleFrames = 48000;
        s.arcadeSampleDuration = 1.0;
        s.arcadeSampleName = name;
        toConsole(s, "[Reradi] Generated " + name + " — 48000 frames");
    });
}

// ---------------------------------------------------------------------------------------------
// Playback.

void EngineState::arcadePlay()
{
    forthEnsureInstrument(ForthInstrument::arcade);
    if (arcadeRunning(*this)) {
        dspHost().writeExtParamFloat(64 + 4 * 6, 0.0f);
        dspHost().writeExtParamFloat(64 + 4 * 5, 1.0f);
    } else if (instrumentMode.kind == Case::arcade) {
        setInstrumentParam(3, 0.0f);
        setInstrumentParam(5, 1.0f);
    }
    arcadePlaying = true;
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::arcadeStop()
{
    arcadeWrite(5, 0.0f);
    arcadePlaying = false;
}

void arcadeRetrigger(EngineState& s)
{
    s.arcadeStop();
    s.arcadePlay();
}

void arcadeActivate(EngineState& s)
{
    s.forthEnsureInstrument(ForthInstrument::arcade);
    if (!s.audioEngineActive) s.startWithForthAudio();
}

void EngineState::arcadeDeactivate()
{
    if (instrumentMode.kind == Case::arcade) {
        if (factoryActive) deactivateFactory();
        else removeInstrument(ForthInstrument::arcade);
    }
    arcadePlaying = false;
}

void EngineState::arcadeSetRate(float rate)
{
    arcadeRate = rate;
    arcadeWrite(0, rate);
}

void EngineState::arcadeSetGain(float gain)
{
    arcadeVolume = gain;
    arcadeWrite(1, gain);
}

void EngineState::arcadeSetPlayMode(uint32_t mode)
{
    forthEnsureInstrument(ForthInstrument::arcade);
    arcadeWrite(2, static_cast<float>(mode));
}

void EngineState::arcadeAutoSlice(uint32_t count)
{
    if (count == 0) return;
    std::vector<float> b;
    for (uint32_t k = 1; k < count; ++k) b.push_back(static_cast<float>(k) / static_cast<float>(count));
    arcadeSliceBoundaries = b;
}

void EngineState::setEngineMode(uint32_t mode)
{
    if (mode <= 1) forthEnsureInstrument(ForthInstrument::synth);
    else if (mode == 2) forthEnsureInstrument(ForthInstrument::arcade);
}

void EngineState::arcadeNoteOn(uint8_t note, uint8_t velocity)
{
    factoryNoteOn(note, velocity);
    if (!arcadeRunning(*this)) return;
    DSPHost& h = dspHost();
    h.writeExtParamFloat(64 + 4 * 1, arcadeVolume.get() * static_cast<float>(velocity) / 127.0f);
    h.writeExtParamFloat(64 + 4 * 6, 0.0f); // from the loop start
    h.writeExtParamFloat(64 + 4 * 5, 1.0f);
    arcadePlaying = true;
}

void EngineState::arcadeNoteOff(uint8_t note)
{
    factoryNoteOff(note);
    if (!arcadeRunning(*this)) return;
    // One-shot (0) and reverse (2) end by themselves; loop and ping-pong play while held.
    // (the stage reads its mode as the whole part of the value, 0...3)
    const float m = dspHost().readFactoryFloat(64 + 4 * 2);
    const int mode = std::isnan(m) ? 0 : static_cast<int>(std::clamp(m, 0.0f, 3.0f));
    if (mode == 0 || mode == 2) return;
    dspHost().writeExtParamFloat(64 + 4 * 5, 0.0f);
    arcadePlaying = false;
}

} // namespace zv
