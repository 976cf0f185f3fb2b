#pragma once
// Small value types and enumerations shared by EngineState and the views around it. All are
// plain values; JSON forms use the field names as keys and round-trip exactly.
#include <QDateTime>
#include <QUuid>
#include <array>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/project/SharedRecords.h"

namespace zv {

// Engine types the state names without needing their definitions (bridge/AudioCallbackState.h,
// bridge/dsp/FactoryProgram.h).
enum class AudioPath;
struct FactoryProgram;

// ---------------------------------------------------------------------------------------------
// Identifiers and dates in their text forms.

// Upper-case 8-4-4-4-12 text; parsing accepts either case, with or without braces.
std::string uuidString(const QUuid& id);
// Throws std::invalid_argument for text that is not a UUID.
QUuid uuidFromString(std::string_view text);
// ISO 8601 UTC with milliseconds ("2024-05-01T12:00:00.250Z"); dates are kept to the
// millisecond so the text form round-trips exactly.
std::string dateString(const QDateTime& date);
QDateTime dateFromString(std::string_view text);
// Now, truncated to the millisecond.
QDateTime currentDate();

// ---------------------------------------------------------------------------------------------
// Instruments.

// The native instrument program built for the audio host; the raw value is its position.
enum class ForthInstrument : uint8_t {
    none, drums, synth, arp, metronome, arcade, voice, choir, chorus, fm, string, pluck,
    wavetable, universal, sculptor, fiber, noe, bullet, gbp, hrs, binaural, vintagePoly,
    controller, analogArp, quickArp, euclideanArp, chordArp, droneArp, randomArp, bassArp,
};
namespace forthinstrument {
inline constexpr int kCount = 30;
const std::array<ForthInstrument, kCount>& allCases();
std::optional<ForthInstrument> fromPosition(int64_t position);
// Panel tab id, absent for none and metronome.
std::optional<std::string> tabName(ForthInstrument instrument);
// The master arpeggiator and the seven arpeggiator instruments.
bool isArpeggiator(ForthInstrument instrument);
// "FORTH", "DRUMS", "SYNTH", ...
std::string shortName(ForthInstrument instrument);
// "Audio", "Drums", "Synth", ...; and the three-letter abbreviation ("WT" for wavetable).
std::string displayName(ForthInstrument instrument);
std::string abbreviation(ForthInstrument instrument);
// Case name as written in code ("vintagePoly"); the JSON form.
const char* caseName(ForthInstrument instrument);
std::optional<ForthInstrument> fromCaseName(std::string_view name);
} // namespace forthinstrument
void to_json(nlohmann::json& j, ForthInstrument v);
void from_json(const nlohmann::json& j, ForthInstrument& v);

// Which instrument receives notes. The first 27 cases carry the factory program they run;
// the last five carry none.
struct InstrumentMode {
    enum class Case : uint8_t {
        synth, arp, sculptor, arcade, fiber, chorus, drums, fm, string, pluck, universal,
        wavetable, noe, gbp, hrs, binaural, vintagePoly, metronome, custom, controller,
        analogArp, quickArp, euclideanArp, chordArp, droneArp, randomArp, bassArp,
        none, choir, voice, bullet, vuzuveda,
    };
    static constexpr int kCaseCount = 32;

    Case kind = Case::none;

    InstrumentMode() = default;
    InstrumentMode(Case c);
    InstrumentMode(Case c, FactoryProgram p);

    // The program this mode runs; empty for the cases that carry none.
    const FactoryProgram& program() const;
    static bool carriesProgram(Case c) { return static_cast<int>(c) < 27; }
    ForthInstrument forthInstrument() const;
    AudioPath audioPath() const; // the render callback's path
    // Same case, whatever program each carries.
    bool isSameInstrument(const InstrumentMode& other) const { return kind == other.kind; }
    bool operator==(const InstrumentMode& other) const;

private:
    // Shared and never changed, so copies stay cheap and the type stays a value.
    std::shared_ptr<const FactoryProgram> program_;
public:

