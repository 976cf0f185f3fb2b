// EngineState: the synth maker's custom chains. A chain of up to 15 P-function stages is edited by
// numbered commands (the synth maker editor and the control link), runs as the custom factory
// program, and gets its note control from the stages it holds.
#include <bit>
#include <random>

#include "bridge/control/ForthParamBridge.h"
#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;
using P = PFunction;

namespace {

constexpr float kSr = 48000.0f;
constexpr float kRecurrenceC1 = 1.9966836f; // 2 cos(2 pi 440 / 48000)
constexpr float kRecurrenceS = -0.0575640f; // -sin(2 pi 440 / 48000)

bool isSelfRunningSource(P f) { return f == P::recurrence || f == P::sineNEON || f == P::additive; }

bool isOscillatorCandidate(P f)
{
    switch (f) {
    case P::oscillator: case P::oscNEON: case P::squarePulse: case P::triangle: case P::recurrence:
    case P::sineNEON: case P::additive: case P::phaseAccum:
        return true;
    default:
        return false;
    }
}

// One engine-wide generator for the synth maker's random and mutated chains.
std::mt19937& randomSource()
{
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(randomSource()); }
int uniformInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(randomSource()); }

// Factory float of context j of stage s (16 floats of header, 16 per stage).
int64_t stageFloat(int64_t s, int64_t j) { return 16 + 16 * s + j; }

