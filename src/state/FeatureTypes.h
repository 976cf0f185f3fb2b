#pragma once
// Types of the instrument, vocal, controller, MIDI-clip and self-test features whose state
// EngineState holds. Their behaviour lives with those features; here are the records and the
// defaults EngineState starts from.
#include <QDateTime>
#include <QUuid>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "state/project/SharedRecords.h"

namespace zv {

// Materials of the wave-bend display.
enum class VuzuVedaMaterial : uint8_t { string, membrane, bell, glass, rubber };

// ---------------------------------------------------------------------------------------------
// Vocal synthesis.

enum class VoiceFamily : uint8_t { bass, tenor, alto, soprano };
enum class ChoirVowel : uint8_t { ah, eh, ih, oh, uh };

namespace choirvowel {
inline constexpr std::array<ChoirVowel, 5> allCases{ChoirVowel::ah, ChoirVowel::eh, ChoirVowel::ih,
                                                    ChoirVowel::oh, ChoirVowel::uh};
inline const char* rawValue(ChoirVowel v)
{
    switch (v) {
    case ChoirVowel::ah: return "Ah";
    case ChoirVowel::eh: return "Eh";
    case ChoirVowel::ih: return "Ih";
    case ChoirVowel::oh: return "Oh";
    case ChoirVowel::uh: return "Uh";
    }
    return "";
}
inline std::optional<ChoirVowel> fromRaw(std::string_view raw)
{
    for (ChoirVowel v : allCases)
        if (raw == rawValue(v)) return v;
    return std::nullopt;
}
} // namespace choirvowel

// Five formant frequencies in Hz (F1 first) with their quality factors.
struct FormantFreqs {
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
    std::array<float, 5> qs{};
    float q() const { return qs[0]; }
    std::array<float, 5> freqs() const { return {f1, f2, f3, f4, f5}; }
    bool operator==(const FormantFreqs&) const = default;
};

// The register tables of the four voice families (VoiceFamily.cpp).
namespace voicefamily {
inline constexpr std::array<VoiceFamily, 4> allCases{VoiceFamily::bass, VoiceFamily::tenor,
                                                     VoiceFamily::alto, VoiceFamily::soprano};
// Raw values 0...3; anything else is no family.
std::optional<VoiceFamily> fromRaw(int64_t raw);
const char* label(VoiceFamily f);
float f0(VoiceFamily f);      // Hz
float vibRate(VoiceFamily f); // Hz
float vibDepth(VoiceFamily f); // cents
const std::array<float, 5>& baseQs(VoiceFamily f);
float baseQ(VoiceFamily f);
// Five vowels in the order ah, eh, ih, oh, uh; the Qs of each row are the family's baseQs.
const std::array<FormantFreqs, 5>& vowelFormants(VoiceFamily f);
// The family that sings a note: bass below 48, tenor to 59, alto to 71, soprano above.
VoiceFamily forNote(uint8_t note);
} // namespace voicefamily

// Five biquad coefficients, a0 normalised to 1: (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct Biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    bool operator==(const Biquad&) const = default;
};

// A named snapshot of the choir's and voice synthesizer's main sound settings.
struct ChoirScene {
    std::string name;
    ChoirVowel vowel = ChoirVowel::ah;
    float rd = 1;
    float spread = 0;       // cents
    float vibratoRate = 0;  // Hz
    float vibratoDepth = 0; // cents
    float breathiness = 0;
    float drive = 0;
    float gain = 0;
    float wavetableBlend = 0;
    float jitter = 0;
    float shimmer = 0;
    float spectralTilt = 0;
    float driftRate = 0;  // Hz
    float driftDepth = 0; // cents
    float nasalCoupling = 0;
    float attack = 0;  // s
    float release = 0; // s
    float sfGainDB = 0;
    float tremoloRate = 0; // Hz
    float tremoloDepth = 0;
    bool operator==(const ChoirScene&) const = default;
};
enum class VerudUdoEngine : uint8_t { formantSynth, chainBuilder, sourceLab, vowelMorpher,
                                      gestureEngine, voiceDesigner };
namespace verududoengine {
inline constexpr std::array<VerudUdoEngine, 6> allCases{
    VerudUdoEngine::formantSynth, VerudUdoEngine::chainBuilder,  VerudUdoEngine::sourceLab,
    VerudUdoEngine::vowelMorpher, VerudUdoEngine::gestureEngine, VerudUdoEngine::voiceDesigner};
// Raw value, display label and the engine button's symbol name.
struct Names {
    const char* rawValue;
    const char* label;
    const char* icon;
};
inline Names names(VerudUdoEngine e)
{
    switch (e) {
    case VerudUdoEngine::formantSynth: return {"formant", "Formant Synth", "waveform.path.ecg"};
    case VerudUdoEngine::chainBuilder: return {"chain", "Chain Builder", "link"};
    case VerudUdoEngine::sourceLab: return {"source", "Source Lab", "waveform"};
    case VerudUdoEngine::vowelMorpher: return {"morpher", "Vowel Morpher", "arrow.triangle.2.circlepath"};
    case VerudUdoEngine::gestureEngine: return {"gesture", "Gesture Engine", "hand.draw"};
    case VerudUdoEngine::voiceDesigner: return {"designer", "Voice Designer", "person.wave.2"};
    }
    return {"", "", ""};
}
inline std::optional<VerudUdoEngine> fromRaw(std::string_view raw)
{
    for (VerudUdoEngine e : allCases)
        if (raw == names(e).rawValue) return e;
    return std::nullopt;
}
} // namespace verududoengine

