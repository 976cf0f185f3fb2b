// EngineState: the choir's four voices and their singers. A note-on picks a voice (stealing the
// oldest when all four sing), draws it a new identity (small offsets of tract length, vibrato,
// jitter, shimmer, tilt, glottal shape, breath, drift, lip radiation, envelope, vibrato onset,
// onset breath and formants), keeps the four tract lengths a noticeable step apart and writes the
// voice's pitch, gate, identity and its own five formant filters for the choir code. The voice
// synthesizer shares the layout. Also the vocal feature and the choir and voice instruments that
// EngineState installs for itself.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kSampleRate = 48000.0f;

float clampTo(float x, float lo, float hi) { return std::isnan(x) ? lo : std::clamp(x, lo, hi); }

// Bases of each identity field for voices 0-3, in the order of the draws.
struct IdentityBases {
    float vtl[4] = {0.06f, -0.04f, 0.02f, -0.08f};
    float vibrato[4] = {0.9f, 1.1f, 0.95f, 1.05f};
    float jitter[4] = {0.02f, -0.01f, 0.015f, -0.02f};
    float shimmer[4] = {-0.01f, 0.02f, -0.015f, 0.01f};
    float tilt[4] = {0.03f, -0.02f, 0.01f, -0.03f};
    float rd[4] = {0.1f, -0.05f, 0.08f, -0.12f};
    float breath[4] = {-0.02f, 0.03f, -0.01f, 0.02f};
    float driftRate[4] = {0.85f, 1.2f, 0.95f, 1.1f};
    float driftDepth[4] = {1.1f, 0.8f, 0.95f, 1.15f};
    float lip[4] = {-0.05f, 0.03f, -0.02f, 0.06f};
    float attack[4] = {0.9f, 1.15f, 1.05f, 0.85f};
    float release[4] = {1.1f, 0.9f, 0.95f, 1.05f};
    float onset[4] = {-2400, 4800, 1200, -3600};
    float breathLevel[4] = {0.3f, 0.15f, 0.25f, 0.4f};
    float breathDuration[4] = {1920, 1200, 1680, 2400};
    float formants[5][4] = {{30, -20, 15, -35}, {-40, 50, -25, 35}, {25, -30, 40, -20},
                            {-15, 20, -10, 15}, {10, -10, 8, -12}};
};
constexpr float kFormantSpread[5] = {10, 15, 12, 8, 5};

} // namespace

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::choirNoteOn(uint8_t note, uint8_t velocity)
{
    if (forthInstrument != ForthInstrument::voice) forthEnsureInstrument(ForthInstrument::choir);
    setFormantHNR({0.95f, 0.9f, 0.85f, 0.75f, 0.7f});
    setFormantGains({1.0f, 1.0f, 1.0f, 0.8f, 0.6f});
    setSingersFormant(3000.0f, 15.0f, 0.0f);
    if (forthInstrument == ForthInstrument::voice) sendAllFormantCoeffs();
    else applyFamilyFormants(note);

    const int64_t v = choirFindVoice();
    dspHost().zeroChoirVoiceState(v);
    const float vel = static_cast<float>(velocity) / 127.0f;
    setUniversalParam(50 + 4 * v, noteHz(static_cast<double>(note) - 69.0));
    setUniversalParam(51 + 4 * v, 1.0f);
    setUniversalParam(52 + 4 * v, vel);
    setUniversalParam(53 + 4 * v, static_cast<float>(note));
    setUniversalParam(11, vel);

    choirVoices.modify([&](auto& voices) { voices[static_cast<std::size_t>(v)] = {note, choirVoiceAge.get(), true}; });
    choirVoiceAge = choirVoiceAge.get() + 1u; // wraps

    generateVoiceIdentity(v);
    enforceJNDSeparation();
    writePerVoiceToGuest(v);
    resetVibratoOnsetCounter(v);
    resetDynamicGlottalState(v);

    if (AudioCallbackState* c = cb(*this)) {
        c->choirVoiceOnsetAge[static_cast<std::size_t>(v)] = 0;
        c->choirVoiceTargetVel[static_cast<std::size_t>(v)] = vel;
    }
    vCPULastNote = note;
    triggerGesturesForNoteOn(note, vel);
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::choirNoteOff(uint8_t note)
{
    if (!voiceCodeBuilt(*this)) return;
    const auto& voices = choirVoices.get();
    for (std::size_t v = 0; v < voices.size() && v < 4; ++v) {
        if (voices[v].note != note || !voices[v].active) continue;
        setUniversalParam(51 + 4 * static_cast<int64_t>(v), 0.0f);
        choirVoices.modify([&](auto& list) { list[v].active = false; });
        triggerGesturesForNoteOff(note);
        return;
    }
}

void EngineState::choirAllNotesOff()
{
    for (std::size_t v = 0; v < 4; ++v) {
        const ChoirVoiceState voice = choirVoices.get()[v];
        if (voice.active) choirNoteOff(voice.note);
    }
}

int64_t EngineState::choirFindVoice() const
{
    const auto& voices = choirVoices.get();
    for (int64_t v = 0; v < 4; ++v)
        if (!voices[static_cast<std::size_t>(v)].active) return v;
    int64_t oldest = 0;
    for (int64_t v = 1; v < 4; ++v)
        if (voices[static_cast<std::size_t>(v)].age < voices[static_cast<std::size_t>(oldest)].age) oldest = v;
    return oldest;
}

// ---------------------------------------------------------------------------------------------
// Identities.

void EngineState::generateVoiceIdentity(int64_t voice)
{
    if (voice < 0 || voice > 3) return;
    const auto v = static_cast<std::size_t>(voice);
    const float var = choirVariation.get();
    if (!(var > 0.001f)) {
        choirVoiceIdentities.modify([&](auto& ids) { ids[v] = ChoirVoiceIdentity{}; });
        return;
    }
    // Uniform over the closed range -w ... +w.
    auto u = [this](float w) {
        return std::uniform_real_distribution<float>(-w, std::nextafter(w, 2.0f * w + 1.0f))(choirIdentityRandom);
    };
    static const IdentityBases b;
    ChoirVoiceIdentity id;
    id.vtlScale = 1.0f + (b.vtl[v] + u(0.02f)) * var;
    id.vibratoScale = 1.0f + (b.vibrato[v] - 1.0f + u(0.05f)) * var;
    id.jitterOffset = (b.jitter[v] + u(0.005f)) * var;
    id.shimmerOffset = (b.shimmer[v] + u(0.005f)) * var;
    id.spectralTiltOffset = (b.tilt[v] + u(0.01f)) * var;
    id.rdOffset = (b.rd[v] + u(0.03f)) * var;
    id.breathinessOffset = (b.breath[v] + u(0.01f)) * var;
    id.driftRateScale = 1.0f + (b.driftRate[v] - 1.0f + u(0.05f)) * var;
    id.driftDepthScale = 1.0f + (b.driftDepth[v] - 1.0f + u(0.05f)) * var;
    id.lipRadiationOffset = (b.lip[v] + u(0.01f)) * var;
    id.attackScale = 1.0f + (b.attack[v] - 1.0f + u(0.05f)) * var;
    id.releaseScale = 1.0f + (b.release[v] - 1.0f + u(0.05f)) * var;
    id.vibratoOnsetOffset = b.onset[v] * var;
    id.onsetBreathLevel = (b.breathLevel[v] + u(0.05f)) * var;
    const int n = std::uniform_int_distribution<int>(-240, 240)(choirIdentityRandom);
    id.onsetBreathDuration = std::max(b.breathDuration[v] + static_cast<float>(n), 480.0f);
    for (std::size_t k = 0; k < 5; ++k) id.formantOffsets[k] = (b.formants[k][v] + u(kFormantSpread[k])) * var;
    choirVoiceIdentities.modify([&](auto& ids) { ids[v] = std::move(id); });
}

void EngineState::enforceJNDSeparation()
{
    static constexpr std::pair<std::size_t, std::size_t> kPairs[6] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    choirVoiceIdentities.modify([](auto& ids) {
        for (int pass = 0; pass < 3; ++pass)
            for (const auto& [a, b] : kPairs) {
                const float d = ids[a].vtlScale - ids[b].vtlScale;
                if (!(std::fabs(d) < 0.03f)) continue;
                const float g = (0.03f - std::fabs(d)) * 0.5f + 0.001f;
                const float sign = d >= 0.0f ? 1.0f : -1.0f;
                ids[a].vtlScale += sign * g;
                ids[b].vtlScale -= sign * g;
            }
    });
}

void EngineState::writePerVoiceToGuest(int64_t voice)
{
    if (voice < 0 || voice > 3) return;
    const auto v = static_cast<std::size_t>(voice);
    const ChoirVoiceIdentity& id = choirVoiceIdentities.get()[v];
    const ChoirVoiceState& state = choirVoices.get()[v];
    auto u = [this](int64_t i) { return getUniversalParam(i); };

    const float rdBase = u(258) > 0.0f ? u(258) : 1.0f;
    // Higher notes get a tenser glottis.
    const float tension = state.active ? (static_cast<float>(state.note) - 60.0f) * -0.008f : 0.0f;
    const float scalars[7] = {
        std::max(u(1) * id.vibratoScale, 0.1f),
        std::max(u(2) * id.vibratoScale, 0.0f),
        clampTo(u(13) + id.jitterOffset, 0.0f, 1.0f),
        clampTo(u(14) + id.shimmerOffset, 0.0f, 1.0f),
        clampTo(u(15) + id.spectralTiltOffset, 0.0f, 1.0f),
        clampTo(rdBase + id.rdOffset + tension * choirVariation.get(), 0.3f, 2.7f),
        clampTo(u(5) + id.breathinessOffset, 0.0f, 1.0f),
    };

    const float tract = vtlScaleFactor() * gestureTractScale_ * id.vtlScale;
    const float qScale = std::pow(1.0f / std::max(tract, 0.5f), 0.3f);
    float formants[25] = {};
    const auto& freqs = formantCurrentFreqs.get();
    const auto& qs = formantCurrentQs.get();
    for (std::size_t k = 0; k < 5; ++k) {
        const float offset = k < id.formantOffsets.size() ? id.formantOffsets[k] : 0.0f;
        const float f = tract * (freqs[k] + offset), q = qScale * qs[k];
        if (!(f > 0.0f && q > 0.0f)) continue;
        const Biquad c = formantCoeffsForTopology(f, q, kSampleRate);
        const float coeffs[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
        std::copy(coeffs, coeffs + 5, formants + 5 * k);
    }
    DSPHost& host = dspHost();
    host.writePerVoiceIdentity(voice, scalars, formants);
    host.writePerVoiceExtended(voice, std::max(u(17) * id.driftRateScale, 0.01f),
                               std::max(u(18) * id.driftDepthScale, 0.0f),
                               clampTo(u(16) + id.lipRadiationOffset, 0.0f, 1.0f),
                               std::max(u(6) * id.attackScale, 0.001f), std::max(u(9) * id.releaseScale, 0.01f),
                               std::max(u(237) + id.vibratoOnsetOffset, 0.0f), id.onsetBreathDuration,
                               id.onsetBreathLevel);
}

void EngineState::resetVibratoOnsetCounter(int64_t voice)
{
    if (voice < 0 || voice > 3) return;
    zeroSelectedSlotParams({307 + voice, 311 + voice});
}

void EngineState::resetDynamicGlottalState(int64_t voice)
{
    if (voice < 0 || voice > 3) return;
    zeroSelectedSlotParams({347 + voice, 351 + 2 * voice, 352 + 2 * voice, 359 + voice});
}

void EngineState::initializeAllVoiceIdentities()
{
    for (int64_t v = 0; v < 4; ++v) generateVoiceIdentity(v);
    enforceJNDSeparation();
    for (int64_t v = 0; v < 4; ++v) writePerVoiceToGuest(v);
}

void EngineState::choirTestChord()
{
    static constexpr std::pair<uint8_t, uint8_t> kChord[4] = {{60, 90}, {64, 85}, {67, 80}, {72, 75}};
    for (const auto& [note, velocity] : kChord) choirNoteOn(note, velocity);
    // Released on the main queue with the state; nothing happens once it is gone.
    QTimer::singleShot(1500, this, [this] {
        for (const auto& [note, velocity] : kChord) choirNoteOff(note);
    });
}

// ---------------------------------------------------------------------------------------------
// Preparing the voice code at activation.

void EngineState::prepareVoiceCodeNow(bool choir)
{
    if (choir) {
        setFilterTopology(choirFilterTopology.get());
        setChoirVowel(ChoirVowel::ah);
        computeLFParams(1.0f);
    } else {
        const FormantFreqs& ah = voicefamily::vowelFormants(VoiceFamily::tenor)[0];
        const auto f = ah.freqs();
        snapFormantValues({f.begin(), f.end()}, {ah.qs.begin(), ah.qs.end()});
        computeLFParams(1.2f);
    }
    initializeAllVoiceIdentities();
}

// ---------------------------------------------------------------------------------------------
// The feature and the two instruments, installed by the state itself.

class VocalState : public VocalFeature {
public:
    explicit VocalState(EngineState& s) : s_(s) {}
    void prepareVoiceCode(bool choir) override { s_.prepareVoiceCodeNow(choir); }
    void setChoirVowel(ChoirVowel vowel) override { s_.writeChoirVowel(vowel); }
    void computeLFParams(float rd) override { s_.writeLFParams(rd); }
    void setSingersFormant(float freq, float q, float gainDB) override { s_.writeSingersFormant(freq, q, gainDB); }

private:
    EngineState& s_;
};

namespace {

// The choir and the voice synthesizer: notes through the choir's voices, parameters straight
// into the universal parameters the voice code reads.
class ChoirInstrument : public InstrumentFeature {
public:
    ChoirInstrument(EngineState& s, bool choir) : s_(s), choir_(choir) {}
    void activate() override
    {
        if (choir_) s_.forthActivateChoir();
        else s_.forthActivateVoice();
    }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.choirNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.choirNoteOff(note); }
    void allNotesOff() override { s_.choirAllNotesOff(); }
    bool setParam(int64_t index, float value) override
    {
        if (index < 0 || index > 511) return false;
        s_.setUniversalParam(index, value);
        return true;
    }

private:
    EngineState& s_;
    bool choir_;
};

} // namespace

void EngineState::installVocalFeature()
{
    features_.vocal.install(std::make_shared<VocalState>(*this));
    features_.installInstrument(Case::choir, std::make_shared<ChoirInstrument>(*this, true));
    features_.installInstrument(Case::voice, std::make_shared<ChoirInstrument>(*this, false));
}

} // namespace zv
