// EngineState: the formant filters of the choir and voice code. The vowel table, the current and
// target formants with their timed glide, the five shared formant biquads, the singer's formant,
// the nasal notch and the subglottal resonance, and the gains and noise levels per formant. All
// designs run at 48000 Hz without pre-warping.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kPi = 3.1415925f;
constexpr float kSampleRate = 48000.0f;

// A value that is not a number lands on lo.
float clampTo(float x, float lo, float hi) { return std::isnan(x) ? lo : std::clamp(x, lo, hi); }

std::array<float, 5> firstFive(const std::vector<float>& v)
{
    return {v[0], v[1], v[2], v[3], v[4]};
}

void writeBiquad(EngineState& s, int64_t at, const Biquad& c)
{
    s.setUniversalParam(at, c.b0);
    s.setUniversalParam(at + 1, c.b1);
    s.setUniversalParam(at + 2, c.b2);
    s.setUniversalParam(at + 3, c.a1);
    s.setUniversalParam(at + 4, c.a2);
}

} // namespace

const std::array<FormantFreqs, 5>& EngineState::vowelTable()
{
    static const std::array<FormantFreqs, 5> table{{
        {730, 1090, 2440, 3300, 3850, {8, 10, 15, 12, 8}},   // ah
        {530, 1840, 2480, 3300, 3850, {10, 12, 16, 14, 10}}, // eh
        {390, 1990, 2550, 3300, 3850, {10, 13, 18, 15, 10}}, // ih
        {570, 840, 2410, 3300, 3850, {8, 10, 14, 12, 8}},    // oh
        {440, 1020, 2240, 3300, 3850, {8, 10, 14, 12, 8}},   // uh
    }};
    return table;
}

// ---------------------------------------------------------------------------------------------
// Designs.

Biquad EngineState::resonanceCoeffs(float freq, float q, float sampleRate)
{
    const float w = 2.0f * kPi * freq / sampleRate;
    const float r = std::exp(-kPi * (freq / q) / sampleRate); // bandwidth f / Q Hz
    return {1.0f - r, 0.0f, 0.0f, -2.0f * r * std::cos(w), r * r};
}

Biquad EngineState::bandpassCoeffs(float freq, float q, float sampleRate)
{
    const float w = 2.0f * kPi * freq / sampleRate;
    const float alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
    return {alpha / a0, 0.0f, -alpha / a0, -2.0f * std::cos(w) / a0, (1.0f - alpha) / a0};
}

Biquad EngineState::notchCoeffs(float freq, float q, float sampleRate)
{
    const float w = 2.0f * kPi * freq / sampleRate;
    const float alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha, c = -2.0f * std::cos(w) / a0;
    return {1.0f / a0, c, 1.0f / a0, c, (1.0f - alpha) / a0};
}

Biquad EngineState::peakEQCoeffs(float freq, float q, float gainDB, float sampleRate)
{
    const float a = std::pow(10.0f, gainDB / 40.0f);
    const float w = 2.0f * kPi * freq / sampleRate;
    const float alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha / a, c = -2.0f * std::cos(w) / a0;
    return {(1.0f + alpha * a) / a0, c, (1.0f - alpha * a) / a0, c, (1.0f - alpha / a) / a0};
}

Biquad EngineState::formantCoeffsForTopology(float freq, float q, float sampleRate) const
{
    return choirFilterTopology.get() != 0 ? resonanceCoeffs(freq, q, sampleRate)
                                          : bandpassCoeffs(freq, q, sampleRate);
}

