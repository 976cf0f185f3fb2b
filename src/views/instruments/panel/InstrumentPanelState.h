#pragma once
// The settings behind one instrument editor, in user units (seconds, hertz, decibels,
// semitones, levels). Controls write its fields and then announce(); the change observers
// (InstrumentPanelObservers) run the sync operations, which convert what changed into engine
// units and push it into EngineState. Each editor owns its own instance; nothing of it is saved.
// Plain C++ apart from the weak engine reference, so it is tested without widgets.
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/ListenerList.h"
#include "views/instruments/panel/RiroDurevPreset.h"

namespace zv {

class EngineState;

// The panel's enumerations: their cases in order and the raw values the pickers show.
namespace panelenum {
template <class E>
struct Names; // specialised below: static constexpr std::array<const char*, N> raw

template <class E>
constexpr std::size_t count() { return Names<E>::raw.size(); }
template <class E>
const char* rawValue(E e) { return Names<E>::raw[static_cast<std::size_t>(e)]; }
// The case whose raw value matches exactly (case-sensitive), or nothing.
template <class E>
std::optional<E> fromRaw(std::string_view s)
{
    for (std::size_t i = 0; i < count<E>(); ++i)
        if (s == Names<E>::raw[i]) return static_cast<E>(i);
    return std::nullopt;
}
template <class E>
std::vector<E> allCases()
{
    std::vector<E> v;
    for (std::size_t i = 0; i < count<E>(); ++i) v.push_back(static_cast<E>(i));
    return v;
}
template <class E>
std::vector<std::string> rawValues()
{
    return {Names<E>::raw.begin(), Names<E>::raw.end()};
}
} // namespace panelenum

class InstrumentPanelState {
public:
    enum class EngineMode { wavetable, sampler, arcade, ai, modular };
    enum class WaveformShape { sine, saw, square, triangle };
    enum class OscShape { sine, sawtooth, square, triangle };
    enum class SubShape { sine, square };
    enum class ModMode { none, fm, rm, am };
    enum class FilterType { lowpass, highpass, bandpass, notch };
    enum class LFOShape { sine, triangle, square, saw, random };
    enum class LFODest { pitch, filter, amplitude, pan, pwm };
    enum class FXTab { morpher, comp, delay, reverb, pitch };
    enum class ArpMode { up, down, upDown, outsideIn, random, asPlayed, circle, euclidean, chord };
    enum class ArpRate { r1_1, r1_2, r1_4, r1_8, r1_16, r1_32, r1_4T, r1_8T, r1_16T, r1_4D, r1_8D };
    enum class ArcadePlayMode { loop, oneshot, granular, slice };
    enum class StemMode { vocals, drums, bass, other };
    enum class FuncMode { ad, asr, cycle };

    // The one-character mark beside each mode in the engine selector.
    static const char* icon(EngineMode m);

    // Index mappings: the numbers the engine operations take.
    static uint32_t engineModeToIndex(EngineMode m);
    static uint32_t shapeToIndex(WaveformShape s);
    static uint32_t arpModeToIndex(ArpMode m);
    static uint32_t arpRateToIndex(ArpRate r);
    static uint32_t arcadePlayModeToIndex(ArcadePlayMode m);
    static uint32_t filterTypeToIndex(FilterType t);

    // The application's engine state, assigned by the owning editor each time it is shown.
    QPointer<EngineState> engineState;

