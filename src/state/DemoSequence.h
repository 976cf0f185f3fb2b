#pragma once
// Scripted demos: a timed list of engine actions that the demo player of EngineState runs by
// itself (EngineStateDemos.cpp), and the library of built-in scripts the demo pickers list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "state/EngineTypes.h"
#include "state/FeatureTypes.h"

namespace zv {

enum class DemoCategory : uint8_t { synth, multiInstrument, vocal };

namespace democategory {
const std::array<DemoCategory, 3>& allCases();
const char* rawValue(DemoCategory c); // "Synth", "Multi-Instrument", "Vocal"
std::optional<DemoCategory> fromRaw(std::string_view raw);
} // namespace democategory

// One action of a script; the key of a parameter action is a name of EngineState::applyDemoParam.
struct DemoAction {
    struct NoteOn { uint8_t note = 0, velocity = 0; };
    struct NoteOff { uint8_t note = 0; };
    struct ParamSweep { std::string keyPath; float from = 0, to = 0; double duration = 0; };
    struct ParamSet { std::string keyPath; float value = 0; };
    struct SwitchInstrument { ForthInstrument instrument = ForthInstrument::none; };
    struct Vowel { ChoirVowel vowel = ChoirVowel::ah; };
    struct CodecParam { int64_t index = 0; float value = 0; };
    struct VoiceDimension { int64_t dim = 0; float value = 0; };
    struct SculptorParam { uint32_t index = 0; float value = 0; };
    struct SculptorHarmonics { std::vector<float> amplitudes; };
    struct Message { std::string text; };
    struct AllNotesOff {};
    struct ActivateRiroDurev {};
    struct ActivateSculptor {};
    struct ActivateChoir {};

    using Kind = std::variant<NoteOn, NoteOff, ParamSweep, ParamSet, SwitchInstrument, Vowel, CodecParam,
                              VoiceDimension, SculptorParam, SculptorHarmonics, Message, AllNotesOff,
                              ActivateRiroDurev, ActivateSculptor, ActivateChoir>;
    Kind kind;
};

struct DemoStep {
    double time = 0; // seconds after the start of the run
    DemoAction action;
};

struct DemoSequence {
    std::string name;     // also the first status line of a run
    double duration = 0;  // seconds; the run ends on the first tick at or after it
    DemoCategory category = DemoCategory::synth;
    std::vector<DemoStep> steps; // run strictly in this order

    // The 27 built-in scripts in picker order, built once.
    static const std::vector<DemoSequence>& allSequences();
    // One built-in script by its name; null for an unknown name.
    static const DemoSequence* named(std::string_view name);
    // Each built-in script by name, in picker order.
    static const DemoSequence& subtractiveSweep();
    static const DemoSequence& waveSculptor();
    static const DemoSequence& rhythmBuilder();
    static const DemoSequence& resonanceDive();
    static const DemoSequence& detuneDrift();
    static const DemoSequence& pluckMachine();
    static const DemoSequence& ambientWash();
    static const DemoSequence& fifthsStack();
    static const DemoSequence& subBassRumble();
    static const DemoSequence& synthToSculptor();
    static const DemoSequence& choirSynthLayer();
    static const DemoSequence& fullTrackBuild();
    static const DemoSequence& vowelJourney();
    static const DemoSequence& codecExplorer();
    static const DemoSequence& choirVoiceLeading();
    static const DemoSequence& singerConstruction();
    static const DemoSequence& vocalRange();
    static const DemoSequence& cathedralPad();
    static const DemoSequence& gregorianChant();
    static const DemoSequence& ghostChoir();
    static const DemoSequence& choirAsSynth();
    static const DemoSequence& breathCycle();
    static const DemoSequence& overtoneChoir();
    static const DemoSequence& clusterCloud();
    static const DemoSequence& whaleSong();
    static const DemoSequence& didgeridoo();
    static const DemoSequence& unisonSwell();
};

// The sculptor's harmonic setter takes sixteen amplitudes; a shorter list names the lowest
// harmonics and the rest are silent.
std::vector<float> sixteenHarmonics(std::vector<float> lowest);

} // namespace zv
