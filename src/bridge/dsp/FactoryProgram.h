#pragma once
// P-functions, stages and programs of the factory DSP code, and their serialisation into the
// 16 KiB factory parameter block.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zv {

// Raw value = P-number in the factory code catalogue; declaration order differs from P order.
// "NEON" names the 4-lane vector kernels, which are built for x86_64 (SSE) as well as Arm.
enum class PFunction : uint16_t {
    gain = 7,
    arithmetic = 1,
    waveshaper = 2,
    biquad = 3,
    delay = 4,
    oscillator = 5,
    envelope = 6,
    signalMultiply = 8,
    modRouter = 9,
    squarePulse = 10,
    triangle = 11,
    wavetable = 12,
    sine = 13,
    noise = 14,
    slewLimiter = 15,
    recurrence = 16,
    additive = 17,
    samplePlayer = 18,
    oscNEON = 19,
    biquadNEON = 20,
    envNEON = 21,
    gainNEON = 22,
    sineNEON = 23,
    phaseAccum = 24,
    sawShape = 25,
    squareShape = 26,
    triangleShape = 27,
    subMixNEON = 28,
    oscBNEON = 29,
    vuzuVedaOscNEON = 30,
    syncMasterOscNEON = 31,
    syncSlaveOscNEON = 32,
    noiseNEON = 33,
    waveFoldNEON = 34,
    ringModNEON = 35,
    glottalSourceNEON = 36,
    formantBankNEON = 37,
    vocalMixerNEON = 38,
};

namespace pfunction {
// Every case, in declaration order.
const std::array<PFunction, 38>& allCases();
// 1...38 give a case; anything else none.
std::optional<PFunction> fromRaw(int64_t raw);
inline uint16_t rawValue(PFunction f) { return static_cast<uint16_t>(f); }
bool isGenerator(PFunction f);
// The offset of the original binary; used only as the fallback number for serialisation when no
// catalogue is loaded (the host refuses to run code without one).
uint32_t builtinOffset(PFunction f);
// The catalogue record's code offset when the shared registry has one, else builtinOffset.
uint32_t binaryOffset(PFunction f);
// Catalogue name ("oscillator", "syncMasterOscNEON", ...).
const char* name(PFunction f);
} // namespace pfunction

struct FactoryStage {
    PFunction pFunc = PFunction::gain;
    std::array<float, 16> context{};
    bool writesToAux = false;

    FactoryStage() = default;
    FactoryStage(PFunction f, std::span<const float> values, bool writesToAux = false);
    FactoryStage(PFunction f, std::initializer_list<float> values, bool writesToAux = false);
    explicit FactoryStage(PFunction f, bool writesToAux = false);

    bool operator==(const FactoryStage&) const = default;