// The custom mode's notes: the factory queue sets pitch and gate, the chain's sources get their
// amplitude from the velocity; all-notes-off silences them.
class CustomChainFeature final : public InstrumentFeature {
public:
    explicit CustomChainFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.rebuildAndActivateChain(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override
    {
        s_.factoryNoteOn(note, velocity);
        const float v = static_cast<float>(velocity) / 127.0f;
        s_.restoreCustomChainOscillators(v);
        // A four-lane test oscillator (the playground's) gets no pitch from the note queue: its
        // first lane plays the note as a saw of the velocity's amplitude.
        if (!s_.factoryActive || !s_.hasDSPHost()) return;
        const auto& stages = s_.instrumentMode.program().stages;
        for (std::size_t k = 0; k < stages.size() && k < FactoryProgram::kMaxStages; ++k) {
            if (stages[k].pFunc != P::oscNEON) continue;
            const int64_t s = static_cast<int64_t>(k);
            DSPHost& h = s_.dspHost();
            h.writeExtParamFloat(4 * stageFloat(s, 0), noteHz(static_cast<double>(note) - 69.0));
            h.writeExtParamFloat(4 * stageFloat(s, 4), v);
            h.writeExtParamFloat(4 * stageFloat(s, 8), 1.0f / kSr);
            h.writeExtParamFloat(4 * stageFloat(s, 12), -v / 2);
        }
    }
    void noteOff(uint8_t note) override { s_.factoryNoteOff(note); }
    void allNotesOff() override { s_.silenceCustomChainOscillators(); }
    bool setParam(int64_t, float) override { return false; }

private:
    EngineState& s_;
};

class SynthMakerChains final : public zv::SynthMakerFeature {
public:
    explicit SynthMakerChains(EngineState& s) : s_(s) {}
    void activateCustom(const FactoryProgram& program) override;
    void handleCommand(uint8_t type, uint8_t arg) override;

private:
    void rebuildWith(std::vector<FactoryStage> chain, int64_t selected)
    {
        s_.dezavOroraChain = std::move(chain);
        s_.dezavOroraSelectedStage = selected;
        s_.rebuildAndActivateChain();
    }
    EngineState& s_;
};

void SynthMakerChains::activateCustom(const FactoryProgram& program)
{
    // Switching between two custom programs keeps the mode: its program is replaced in place.
    if (s_.instrumentMode.kind == Case::custom) s_.instrumentMode = InstrumentMode(Case::custom, program);
    else s_.setInstrumentMode(InstrumentMode(Case::custom, program));
    if (s_.factoryActive) s_.switchFactoryProgram(program);
    else {
        s_.activateFactory(program);
        if (!s_.factoryActive) {
            log::line("[DezavOrora] factory activation FAILED");
            return;
        }
    }
    // An additive stage reads sixteen harmonic amplitudes from the block; where they lie past the
    // program's own stages they would be whatever the last program left: a saw's spectrum.
    for (const FactoryStage& st : program.stages) {
        if (st.pFunc != P::additive) continue;
        const uint32_t off = std::bit_cast<uint32_t>(st.context[3]);
        if (off % 4 != 0 || off < 64 + 64 * program.stages.size() || off + 64 > 64 + 64 * FactoryProgram::kMaxStages)
            continue;
        for (int64_t h = 0; h < 16; ++h)
            s_.dspHost().writeExtParamFloat(off + 4 * h, 1.0f / static_cast<float>(h + 1));
    }
    int64_t osc = -1, env = -1;
    const bool selfRunning = std::any_of(program.stages.begin(), program.stages.end(),
                                         [](const FactoryStage& st) { return isSelfRunningSource(st.pFunc); });
    for (std::size_t k = 0; k < program.stages.size(); ++k) {
        const P f = program.stages[k].pFunc;
        if (!selfRunning && osc < 0 && isOscillatorCandidate(f)) osc = static_cast<int64_t>(k);
        if (env < 0 && (f == P::envelope || f == P::envNEON)) env = static_cast<int64_t>(k);
    }
    s_.dspHost().initFactoryMIDI(osc, env < 0 ? 14 : env);
    log::line("[DezavOrora] Activated " + std::to_string(program.stages.size()) + "-stage program osc=" +
               std::to_string(osc) + " env=" + std::to_string(env));
}

void SynthMakerChains::handleCommand(uint8_t type, uint8_t arg)
{
    std::vector<FactoryStage> chain = s_.dezavOroraChain.get();
    const int64_t count = static_cast<int64_t>(chain.size());
    const int64_t i = arg;
    switch (type) {
    case 10: {
        const std::optional<PFunction> f = pfunction::fromRaw(arg);
        if (!f) {
            log::line("[DezavOrora] Invalid PFunction rawValue: " + std::to_string(arg));
            return;
        }
        if (count >= static_cast<int64_t>(FactoryProgram::kMaxStages)) {
            log::line("[DezavOrora] Chain full (" + std::to_string(FactoryProgram::kMaxStages) + " stages max)");
            return;
        }
        chain.push_back(EngineState::defaultStage(*f));
        rebuildWith(std::move(chain), count);
        return;
    }
    case 11: {
        if (i >= count) return;
        chain.erase(chain.begin() + i);
        const int64_t sel = std::max<int64_t>(0, std::min(s_.dezavOroraSelectedStage.get(), count - 2));
        rebuildWith(std::move(chain), sel);
        return;
    }
    case 12:
        if (i >= count) return;
        chain[static_cast<std::size_t>(i)].writesToAux = !chain[static_cast<std::size_t>(i)].writesToAux;
        rebuildWith(std::move(chain), s_.dezavOroraSelectedStage.get());
        return;
    case 13: rebuildWith(EngineState::dezavOroraPreset(arg), 0); return;
    case 14:
        if (i < 1 || i >= count) return;
        std::swap(chain[static_cast<std::size_t>(i)], chain[static_cast<std::size_t>(i - 1)]);
        rebuildWith(std::move(chain), i - 1);
        return;
    case 15:
        if (i >= count - 1) return;
        std::swap(chain[static_cast<std::size_t>(i)], chain[static_cast<std::size_t>(i + 1)]);
        rebuildWith(std::move(chain), i + 1);
        return;
    default: return;
    }
}

} // namespace

std::shared_ptr<InstrumentFeature> makeCustomChainFeature(EngineState& s)
{
    return std::make_shared<CustomChainFeature>(s);
}

std::shared_ptr<zv::SynthMakerFeature> makeSynthMakerFeature(EngineState& s)
{
    return std::make_shared<SynthMakerChains>(s);
}

