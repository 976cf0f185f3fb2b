// EngineState: the voice vector at work. Single dimensions and whole presets are stored in the
// vector and, where the catalogue says they are implemented, routed to the universal parameters
// of the choir and voice code; the derived part of the vector (formant biquads, phase increment,
// sample-rate reciprocal) is recomputed from it; the sixteen codec channels drive the same code
// at frame rate; and the sixteen single-cycle glottal pulse tables are built here.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr std::size_t kFreqIndex[5] = {12, 17, 22, 27, 32};

bool implemented(int64_t id)
{
    const VoiceDimension* d = VoiceDimension::byId(id);
    return d && d->status == VoiceDimStatus::implemented;
}

// Dimension id to the universal slot it is written to as it stands.
struct DirectSlot {
    int64_t id, slot;
};
constexpr DirectSlot kDirect[] = {{5, 15},  {8, 13},  {9, 14},  {48, 6},  {49, 7},  {50, 8}, {51, 9},
                                  {54, 10}, {56, 1},  {57, 2},  {60, 238}, {61, 239}, {62, 17},
                                  {63, 18}, {72, 243}, {74, 0}};

} // namespace

const std::vector<VoiceDimension>& EngineState::voiceDimensions() { return VoiceDimension::all(); }

const std::vector<float>& EngineState::wavetableRdValues()
{
    static const std::vector<float> values = [] {
        std::vector<float> v;
        for (int i = 0; i < 16; ++i) v.push_back(static_cast<float>(i) * 4.3f / 15.0f + 0.3f);
        return v;
    }();
    return values;
}

// ---------------------------------------------------------------------------------------------
// Single dimensions.

void EngineState::writeVoiceDimension(int64_t id, float value)
{
    if (id < 1 || id > VoiceDimension::kCount) return;
    voiceVector.modify([&](auto& v) { v[static_cast<std::size_t>(id - 1)] = value; });
    if (!implemented(id)) return;
    routeVoiceDimToForth(id, value);
    if ((id >= 13 && id <= 37) || id == 42) singVectorFormants();
    else rewriteSoundingVoices();
}

void EngineState::routeVoiceDimToForth(int64_t id, float value)
{
    if (!voiceCodeBuilt(*this)) return;
    for (const DirectSlot& d : kDirect)
        if (d.id == id) {
            setUniversalParam(d.slot, value);
            break;
        }
    switch (id) {
    case 3:
        setUniversalParam(12, value);
        updateLFFromDimensions();
        break;
    case 4:
        voiceVector.modify([&](auto& v) { v[3] = value; });
        updateLFFromDimensions();
        break;
    case 6: {
        setUniversalParam(5, value);
        const float c = std::max(1.0f - value, 0.0f);
        setFormantHNR({0.95f * c, 0.9f * c, 0.85f * c, 0.75f * c, 0.7f * c});
        break;
    }
    case 12:
        computeLFParams(std::max(std::min(2.5f - 1.1f * value, 2.7f), 0.3f));
        setUniversalParam(260, 0.0003f * value + 0.0002f);
        break;
    case 38: computeNasalNotchCoeffs(value); break;
    case 39:
    case 40: computeNasalNotchCoeffs(voiceVector.get()[37]); break;
    case 41: setSubglottalCoupling(value, 600.0f, 1400.0f); break;
    case 42:
        recomputeDerivedDimensions();
        sendAllFormantCoeffs();
        break;
    case 58: setUniversalParam(237, value * 48000.0f); break;
    default:
        if (id >= 13 && id <= 37) {
            recomputeDerivedDimensions();
            sendAllFormantCoeffs();
        }
        break;
    }
}

void EngineState::recomputeDerivedDimensions()
{
    voiceVector.modify([](auto& v) {
        const float t = v[41];
        const float scale = t > 0.0f ? 17.0f / t : 1.0f;
        for (std::size_t k = 0; k < 5; ++k) {
            const float f = scale * v[kFreqIndex[k]], q = v[kFreqIndex[k] + 1];
            if (!(f > 0.0f && q > 0.0f)) continue;
            const float w = f * 6.283185f / kSampleRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
            const std::size_t at = 160 + 5 * k;
            v[at] = alpha / a0;
            v[at + 1] = 0.0f;
            v[at + 2] = -alpha / a0;
            v[at + 3] = -2.0f * std::cos(w) / a0;
            v[at + 4] = (1.0f - alpha) / a0;
        }
        if (v[0] > 0.0f) v[205] = v[0] / kSampleRate;
        v[207] = 1.0f / kSampleRate;
    });
}

void EngineState::singFormants(const std::vector<float>& freqs, const std::vector<float>& qs)
{
    if (freqs.size() < 5 || qs.size() < 5) return;
    stopFormantGlide();
    const std::vector<float> f(freqs.begin(), freqs.begin() + 5), q(qs.begin(), qs.begin() + 5);
    formantCurrentFreqs = f;
    formantTargetFreqs = f;
    formantCurrentQs = q;
    formantTargetQs = q;
    rewriteSoundingVoices();
}

void EngineState::rewriteSoundingVoices()
{
    if (!voiceCodeBuilt(*this)) return;
    for (int64_t voice = 0; voice < 4; ++voice)
        if (choirVoices.get()[static_cast<std::size_t>(voice)].active) writePerVoiceToGuest(voice);
}