    // Stage builders, 48 kHz unless a rate is given.
    static FactoryStage gain(float g, bool writesToAux = false);
    static FactoryStage arithmetic(float scale, float offset, float mix);
    static FactoryStage waveshaper(float drive);
    static FactoryStage biquad(float b0, float b1, float b2, float a1, float a2);
    static FactoryStage lowpass(float cutoff, float sampleRate = 48000);
    static FactoryStage highpass(float cutoff, float q, float sampleRate = 48000);
    static FactoryStage bandpass(float center, float q, float sampleRate = 48000);
    static FactoryStage notch(float center, float q, float sampleRate = 48000);
    static FactoryStage delay(float delaySamples, float feedback, float mix);
    static FactoryStage oscillator(float freq, float amp, float sampleRate = 48000,
                                   bool writesToAux = false);
    static FactoryStage envelope(float attack, float decay, float sustain, float release,
                                 float gate);
    static FactoryStage signalMultiply(float depth, float center);
    static FactoryStage modRouter(uint32_t targetByteOffset, float depth, float center);
    static FactoryStage squarePulse(float freq, float amp, float width, float sampleRate = 48000,
                                    bool writesToAux = false);
    static FactoryStage triangle(float freq, float amp, float sampleRate = 48000,
                                 bool writesToAux = false);
    static FactoryStage noise(float amp, uint32_t seed, bool writesToAux = false);
    static FactoryStage slewLimiter(float rate);
    static FactoryStage recurrence(float c1, float amp, float y_n1, float y_n2,
                                   bool writesToAux = false);
    static FactoryStage recurrenceSine(float freq, float amp, float sampleRate = 48000,
                                       bool writesToAux = false);
    static FactoryStage recurrencePluck(float freq, float amp, float decay,
                                        float sampleRate = 48000, bool writesToAux = false);
    static FactoryStage additive(float freq, float amp, uint32_t harmonicsOffset,
                                 float sampleRate = 48000, bool writesToAux = false);
    static FactoryStage oscillatorNEON(std::span<const float> freqs, std::span<const float> amps,
                                       float sampleRate = 48000);
    static FactoryStage oscBNEON(std::span<const float> freqs, std::span<const float> amps,
                                 float sampleRate = 48000, bool writesToAux = false);
    static FactoryStage lowpassNEON(float cutoff, float q, float sampleRate = 48000);
    // The sync master is P31 (the wave-bend oscillator that exports its wraps), whatever a
    // caller's P-number for the role says.
    static FactoryStage syncMasterOscNEON(float sampleRate, float tableSize);
    static FactoryStage syncSlaveOscNEON(float sampleRate, float tableSize, float fmDepth);
    static FactoryStage noiseNEON(float amp, bool writesToAux = false);
    static FactoryStage vuzuVedaOscNEON(float sampleRate, float tableSize,
                                        bool writesToAux = false);
    static FactoryStage subMixNEON(float level);
    static FactoryStage envelopeNEON(float attack, float decay, float sustain, float release,
                                     float mode, uint32_t stateOffset, float sampleRate = 48000);
    static FactoryStage gainNEON(float g);
    static FactoryStage waveFoldNEON(float gain);
    static FactoryStage ringModNEON();
};

struct FactoryProgram {
    static constexpr std::size_t kMaxStages = 15;
    std::vector<FactoryStage> stages;

    FactoryProgram() = default;
    // Callers that assemble chains from user input check the count first; a program of more
    // than 15 stages keeps them but is refused by serialize (and so never activated).
    explicit FactoryProgram(std::vector<FactoryStage> s) : stages(std::move(s)) {}
    bool fitsBlock() const { return stages.size() <= kMaxStages; }
    // Fits the block and every stage's P-function has code in the loaded catalogue.
    bool isRunnable() const;

    bool operator==(const FactoryProgram&) const = default;

    // Writes count, stage words and contexts into a factory parameter block (16,384 bytes).
    // Refuses (returns false, writes nothing) when the program has more than 15 stages or a stage
    // whose P-function has no code in the loaded catalogue.
    bool serialize(uint8_t* block) const;
    // Same, against an explicit offset lookup (tests, playground); lookup returns none for a
    // function without code.
    bool serialize(uint8_t* block, std::optional<uint32_t> (*lookup)(PFunction)) const;

    // Note stage indices derived from the stage list (activation).
    int64_t oscillatorStageIndex() const;
    int64_t envelopeStageIndex() const;