    static const char* caseName(Case c);
    // The case that runs this native instrument (the first, where several do).
    static std::optional<Case> caseFor(ForthInstrument instrument);
    static std::optional<Case> caseFromName(std::string_view name);
};

// The path shown on badges; distinct from the callback's path.
enum class AudioPathType : uint8_t { factory, main };
namespace audiopathtype {
const char* rawValue(AudioPathType v); // "FACTORY", "MAIN"
std::optional<AudioPathType> fromRaw(std::string_view raw);
} // namespace audiopathtype

enum class WaveformViewMode : uint8_t { waveform, spectrum, spectrogram, similarity, threeD,
                                        terrain, volume };
namespace waveformviewmode {
const std::array<WaveformViewMode, 7>& allCases();
const char* rawValue(WaveformViewMode v);
const char* label(WaveformViewMode v);
std::optional<WaveformViewMode> fromRaw(std::string_view raw);
} // namespace waveformviewmode

enum class AudioMode : uint8_t { dylib };
namespace audiomode {
const char* rawValue(AudioMode v);
std::optional<AudioMode> fromRaw(std::string_view raw);
} // namespace audiomode

enum class ProjectTemplate : uint8_t { empty, band, electronic, solo };
namespace projecttemplate {
const std::array<ProjectTemplate, 4>& allCases();
const char* rawValue(ProjectTemplate v);
std::optional<ProjectTemplate> fromRaw(std::string_view raw);
std::vector<ForthInstrument> instruments(ProjectTemplate v);
// "Blank session", "Drums + Synth + Arp", "Synth + Drums", "Synth only".
const char* description(ProjectTemplate v);
} // namespace projecttemplate

// Identified by the case position 0...3.
enum class VuzuvedaPlayMode : uint8_t { mono, poly, unison, synth };
enum class DetuneSpread : uint8_t { linear = 0, exponential = 1, parabolic = 2 };
namespace detunespread {
std::optional<DetuneSpread> fromRaw(int64_t raw);
} // namespace detunespread

void to_json(nlohmann::json& j, WaveformViewMode v);
void from_json(const nlohmann::json& j, WaveformViewMode& v);
void to_json(nlohmann::json& j, AudioPathType v);
void from_json(const nlohmann::json& j, AudioPathType& v);
void to_json(nlohmann::json& j, AudioMode v);
void from_json(const nlohmann::json& j, AudioMode& v);
void to_json(nlohmann::json& j, ProjectTemplate v);
void from_json(const nlohmann::json& j, ProjectTemplate& v);
void to_json(nlohmann::json& j, VuzuvedaPlayMode v);
void from_json(const nlohmann::json& j, VuzuvedaPlayMode& v);
void to_json(nlohmann::json& j, DetuneSpread v);
void from_json(const nlohmann::json& j, DetuneSpread& v);

// ---------------------------------------------------------------------------------------------
// Records.

struct TempoPoint {
    QUuid id = QUuid::createUuid();
    double beat = 0;
    double bpm = 120;
    bool operator==(const TempoPoint&) const = default;
};

// A wave-bend breakpoint; 1 is the neutral value of each factor.
struct VuzuVedaPoint {
    QUuid id = QUuid::createUuid();
    float normalizedTime = 0;
    float amplitudeScale = 1;
    float driveAmount = 1;
    float spectralAlpha = 1;
    float timeWarpRate = 1;
    bool operator==(const VuzuVedaPoint&) const = default;