// The singers sing their own filters around the current formants: those become the vector's
// (where it holds usable ones), so a formant or tract change is heard on held and new notes.
void EngineState::singVectorFormants()
{
    if (!voiceCodeBuilt(*this)) return;
    const auto& v = voiceVector.get();
    std::vector<float> freqs = formantCurrentFreqs.get(), qs = formantCurrentQs.get();
    for (std::size_t k = 0; k < 5; ++k) {
        const float f = v[kFreqIndex[k]], q = v[kFreqIndex[k] + 1];
        if (f > 0.0f && q > 0.0f) {
            freqs[k] = f;
            qs[k] = q;
        }
    }
    singFormants(freqs, qs);
}

// ---------------------------------------------------------------------------------------------
// Whole vectors.

void EngineState::loadVoicePreset(const std::vector<float>& dimensions)
{
    if (dimensions.size() != static_cast<std::size_t>(VoiceDimension::kCount)) return;
    voiceVector = dimensions;
    for (const VoiceDimension& d : voiceDimensions())
        if (d.status == VoiceDimStatus::implemented)
            routeVoiceDimToForth(d.id, dimensions[static_cast<std::size_t>(d.id - 1)]);
    recomputeDerivedDimensions();
    singVectorFormants();
}

// ---------------------------------------------------------------------------------------------
// Codec channels.

void EngineState::writeCodecParam(int64_t index, float value)
{
    if (!voiceCodeBuilt(*this) || index < 0 || index > 15) return;
    auto setVector = [&](std::size_t at, float x) { voiceVector.modify([&](auto& v) { v[at] = x; }); };
    auto derive = [&] {
        recomputeDerivedDimensions();
        sendAllFormantCoeffs();
        singVectorFormants();
    };
    switch (index) {
    case 0:
        for (int64_t v = 0; v < 4; ++v)
            if (choirVoices.get()[static_cast<std::size_t>(v)].active) setUniversalParam(50 + 4 * v, value);
        break;
    case 1: setVector(12, value), derive(); break;
    case 2: setVector(17, value), derive(); break;
    case 3: setUniversalParam(11, value); break;
    case 4: setUniversalParam(5, value); break;
    case 5: setUniversalParam(2, value); break;
    case 6: setVector(22, value), derive(); break;
    case 7: setUniversalParam(1, value); break;
    case 8: {
        const float y = 0.8f + 0.4f * value;
        voiceVector.modify([&](auto& v) {
            v[27] = 3300.0f * y;
            v[32] = 3850.0f * y;
        });
        derive();
        break;
    }
    case 9: setUniversalParam(15, value); break;
    case 10: setUniversalParam(13, value); break;
    case 11: setUniversalParam(14, value); break;
    case 12: computeNasalNotchCoeffs(value); break;
    case 13:
        setVector(39, 200.0f + 300.0f * value);
        computeNasalNotchCoeffs(voiceVector.get()[37]);
        break;
    case 14: setVector(41, 17.0f * (1.15f - 0.3f * value)), derive(); break;
    case 15:
        computeLFParams(1.0f - 0.7f * value);
        setVector(3, std::min(std::max(voiceVector.get()[3] + 1.5f * value, 0.5f), 3.0f));
        updateLFFromDimensions();
        break;
    default: break;
    }
    // The singers read these at their notes: sounding ones take them now.
    static constexpr int64_t kSungChannels[] = {4, 5, 7, 9, 10, 11, 15};
    if (std::find(std::begin(kSungChannels), std::end(kSungChannels), index) != std::end(kSungChannels))
        rewriteSoundingVoices();
}

// ---------------------------------------------------------------------------------------------
// Glottal pulse tables.

void EngineState::computeGlottalWavetable()
{
    constexpr std::size_t kTable = 1024;
    const auto& rds = wavetableRdValues();
    std::vector<float> tables(16 * kTable, 0.0f);
    for (std::size_t i = 0; i < 16; ++i) {
        const auto points = lfWaveformPoints(rds[i], 80);
        if (points.size() < 2) continue;
        float* table = tables.data() + i * kTable;
        for (std::size_t j = 0; j < kTable; ++j) {
            const float c = static_cast<float>(j) / static_cast<float>(kTable);
            std::pair<float, float> p0 = points.front(), p1 = points.back();
            for (std::size_t k = 1; k < points.size(); ++k)
                if (points[k - 1].first <= c && c < points[k].first) {
                    p0 = points[k - 1];
                    p1 = points[k];
                    break;
                }
            const float dx = p1.first - p0.first;
            const float t = dx > 0.0001f ? (c - p0.first) / dx : 0.0f;
            table[j] = p0.second + (p1.second - p0.second) * t;
        }
        // Noise that grows with the pulse's own level, stronger for laxer voices.
        const float g = (std::min(rds[i] / 3.0f, 1.0f) * 0.7f + 0.3f) * 0.15f;
        uint32_t state = static_cast<uint32_t>(i + 1) * 0x9E3779B1u;
        float n = 0.0f;
        for (std::size_t j = 0; j < kTable; ++j) {
            state = state * 1664525u + 1013904223u;
            const float r = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
            n = 0.93f * n + 0.07f * r;
            table[j] *= 1.0f + g * n * std::fabs(table[j]);
        }
    }
    glottalWavetable = std::move(tables);
}

// ---------------------------------------------------------------------------------------------
// The feature.

class VoiceDimensionState : public VoiceDimensionFeature {
public:
    explicit VoiceDimensionState(EngineState& s) : s_(s) {}
    void setVoiceDimension(int64_t id, float value) override { s_.writeVoiceDimension(id, value); }
    void routeCodecParam(int64_t index, float value) override { s_.writeCodecParam(index, value); }

private:
    EngineState& s_;
};

void EngineState::installVoiceFeatures()
{
    features_.voiceDimensions.install(std::make_shared<VoiceDimensionState>(*this));
    installVocalLabFeature();
}

} // namespace zv