FactoryStage EngineState::defaultStage(PFunction f)
{
    switch (f) {
    case P::arithmetic: return FactoryStage(f, {1.0f, 0.0f, 1.0f});
    case P::waveshaper: return FactoryStage(f, {2.0f, 15.0f, 6.0f});
    case P::biquad: return FactoryStage::lowpass(1000.0f, kSr);
    case P::delay: return FactoryStage(f, {4800.0f, 0.3f, 0.3f, 0.0f});
    case P::oscillator: return FactoryStage(f, {440.0f, 0.0f, 1.0f / kSr, -0.0f, 0.0f});
    case P::envelope: return FactoryStage(f, {1.0f / 480, 1.0f / 4800, 0.7f, 1.0f / 14400, 1.0f, 0.0f, 0.0f});
    case P::gain: return FactoryStage(f, {0.5f});
    case P::signalMultiply: return FactoryStage(f, {1.0f, 0.0f});
    case P::modRouter: return FactoryStage::modRouter(64, 1.0f, 0.0f);
    case P::squarePulse: return FactoryStage(f, {440.0f, 0.0f, 1.0f / kSr, 0.5f, 0.0f});
    case P::triangle: return FactoryStage(f, {440.0f, -0.0f, 1.0f / kSr, 0.0f, 0.0f});
    case P::wavetable: return FactoryStage(f, {440.0f, 1.0f, 1.0f / kSr, 1024.0f, 0.0f, 0.0f});
    case P::noise: return FactoryStage(f, {0.0f, 1.0f / 2147483648.0f, std::bit_cast<float>(0xDEADBEEFu)});
    case P::slewLimiter: return FactoryStage(f, {0.001f, 0.0f});
    case P::recurrence: return FactoryStage(f, {kRecurrenceC1, 0.0f, 0.0f, kRecurrenceS});
    case P::additive: return FactoryStage(f, {440.0f / kSr, 0.0f, 0.0f, std::bit_cast<float>(896u)});
    case P::samplePlayer: return FactoryStage(f, {1.0f, 0.8f, 1.0f, 0.0f, 48000.0f, 0.0f, 0.0f, 1.0f});
    case P::oscNEON: {
        const float zeros[4] = {};
        return FactoryStage::oscillatorNEON(zeros, zeros, kSr);
    }
    case P::biquadNEON: return FactoryStage::lowpassNEON(5000.0f, 0.707f, kSr);
    case P::envNEON: return FactoryStage(f, {1.0f / 480, 1.0f / 4800, 0.7f, 1.0f / 14400});
    case P::gainNEON: return FactoryStage(f, {0.5f});
    case P::phaseAccum: return FactoryStage(f, {440.0f, 1.0f / kSr, 0.0f});
    case P::sawShape: return FactoryStage(f, {1.0f, -0.5f});
    case P::squareShape: return FactoryStage(f, {0.5f, 0.5f});
    case P::triangleShape: return FactoryStage(f, {-1.0f, 0.5f});
    default: return FactoryStage(f);
    }
}

std::vector<FactoryStage> EngineState::dezavOroraPreset(int64_t index)
{
    using FP = FactoryProgram;
    auto env = [](float a, float d, float s, float r) { return FactoryStage(P::envelope, {a, d, s, r, 1.0f, 0.0f, 0.0f}); };
    switch (index) {
    case 1:
        return {FactoryStage::recurrence(kRecurrenceC1, 1.0f, 0.0f, kRecurrenceS, true),
                FactoryStage::recurrence(kRecurrenceC1, 0.5f, 0.0f, kRecurrenceS),
                FactoryStage::signalMultiply(2.0f, 1.0f),
                env(1.0f / 480, 1.0f / 48, 0.8f, 1.0f / 48),
                FactoryStage::lowpass(8000.0f, kSr),
                FactoryStage::gain(0.5f)};
    case 2:
        return {FactoryStage(P::squarePulse, {440.0f, 0.6f, 1.0f / kSr, 0.5f, 0.0f}),
                env(1.0f / 480, 1.0f / 4800, 0.7f, 1.0f / 9600), FactoryStage::lowpass(6000.0f, kSr),
                FactoryStage::gain(0.5f)};
    case 3: return FP::trianglePad(440, 3000, 0.6f).stages;
    case 4: return FP::detunedDuo(440, 5000, 0.5f).stages;
    case 5: return FP::noiseBurst(8000, 0.05f, 0.6f).stages;
    case 6: return FP::sinePad(440, 0.6f).stages;
    case 7:
        return {FactoryStage::recurrence(1.9965837f, 0.9f, 0.0f, kRecurrenceS), FactoryStage::lowpass(4000.0f, kSr),
                FactoryStage::gain(0.6f)};
    case 8: return FP::bellTone(880, 0.9998f, 0.5f).stages;
    case 9: return FP::tremoloPad(440, 5, 0.5f, 0.8f).stages;
    case 10: return FP::subtractive(800, 0.9f, 0.5f).stages;
    case 11: return FP::distortion(2, 8000, 0.7f).stages;
    case 12: return {FactoryStage::delay(12000.0f, 0.3f, 0.5f), FactoryStage::gain(0.8f)};
    case 13: return FP::classicVoice(0.5f).stages;
    case 14: return FP::breathyVoice(0.4f).stages;
    case 15: return FP::robotVoice(0.3f).stages;
    case 16: return FP::nasalVoice(0.4f).stages;
    case 17: return FP::choirPad(0.5f).stages;
    case 18: return FP::vowelDrone(0.3f).stages;
    case 19: return FP::whisperVoice(0.35f).stages;
    case 20: return FP::fmVoice(0.4f).stages;
    case 21: return FP::growlVoice(0.35f).stages;
    case 22: return FP::glottalSource(0.6f).stages;
    case 23: return FP::feedbackResonance(0.3f).stages;
    case 24: return FP::selfSinging(0.35f).stages;
    case 25: return FP::chaosEngine(0.2f).stages;
    case 26: return FP::breathingMachine(0.3f).stages;
    case 27: return FP::polyphase(0.25f).stages;
    case 28: return FP::resonanceRatio(0.3f).stages;
    case 29: return FP::standingWave(0.35f).stages;
    case 30: return FP::teslaCoil(0.2f).stages;
    default: return FP::basicSynth(440, 5000, 0.5f).stages;
    }
}