struct VerudUdoSnapshot {
    std::vector<float> extParams = std::vector<float>(64, 0.0f);
    VerudUdoEngine engine = VerudUdoEngine::formantSynth;
    std::string label = "Init";
    bool operator==(const VerudUdoSnapshot&) const = default;
};

struct GestureSlot {
    struct Breakpoint {
        float time = 0; // fraction of the slot's duration
        std::vector<float> values;
        bool operator==(const Breakpoint&) const = default;
    };
    QUuid id = QUuid::createUuid();
    std::string name;
    bool isRecording = false;
    bool hasData = false;
    std::vector<Breakpoint> trajectory;
    std::vector<int64_t> mappedParams;
    float duration = 2.0f;
    bool operator==(const GestureSlot&) const = default;
};

struct VowelTarget {
    QUuid id = QUuid::createUuid();
    std::string name;
    float x = 0, y = 0;
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
    std::vector<float> qs; // five formant Qs, F1 first
    bool operator==(const VowelTarget&) const = default;
};

struct VoiceDesignerPreset {
    QUuid id = QUuid::createUuid();
    std::string name;
    std::string category;
    std::vector<float> vector; // 256 designer values, 16 categories of 16
    bool operator==(const VoiceDesignerPreset&) const = default;
};

// Built by the vocal features; held here by shared ownership of a copy.
struct GestureDefinition;
struct ActiveGesture {
    std::shared_ptr<const GestureDefinition> definition;
    double startTime = 0;
    float velocity = 0;
    uint8_t fromNote = 0;
};

// ---------------------------------------------------------------------------------------------
// Hardware-controller replicas: normalised knob and fader values, on/off buttons and pads.
// Arrays keep their sizes; writers replace elements.

struct ControllerState {
    using Row = std::array<float, 8>;
    std::array<Row, 3> lcxlKnobs{};
    Row lcxlFaders{};
    std::array<bool, 8> lcxlButtonsGreen{};
    std::array<bool, 8> lcxlButtonsBlue{};
    std::array<Row, 3> akaiKnobs{};
    Row akaiFaders{};
    std::array<bool, 8> akaiButtonsTop{};
    std::array<bool, 8> akaiButtonsBot{};
    Row lkKnobs{};
    float lkMasterFader = 0;
    Row lkFaders{};
    std::array<bool, 8> lkPadsTop{};
    std::array<bool, 8> lkPadsBot{};
    bool operator==(const ControllerState&) const = default;
};

// The instrument editor's per-panel state; EngineState refers to it weakly.
class InstrumentPanelState;

// ---------------------------------------------------------------------------------------------
// Effects.

// Filter shapes the parametric EQ is set by (with a frequency, a gain and a Q).
enum class FilterShape : uint8_t { lowPass, highPass, bandPass, notch, peaking, lowShelf, highShelf };

// ---------------------------------------------------------------------------------------------
// MIDI clip playback and recording (the clips themselves: state/project/SharedRecords.h).

// One sounding clip note.
struct NoteKey {
    std::string clip;
    uint8_t note = 0;
    uint64_t startSample = 0;
    auto operator<=>(const NoteKey& o) const
    {
        return std::tie(clip, note, startSample) <=> std::tie(o.clip, o.note, o.startSample);
    }
    bool operator==(const NoteKey&) const = default;
};

enum class MidiRecordEventType : uint8_t { noteOn, noteOff };
struct MidiRecordEvent {
    MidiRecordEventType type = MidiRecordEventType::noteOn;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint64_t samplePosition = 0;
    int64_t track = 0;
    bool operator==(const MidiRecordEvent&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Scripted demos and self-tests.

struct DemoSequence; // state/DemoSequence.h; EngineState holds the running one
struct DemoStep;

enum class QATestType : uint8_t { smoke, boundary, soak };
namespace qatesttype {
inline constexpr std::array<QATestType, 3> allCases{QATestType::smoke, QATestType::boundary, QATestType::soak};
inline const char* rawValue(QATestType t)
{
    switch (t) {
    case QATestType::smoke: return "Smoke";
    case QATestType::boundary: return "Boundary";
    case QATestType::soak: return "Soak";
    }
    return "";
}
inline std::optional<QATestType> fromRaw(std::string_view raw)
{
    for (QATestType t : allCases)
        if (raw == rawValue(t)) return t;
    return std::nullopt;
}
} // namespace qatesttype

struct QATestResult {
    QUuid id = QUuid::createUuid();
    QDateTime timestamp;
    std::string instrument;
    std::string test;
    bool passed = false;
    std::string message;
};

struct AutomationLogEntry {
    enum class LogSeverity : uint8_t { info, warning, error, pass, fail };
    QUuid id = QUuid::createUuid();
    QDateTime timestamp;
    std::string source;
    std::string message;
    LogSeverity severity = LogSeverity::info;
};
namespace logseverity {
inline constexpr std::array<AutomationLogEntry::LogSeverity, 5> allCases{
    AutomationLogEntry::LogSeverity::info, AutomationLogEntry::LogSeverity::warning,
    AutomationLogEntry::LogSeverity::error, AutomationLogEntry::LogSeverity::pass,
    AutomationLogEntry::LogSeverity::fail};
inline const char* rawValue(AutomationLogEntry::LogSeverity s)
{
    using S = AutomationLogEntry::LogSeverity;
    switch (s) {
    case S::info: return "info";
    case S::warning: return "warning";
    case S::error: return "error";
    case S::pass: return "pass";
    case S::fail: return "fail";
    }
    return "";
}
inline std::optional<AutomationLogEntry::LogSeverity> fromRaw(std::string_view raw)
{
    for (auto s : allCases)
        if (raw == rawValue(s)) return s;
    return std::nullopt;
}
} // namespace logseverity

} // namespace zv