    std::string instrumentName = "Init Patch";
    EngineMode engineMode = EngineMode::wavetable;
    WaveformShape oscShape = WaveformShape::sine;
    float oscAMorph = 3.0f, oscALevel = 0.8f, oscASemitone = 0, oscAFineCents = 0, phaseOffset = 0;
    bool oscBEnabled = true;
    OscShape oscBShape = OscShape::sine;
    float oscBMorph = 3.0f, oscBLevel = 0.3f, oscBSemitone = 7.0f;
    ModMode oscModMode = ModMode::none;
    float oscModDepth = 0.5f;
    int64_t unisonVoices = 1;
    float unisonDetune = 10, unisonWidth = 0.5f;
    bool subEnabled = false;
    SubShape subShape = SubShape::sine;
    int64_t subOctave = -1;
    float subLevel = 0.5f;
    bool noiseEnabled = false;
    float noiseLevel = 0.2f, noiseColor = 0.5f;
    float sampleStart = 0, sampleEnd = 1.0f;
    bool sampleLoop = false, sampleReverse = false, granularEnabled = false;
    float granularPosition = 0, granularGrainSize = 0.1f, granularDensity = 0.5f, granularScatter = 0;
    ArcadePlayMode arcadePlayMode = ArcadePlayMode::loop;
    std::string arcadeSampleName;
    bool arcadeSampleLoaded = false;
    float arcadeSampleBeats = 4, arcadeRootNote = 60;
    bool arcadeReverse = false;
    float arcadeGain = 1.0f, arcadeVintage = 0, arcadeLoopStart = 0, arcadeLoopEnd = 1.0f, arcadeSliceCount = 8;
    float arcadeGrainSize = 100, arcadeGrainDensity = 10, arcadeGrainPosition = 0, arcadeGrainPositionRandom = 0,
          arcadeGrainPitch = 1.0f, arcadeGrainPitchRandom = 0;
    StemMode aiStemMode = StemMode::vocals;
    bool aiPitchCorrect = false;
    float aiPitchSpeed = 0.5f, aiFormantShift = 0;
    float modWavefold = 0, modRingMod = 0, modLpgDecay = 0.5f;
    FuncMode modFuncMode = FuncMode::ad;
    float modFuncRate = 2.0f;
    FilterType filterType = FilterType::lowpass;
    float filterCutoff = 0.45f, filterResonance = 0.35f, filterEnvAmount = 0.3f;
    float ampAttack = 0.005f, ampDecay = 0.3f, ampSustain = 0.6f, ampRelease = 0.3f;
    float filterAttack = 0.01f, filterDecay = 0.3f, filterSustain = 0.4f, filterRelease = 0.5f;
    float lfoRate = 5.0f, lfoDepth = 0.15f;
    LFOShape lfoShape = LFOShape::sine;
    LFODest lfoDest = LFODest::filter;
    FXTab fxTab = FXTab::reverb;
    bool reverbEnabled = true;
    float reverbSize = 0.5f, reverbDamping = 0.5f, reverbMix = 0.2f, reverbPreDelay = 0.02f, reverbWidth = 1.0f;
    bool delayEnabled = false;
    float delayTime = 0.25f, delayFeedback = 0.3f, delayMix = 0.2f;
    bool delaySync = true, delayPingPong = false;
    bool compEnabled = false;
    float compThreshold = -18, compRatio = 4.0f, compAttack = 10, compRelease = 100, compMakeup = 0;
    bool morpherEnabled = false;
    float morpherAmount = 0, morpherRate = 1.0f, morpherDepth = 0.5f, morpherFormant = 0;
    bool pitchShiftEnabled = false;
    float pitchShiftSemitones = 0, pitchShiftGrainSize = 512, pitchShiftMix = 0.5f;
    float choirDetune = 7.0f, choirDrive = 1.0f, choirGain = 0.4f;
    bool arpEnabled = false;
    ArpMode arpMode = ArpMode::up;
    ArpRate arpRate = ArpRate::r1_8;
    int64_t arpOctaves = 2;
    float arpSwing = 0, arpGate = 0.5f, arpTempo = 120;
    bool arpLatch = false;
    int64_t polyphony = 8;
    float glideTime = 0, velSensitivity = 0.3f, keyTracking = 0.5f, pitchBendRange = 2.0f, masterPan = 0;
    bool oscSync = false;
    float analogDrift = 0, pulseWidth = 0.5f;
    std::vector<float> vuzuVedaPoints = std::vector<float>(128, 0.0f);
    float lfo2Rate = 0.5f, lfo2Depth = 0;
    LFOShape lfo2Shape = LFOShape::sine;
    LFODest lfo2Dest = LFODest::amplitude;
    float filterDrive = 0;
    int64_t filterSlope = 2;
    int64_t presetIndex = 0;
    std::string presetCategory = "All";