float EngineState::vtlScaleFactor() const
{
    const float t = voiceVector.get()[41];
    return t > 0.0f ? 17.0f / t : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// Shared formants, vowels and glides.

void EngineState::writeSharedFormants(const std::array<float, 5>& freqs, const std::array<float, 5>& qs,
                                      float scale)
{
    for (int64_t k = 0; k < 5; ++k) {
        const float f = scale * freqs[static_cast<std::size_t>(k)], q = qs[static_cast<std::size_t>(k)];
        if (!(f > 0.0f && q > 0.0f)) continue;
        writeBiquad(*this, 20 + 5 * k, formantCoeffsForTopology(f, q, kSampleRate));
    }
}

void EngineState::writeChoirVowel(ChoirVowel vowel)
{
    const auto i = static_cast<std::size_t>(vowel);
    if (i >= vowelTable().size()) return;
    const FormantFreqs& v = vowelTable()[i];
    writeSharedFormants(v.freqs(), v.qs, 1.0f);
    // The singers sing their own formants, derived from the current set: the vowel becomes the
    // set they glide to, or it would never be heard.
    const auto f = v.freqs();
    setFormantTargets({f.begin(), f.end()}, {v.qs.begin(), v.qs.end()});
}

void EngineState::setFormantTargets(const std::vector<float>& freqs, const std::vector<float>& qs)
{
    if (freqs.size() < 5 || qs.size() < 5) return;
    formantTargetFreqs = std::vector<float>(freqs.begin(), freqs.begin() + 5);
    formantTargetQs = std::vector<float>(qs.begin(), qs.begin() + 5);
    startFormantGlideIfNeeded();
}

void EngineState::snapFormantValues(const std::vector<float>& freqs, const std::vector<float>& qs)
{
    if (freqs.size() <= 4 || qs.size() <= 4) return;
    const std::vector<float> f(freqs.begin(), freqs.begin() + 5), q(qs.begin(), qs.begin() + 5);
    formantCurrentFreqs = f;
    formantTargetFreqs = f;
    formantCurrentQs = q;
    formantTargetQs = q;
    writeSharedFormants(firstFive(f), firstFive(q), vtlScaleFactor());
}

void EngineState::startFormantGlideIfNeeded()
{
    if (formantGlideTimer.get()) return;
    auto* timer = new QTimer(this);
    timer->setInterval(5);
    timer->setTimerType(Qt::PreciseTimer);
    // Each tick posts its step, holding the state weakly.
    connect(timer, &QTimer::timeout, this, [this] {
        QPointer<EngineState> weak(this);
        QMetaObject::invokeMethod(
            this,
            [weak] {
                if (weak) weak->updateFormantGlide();
            },
            Qt::QueuedConnection);
    });
    formantGlideTimer = QPointer<QTimer>(timer);
    timer->start();
}

void EngineState::updateFormantGlide()
{
    if (forthInstrument != ForthInstrument::voice && forthInstrument != ForthInstrument::choir) {
        stopFormantGlide();
        return;
    }
    const float rate = formantGlideRate.get();
    bool unfinished = false;
    std::vector<float> freqs = formantCurrentFreqs.get(), qs = formantCurrentQs.get();
    const auto& targetFreqs = formantTargetFreqs.get();
    const auto& targetQs = formantTargetQs.get();
    for (std::size_t k = 0; k < 5; ++k) {
        const float t = targetFreqs[k], tq = targetQs[k];
        if (std::fabs(t - freqs[k]) <= 0.5f && std::fabs(tq - qs[k]) <= 0.05f) {
            freqs[k] = t;
            qs[k] = tq;
        } else {
            freqs[k] += rate * (t - freqs[k]);
            qs[k] += rate * (tq - qs[k]);
            unfinished = true;
        }
    }
    formantCurrentFreqs = freqs;
    formantCurrentQs = qs;
    writeSharedFormants(firstFive(freqs), firstFive(qs), vtlScaleFactor());
    for (int64_t v = 0; v < 4; ++v)
        if (choirVoices.get()[static_cast<std::size_t>(v)].active) writePerVoiceToGuest(v);
    if (!unfinished) stopFormantGlide();
}

void EngineState::stopFormantGlide()
{
    if (QTimer* timer = formantGlideTimer.get()) {
        timer->stop();
        timer->deleteLater();
    }
    formantGlideTimer = QPointer<QTimer>();
}

// ---------------------------------------------------------------------------------------------
// Topology and per-formant colour.

void EngineState::setFilterTopology(int64_t topology)
{
    choirFilterTopology = topology;
    setUniversalParam(411, static_cast<float>(topology));
    recomputeFormantCoeffsForTopology();
    resetFormantFilterState();
}

void EngineState::recomputeFormantCoeffsForTopology()
{
    writeSharedFormants(firstFive(formantCurrentFreqs.get()), firstFive(formantCurrentQs.get()),
                        vtlScaleFactor());
}

void EngineState::zeroSelectedSlotParams(std::initializer_list<int64_t> indexes)
{
    VCPUInstrumentState* v = slot(*this, selectedSlotIndex);
    if (!v || !v->params) return;
    for (int64_t i : indexes)
        if (i >= 0 && i <= 511) rt::store(v->params, i, 0.0f);
}

void EngineState::resetFormantFilterState()
{
    VCPUInstrumentState* v = slot(*this, selectedSlotIndex);
    if (!v || !v->params) return;
    // The choir code keeps its voices' filter words at the same places of the extended buffer:
    // they are cleared with the slot's, so a new topology starts from rest.
    float* ext = hasDSPHost() ? dspHost().extParamsBuffer : nullptr;
    for (int64_t voice = 0; voice < 4; ++voice)
        for (int64_t k = 0; k < 5; ++k)
            for (int64_t j = 79; j <= 82; ++j) {
                const int64_t i = j + 32 * voice + 5 * k;
                if (i > 511) continue;
                rt::store(v->params, i, 0.0f);
                if (ext) rt::store(ext, i, 0.0f);
            }
}

void EngineState::setFormantHNR(const std::vector<float>& values)
{
    for (std::size_t k = 0; k < std::min<std::size_t>(values.size(), 5); ++k)
        setUniversalParam(363 + static_cast<int64_t>(k), clampTo(values[k], 0.0f, 1.0f));
}

void EngineState::setFormantGains(const std::vector<float>& values)
{
    for (std::size_t k = 0; k < std::min<std::size_t>(values.size(), 5); ++k)
        setUniversalParam(368 + static_cast<int64_t>(k), std::isnan(values[k]) ? 0.0f : std::max(values[k], 0.0f));
}

void EngineState::writeSingersFormant(float freq, float q, float gainDB)
{
    setUniversalParam(373, freq);
    setUniversalParam(374, q);
    setUniversalParam(375, gainDB > 0.0f ? 1.0f : 0.0f);
    writeBiquad(*this, 376, peakEQCoeffs(freq, q, gainDB, kSampleRate));
}

void EngineState::applyFamilyFormants(uint8_t note)
{
    const VoiceFamily family = voicefamily::forNote(note);
    const FormantFreqs& ah = voicefamily::vowelFormants(family)[0];
    writeSharedFormants(ah.freqs(), ah.qs, 1.0f);
    setUniversalParam(1, voicefamily::vibRate(family));
    setUniversalParam(2, voicefamily::vibDepth(family));
    choirActiveFamily = family;
}

void EngineState::sendAllFormantCoeffs()
{
    const auto& v = voiceVector.get();
    for (int64_t j = 0; j < 5; ++j)
        for (int64_t k = 0; k < 5; ++k) setUniversalParam(20 + 5 * k + j, v[static_cast<std::size_t>(160 + 5 * k + j)]);
}

// ---------------------------------------------------------------------------------------------
// Nasal notch, subglottal resonance and coupling.

void EngineState::computeNasalNotchCoeffs(float coupling)
{
    if (!(coupling >= 0.01f)) {
        writeBiquad(*this, 227, Biquad{1.0f, 0.0f, 0.0f, 0.0f, 0.0f}); // pass-through
        return;
    }
    writeBiquad(*this, 227, notchCoeffs(voiceVector.get()[39], 5.0f * coupling, kSampleRate));
}

void EngineState::computeSubglottalCoeffs(float f1, float f2)
{
    const float fc = std::sqrt(f1 * f2);
    const Biquad c = bandpassCoeffs(fc, fc / (f2 - f1), kSampleRate);
    writeBiquad(*this, 263, Biquad{c.b0, 0.0f, c.b2, c.a1, c.a2});
}

void EngineState::setSubglottalCoupling(float coupling, float f1, float f2)
{
    setUniversalParam(262, coupling);
    if (coupling > 0.01f) computeSubglottalCoeffs(f1, f2);
}

void EngineState::setSourceFilterCoupling(float value) { setUniversalParam(268, value); }

} // namespace zv