std::vector<FactoryStage> EngineState::mutateChain(const std::vector<FactoryStage>& chain, float intensity)
{
    const float k = std::isfinite(intensity) ? std::max(intensity, 0.0f) : 0.0f;
    std::vector<FactoryStage> out = chain;
    for (FactoryStage& st : out)
        for (float& c : st.context) {
            if (c == 0.0f || !std::isfinite(c)) continue;
            const float d = std::abs(c) * k;
            if (d > 0.0f) c += uniform(-d, d);
        }
    return out;
}

std::vector<FactoryStage> EngineState::randomChain()
{
    std::vector<FactoryStage> chain;
    static constexpr P sources[] = {P::oscillator, P::squarePulse, P::triangle, P::recurrence, P::noise, P::additive};
    chain.push_back(defaultStage(sources[uniformInt(0, 5)]));

    std::vector<P> pool = {P::biquad, P::waveshaper, P::delay, P::signalMultiply, P::slewLimiter, P::arithmetic};
    const int processors = uniformInt(1, 3);
    for (int n = 0; n < processors; ++n) {
        const auto pick = pool.begin() + uniformInt(0, static_cast<int>(pool.size()) - 1);
        const P f = *pick;
        pool.erase(pick);
        switch (f) {
        case P::arithmetic:
            chain.push_back(FactoryStage::arithmetic(uniform(0.3f, 2.0f), uniform(-0.3f, 0.3f), uniform(0.5f, 1.0f)));
            break;
        case P::waveshaper: chain.push_back(FactoryStage(f, {uniform(1.2f, 8.0f), 15.0f, 6.0f})); break;
        case P::biquad: {
            const float cutoff = uniform(200.0f, 8000.0f), q = uniform(0.5f, 12.0f);
            chain.push_back(uniformInt(0, 1) == 0 ? FactoryStage::bandpass(cutoff, q, kSr)
                                                  : FactoryStage::lowpass(cutoff, kSr));
            break;
        }
        case P::delay:
            chain.push_back(FactoryStage::delay(uniform(480.0f, 24000.0f), uniform(0.1f, 0.85f), uniform(0.2f, 0.7f)));
            break;
        case P::signalMultiply: chain.push_back(FactoryStage::signalMultiply(uniform(0.2f, 1.5f), uniform(0.3f, 1.0f))); break;
        default: chain.push_back(FactoryStage::slewLimiter(uniform(0.0001f, 0.01f))); break;
        }
    }
    if (uniformInt(0, 1) == 1 && uniformInt(0, 1) == 1) {
        chain.push_back(FactoryStage::gain(1.0f, true));
        const int t = uniformInt(0, static_cast<int>(chain.size()) - 2);
        chain.push_back(FactoryStage::modRouter(static_cast<uint32_t>(64 + 64 * t), uniform(0.1f, 0.5f),
                                                chain[static_cast<std::size_t>(t)].context[0]));
    }
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(randomSource()) < 0.8f) {
        const float a = uniform(0.005f, 0.5f), d = uniform(0.05f, 0.5f), s = uniform(0.2f, 0.9f),
                    r = uniform(0.1f, 1.5f);
        chain.push_back(FactoryStage(P::envelope, {1.0f / (a * kSr), 1.0f / (d * kSr), s, 1.0f / (r * kSr), 1.0f, 0.0f, 0.0f}));
    }
    chain.push_back(FactoryStage::gain(uniform(0.15f, 0.5f)));
    return chain;
}