    // Builders.
    static FactoryProgram basicSynth(float freq, float cutoff, float gain);
    static FactoryProgram trianglePad(float freq, float cutoff, float gain);
    static FactoryProgram detunedDuo(float freq, float cutoff, float gain);
    static FactoryProgram noiseBurst(float cutoff, float decay, float gain);
    static FactoryProgram sinePad(float freq, float gain);
    static FactoryProgram bellTone(float freq, float decay, float gain);
    static FactoryProgram tremoloPad(float freq, float lfoRate, float depth, float gain);
    static FactoryProgram subtractive(float cutoff, float resonance, float gain);
    static FactoryProgram distortion(float drive, float cutoff, float gain);
    static FactoryProgram drumKit(float gain);
    static FactoryProgram metronome(float gain);
    static FactoryProgram noe(float thetaFreq, float gammaFreq, float carrierFreq, float gain);
    static FactoryProgram gbp(float carrierFreq, float gammaFreq, float gain);
    static FactoryProgram hrs(float freq, float gain);
    static FactoryProgram binaural(float carrierFreq, float beatFreq, float gain);
    static FactoryProgram classicVoice(float gain);
    static FactoryProgram glottalSource(float gain);
    static FactoryProgram breathyVoice(float gain);
    static FactoryProgram robotVoice(float gain);
    static FactoryProgram nasalVoice(float gain);
    static FactoryProgram choirPad(float gain);
    static FactoryProgram vowelDrone(float gain);
    static FactoryProgram whisperVoice(float gain);
    static FactoryProgram fmVoice(float gain);
    static FactoryProgram growlVoice(float gain);
    static FactoryProgram feedbackResonance(float gain);
    static FactoryProgram selfSinging(float gain);
    static FactoryProgram chaosEngine(float gain);
    static FactoryProgram breathingMachine(float gain);
    static FactoryProgram polyphase(float gain);
    static FactoryProgram resonanceRatio(float gain);
    static FactoryProgram standingWave(float gain);
    static FactoryProgram teslaCoil(float gain);
    static FactoryProgram sculptorFull(std::span<const float> params, int64_t oscShape);
    static FactoryProgram fiberSimplified(std::span<const float> params);
    // Cutoff in Hz of the fiber's one-pole coefficient c (0.001...0.999): -ln(1 - c) * 48000 / 2pi,
    // held within 20 Hz...0.49 * 48000 so the low-pass stays stable at every setting.
    static float fiberCutoff(float c);
    // Block byte of the sixteen harmonic amplitudes that the additive instruments (sculptor,
    // partials) write and their additive stage reads: float 240, the last stage's context.
    static constexpr uint32_t kHarmonicTableByte = 960;
    static FactoryProgram vintagePolyNoSync(float noiseLevel, float gain);
    // The vintage poly with oscillator sync: P31 master, P32 slave at the FM depth (times in
    // seconds, envelope state at block byte 576).
    static FactoryProgram vintagePoly(float cutoff, float attack, float decay, float sustain, float release,
                                      float fmDepth, float noiseLevel, float gain);
    // The chorus: two wave-bend oscillators, oscillator B at 0.4, a sine sub at 0.2, low-pass,
    // envelope (times in seconds) and gain.
    static FactoryProgram chorusNEON(float cutoff, float attack, float decay, float sustain, float release,
                                     float gain);
    // The wave-bend synth programs: the table oscillator (stage 0), an optional layer, the
    // low-pass at Q 0.707, the four-lane envelope and the gain (times in seconds).
    static FactoryProgram vuzuvedaSynthRingMod(float noiseAmp, float cutoff, float attack, float decay,
                                               float sustain, float release, float gain);
    static FactoryProgram vuzuvedaSynthFolded(float foldGain, float cutoff, float attack, float decay,
                                              float sustain, float release, float gain);
    static FactoryProgram vuzuvedaSynthWithSub(float cutoff, float subLevel, float attack, float decay,
                                               float sustain, float release, float gain);
    static FactoryProgram vuzuvedaSynth(float cutoff, float attack, float decay, float sustain,
                                        float release, float gain);
    // The controller instrument: four lanes of P19 -> P20 -> P21 -> P22, all lanes silent.
    static FactoryProgram controllerEngine(float cutoff, float attack, float decay, float sustain,
                                           float release, float gain);
    // The mono synth: oscillators A and B, a multiply, the recurrence sine C, a multiply, the
    // low-pass, the envelope and the gain (0 until the parameters are synced).
    static FactoryProgram monoSynth(float cutoff, float attack, float decay, float sustain,
                                    float release, float gain);

    // The arpeggiators' voice, seven stages whose contexts the arpeggiators address by byte:
    // oscillator (shape 0 saw, 1 sine recurrence, 2 triangle, 3 square; any other value saw),
    // waveshaper, low-pass, envelope (times in ms), breath LFO on the aux bus, level multiply
    // by the breath, gain. The breath swings the level between 1 - depth and 1.
    static FactoryProgram arp(int64_t shape, float saturation, float cutoff, float attackMs,
                              float decayMs, float sustain, float releaseMs, float breatheRate,
                              float breatheDepth, float gain);
    // The Euclidean arpeggiator's voice: saw, ring modulator (a recurrence sine on the aux bus and
    // its mix), the arpeggiators' envelope, band-pass, saturation and gain, each at the byte the
    // Euclidean setters write.
    static FactoryProgram euclideanArp(float modFreq, float modDepth, float center, float q,
                                       float saturation, float gain);
    // The breath LFO's rate when a program is built with none: a slow breath. A recurrence
    // cannot hold such a rate in single precision, so the breath is a triangle.
    static constexpr float kDefaultBreathRate = 0.25f;
};

} // namespace zv