    struct Factors {
        float amplitude, drive, spectral, timeWarp;
        bool operator==(const Factors&) const = default;
    };
    // Smooth value of the four factors at a normalized time (anchors of 1 at 0 and 1).
    static Factors evaluateBend(const std::vector<VuzuVedaPoint>& points, float t);
    // Times must be non-empty and ascending.
    static int64_t findSegment(const std::vector<float>& times, float x);
    // Uniform Catmull-Rom between v[seg] and v[seg + 1]; seg is clamped into range.
    static float catmullRomEval(const std::vector<float>& v, int64_t seg, float u);
};

struct BendSnapshot {
    std::vector<VuzuVedaPoint> points;
    QDateTime timestamp;
    bool operator==(const BendSnapshot&) const = default;
};

struct InstrumentChannel {
    int64_t id = 0;
    ForthInstrument instrument = ForthInstrument::none;
    float gain = 0;
    float pan = 0;
    float peak = 0;
    bool muted = false;
    bool solo = false;
    float sendA = 0;
    float sendB = 0;
    bool isSelected = false;
    bool operator==(const InstrumentChannel&) const = default;
};

struct TrackState {
    uint32_t id = 0;
    uint32_t index = 0;
    float gain = 0;
    float pan = 0;
    bool bypass = false; // muted or bypassed: the node is not heard
    bool solo = false;
    uint32_t nodeType = 0; // graph node type: 0 source, 5 output
    float peak = 0;
    float rms = 0;
    bool operator==(const TrackState&) const = default;
};

struct EQBand {
    QUuid id = QUuid::createUuid();
    float frequency = 0;
    float gainDB = 0;
    float q = 0;
    bool operator==(const EQBand&) const = default;
};

struct AudioDeviceEntry {
    uint32_t id = 0;
    std::string name;
    bool isInput = false;
    bool isOutput = false;
    bool isDefault = false;
    int64_t channelCount = 0;
    bool operator==(const AudioDeviceEntry&) const = default;
};

struct PendingAudioDevice {
    std::string uid;
    std::string name;
    bool operator==(const PendingAudioDevice&) const = default;
};

struct SculptorLFOConfig {
    float rate = 0;
    float shape = 0;
    bool operator==(const SculptorLFOConfig&) const = default;
};

// Per-voice offsets of one choir voice; the defaults are the neutral identity.
struct ChoirVoiceIdentity {
    float vtlScale = 1;
    float vibratoScale = 1;
    float jitterOffset = 0;
    float shimmerOffset = 0;
    float spectralTiltOffset = 0;
    float rdOffset = 0;
    float breathinessOffset = 0;
    float driftRateScale = 1;
    float driftDepthScale = 1;
    float lipRadiationOffset = 0;
    float attackScale = 1;
    float releaseScale = 1;
    float vibratoOnsetOffset = 0;
    float onsetBreathLevel = 0;
    float onsetBreathDuration = 1440;
    std::vector<float> formantOffsets{0, 0, 0, 0, 0};
    bool operator==(const ChoirVoiceIdentity&) const = default;
};

struct BenchResult {
    QUuid id = QUuid::createUuid();
    std::string name;
    std::string category;
    double nativeNs = 0;
    double forthNs = 0;
    double speedup = 0;
    bool operator==(const BenchResult&) const = default;
};

// One voice of the universal synthesizer or of the choir.
struct UniversalVoiceState {
    uint8_t note = 0;
    uint32_t age = 0;
    bool active = false;
    bool operator==(const UniversalVoiceState&) const = default;
};
using ChoirVoiceState = UniversalVoiceState;

// Peak bins of one graph node over one range, as the waveform views last asked for them.
struct WaveformPeakCache {
    std::vector<std::pair<float, float>> peaks; // (min, max)
    uint64_t startSample = 0;
    uint64_t endSample = 0;
    int64_t numBins = 0;
};

// JSON forms; reading requires every key.
void to_json(nlohmann::json& j, const TempoPoint& v);
void from_json(const nlohmann::json& j, TempoPoint& v);
void to_json(nlohmann::json& j, const VuzuVedaPoint& v);
void from_json(const nlohmann::json& j, VuzuVedaPoint& v);
void to_json(nlohmann::json& j, const BendSnapshot& v);
void from_json(const nlohmann::json& j, BendSnapshot& v);
void to_json(nlohmann::json& j, const EQBand& v);
void from_json(const nlohmann::json& j, EQBand& v);
void to_json(nlohmann::json& j, const BenchResult& v);
void from_json(const nlohmann::json& j, BenchResult& v);
// Records whose keys are their field names.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(InstrumentChannel, id, instrument, gain, pan, peak, muted, solo, sendA, sendB, isSelected)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TrackState, id, index, gain, pan, bypass, solo, nodeType, peak, rms)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(AudioDeviceEntry, id, name, isInput, isOutput, isDefault, channelCount)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PendingAudioDevice, uid, name)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SculptorLFOConfig, rate, shape)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ChoirVoiceIdentity, vtlScale, vibratoScale, jitterOffset, shimmerOffset, spectralTiltOffset, rdOffset,
                                   breathinessOffset, driftRateScale, driftDepthScale, lipRadiationOffset,
                                   attackScale, releaseScale, vibratoOnsetOffset, onsetBreathLevel,
                                   onsetBreathDuration, formantOffsets)

} // namespace zv