    // ---- announcing changes -----------------------------------------------------------------
    // Every write is followed by announce(), also when the value did not change; listeners
    // compare for themselves. A listener is called on the main thread, in subscription order.
    int subscribe(std::function<void()> listener) { return listeners_.subscribe(std::move(listener)); }
    void unsubscribe(int id) { listeners_.unsubscribe(id); }
    void announce() { listeners_.announce(); }

    // ---- sync operations (InstrumentPanelStateSync.cpp) -------------------------------------
    void syncShape();
    void syncPatch();
    void syncArp();
    void syncArpMode();
    void syncArpOctaves();
    void syncArpEnabled();
    void syncArpRate();
    void syncEngineMode();
    void syncOscB();
    void syncSub();
    void syncLFO();
    void syncLFOShape();
    void syncFilterEnv();
    void syncGlide();
    void syncOscAMorph();
    void syncOscASemitone();
    void syncOscAFineCents();
    void syncOscBEnabled();
    void syncSubEnabled();
    void syncUnisonDetune();
    void syncPolyphony();
    void syncFilterEnvAmount();
    void syncFilterCutoffRiroDurev();
    void syncFilterResonanceRiroDurev();
    void syncOscALevelRiroDurev();
    void syncFxChain();
    void syncArcadeParams();
    void syncArcadeGranular();
    // Everything the engine can take for the current engine mode, at once: run when the mode
    // becomes active, so that changes made under another mode are heard.
    void syncAllForMode();

    // ---- presets (InstrumentPanelStatePresets.cpp) -----------------------------------------
    static const std::vector<RiroDurevPreset>& presets() { return RiroDurevPreset::factory(); }
    std::vector<RiroDurevPreset> filteredPresets() const;
    void selectPreset(const RiroDurevPreset& preset);
    void nextPreset();
    void prevPreset();

private:
    void syncUIFromPreset(const RiroDurevPreset& preset);
    void applyPreset(const RiroDurevPreset& preset);

    ListenerList listeners_;
};

namespace panelenum {
using S = InstrumentPanelState;
template <> struct Names<S::EngineMode> { static constexpr std::array<const char*, 5> raw{"Wavetable", "Sampler", "Reradi", "AI", "Modular"}; };
template <> struct Names<S::WaveformShape> { static constexpr std::array<const char*, 4> raw{"Sine", "Saw", "Square", "Triangle"}; };
template <> struct Names<S::OscShape> { static constexpr std::array<const char*, 4> raw{"Sine", "Sawtooth", "Square", "Triangle"}; };
template <> struct Names<S::SubShape> { static constexpr std::array<const char*, 2> raw{"Sine", "Square"}; };
template <> struct Names<S::ModMode> { static constexpr std::array<const char*, 4> raw{"None", "FM", "RM", "AM"}; };
template <> struct Names<S::FilterType> { static constexpr std::array<const char*, 4> raw{"LP", "HP", "BP", "Notch"}; };
template <> struct Names<S::LFOShape> { static constexpr std::array<const char*, 5> raw{"Sine", "Tri", "Square", "Saw", "S&H"}; };
template <> struct Names<S::LFODest> { static constexpr std::array<const char*, 5> raw{"Pitch", "Filter", "Amp", "Pan", "PWM"}; };
template <> struct Names<S::FXTab> { static constexpr std::array<const char*, 5> raw{"Morph", "Comp", "Delay", "Reverb", "Pitch"}; };
template <> struct Names<S::ArpMode> { static constexpr std::array<const char*, 9> raw{"Up", "Down", "Up/Down", "Outside In", "Random", "As Played", "Circle", "Euclidean", "Chord"}; };
template <> struct Names<S::ArpRate> { static constexpr std::array<const char*, 11> raw{"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T", "1/4D", "1/8D"}; };
template <> struct Names<S::ArcadePlayMode> { static constexpr std::array<const char*, 4> raw{"Loop", "Oneshot", "Granular", "Slice"}; };
template <> struct Names<S::StemMode> { static constexpr std::array<const char*, 4> raw{"Vocals", "Drums", "Bass", "Other"}; };
template <> struct Names<S::FuncMode> { static constexpr std::array<const char*, 3> raw{"AD", "ASR", "Cycle"}; };
} // namespace panelenum

} // namespace zv