void EngineState::rebuildAndActivateChain()
{
    const std::vector<FactoryStage>& chain = dezavOroraChain.get();
    if (!chain.empty()) {
        std::vector<FactoryStage> stages = chain;
        if (stages.size() > FactoryProgram::kMaxStages) stages.resize(FactoryProgram::kMaxStages);
        activateCustom(FactoryProgram(std::move(stages)));
    } else if (instrumentMode.kind == Case::custom) {
        deactivateCurrent();
        instrumentMode = InstrumentMode();
        forthInstrument = ForthInstrument::none;
    }
    if (forthParamBridge)
        forthParamBridge->writeDezavOroraChain(dezavOroraChain.get(), static_cast<int>(dezavOroraSelectedStage.get()));
}

namespace {

// The amplitude slots of a chain's sources: (context, factor of the velocity) pairs.
template <class Write>
void forEachAmplitude(const std::vector<FactoryStage>& stages, float v, Write write)
{
    for (std::size_t s = 0; s < stages.size() && s < FactoryProgram::kMaxStages; ++s) {
        const int64_t k = static_cast<int64_t>(s);
        switch (stages[s].pFunc) {
        case P::gain: case P::noise: write(k, 0, v / 2); break;
        case P::squarePulse: case P::recurrence: case P::additive: write(k, 1, v / 2); break;
        case P::oscillator: write(k, 1, v); write(k, 3, -v / 2); break;
        case P::triangle: write(k, 1, -v); write(k, 3, v / 2); break;
        default: break;
        }
    }
}

} // namespace

namespace {

// The stages that run: the custom program when one plays (a playground program is not the
// chain, and its stages must not get the chain's amplitude writes), else the chain.
const std::vector<FactoryStage>& runningCustomStages(const EngineState& s)
{
    const auto& running = s.instrumentMode.program().stages;
    return s.instrumentMode.kind == Case::custom && !running.empty() ? running : s.dezavOroraChain.get();
}

} // namespace

void EngineState::restoreCustomChainOscillators(float velocity)
{
    if (!hasDSPHost()) return;
    const float v = std::isfinite(velocity) ? std::clamp(velocity, 0.0f, 1.0f) : 0.0f;
    DSPHost& h = dspHost();
    forEachAmplitude(runningCustomStages(*this), v,
                     [&](int64_t s, int64_t j, float x) { h.writeExtParamFloat(4 * stageFloat(s, j), x); });
}

void EngineState::silenceCustomChainOscillators()
{
    if (!hasDSPHost()) return;
    DSPHost& h = dspHost();
    forEachAmplitude(runningCustomStages(*this), 0.0f,
                     [&](int64_t s, int64_t j, float) { h.writeExtParamFloat(4 * stageFloat(s, j), 0.0f); });
}

void EngineState::writeCustomStageParam(int64_t stageIndex, int64_t contextIndex, float value)
{
    if (stageIndex < 0 || stageIndex >= static_cast<int64_t>(FactoryProgram::kMaxStages) || contextIndex < 0 ||
        contextIndex > 15)
        return;
    if (hasDSPHost()) dspHost().writeExtParamFloat(4 * stageFloat(stageIndex, contextIndex), value);
    if (stageIndex < static_cast<int64_t>(dezavOroraChain.get().size()))
        dezavOroraChain.modify([&](auto& chain) {
            chain[static_cast<std::size_t>(stageIndex)].context[static_cast<std::size_t>(contextIndex)] = value;
        });
}

void EngineState::updateCustomBiquad(int64_t stageIndex, float cutoff, float resonance)
{
    const float f = std::isfinite(cutoff) ? std::clamp(cutoff, 20.0f, 23520.0f) : 20.0f;
    const float w = f * kTwoPi / 48000.0f;
    const float alpha = std::sin(w) / (resonance >= 0.1f ? 2.0f * resonance : 0.2f);
    const float a0 = 1.0f + alpha, c = std::cos(w);
    const float coeffs[5] = {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
    for (int64_t j = 0; j < 5; ++j) writeCustomStageParam(stageIndex, j, coeffs[j]);
}

} // namespace zv
