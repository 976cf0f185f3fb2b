#pragma once
// Shorthand for writing the built-in demo scripts: one call per step, times in seconds.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "state/DemoSequence.h"

namespace zv::demoscript {

using A = DemoAction;

inline DemoStep at(double t, A::Kind k) { return DemoStep{t, DemoAction{std::move(k)}}; }
inline DemoStep say(double t, std::string text) { return at(t, A::Message{std::move(text)}); }
inline DemoStep on(double t, int note, int velocity)
{
    return at(t, A::NoteOn{static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)});
}
inline DemoStep off(double t, int note) { return at(t, A::NoteOff{static_cast<uint8_t>(note)}); }
inline DemoStep set(double t, std::string key, float value) { return at(t, A::ParamSet{std::move(key), value}); }
inline DemoStep sweep(double t, std::string key, float from, float to, double seconds)
{
    return at(t, A::ParamSweep{std::move(key), from, to, seconds});
}
inline DemoStep switchTo(double t, ForthInstrument i) { return at(t, A::SwitchInstrument{i}); }
inline DemoStep vowel(double t, ChoirVowel v) { return at(t, A::Vowel{v}); }
inline DemoStep codec(double t, int64_t index, float value) { return at(t, A::CodecParam{index, value}); }
inline DemoStep dimension(double t, int64_t dim, float value) { return at(t, A::VoiceDimension{dim, value}); }
inline DemoStep harmonics(double t, std::vector<float> amplitudes)
{
    return at(t, A::SculptorHarmonics{sixteenHarmonics(std::move(amplitudes))});
}
inline DemoStep allNotesOff(double t) { return at(t, A::AllNotesOff{}); }
inline DemoStep activateRiroDurev(double t) { return at(t, A::ActivateRiroDurev{}); }
inline DemoStep activateSculptor(double t) { return at(t, A::ActivateSculptor{}); }
inline DemoStep activateChoir(double t) { return at(t, A::ActivateChoir{}); }

// The closing pair every script ends with.
inline void finish(std::vector<DemoStep>& steps, double t)
{
    steps.push_back(allNotesOff(t));
    steps.push_back(say(t, "Done"));
}

// Steps written out of time order (generated patterns beside hand-placed steps) put in time
// order; steps of one time keep the order they were written in.
inline void orderByTime(std::vector<DemoStep>& steps)
{
    std::stable_sort(steps.begin(), steps.end(), [](const DemoStep& a, const DemoStep& b) { return a.time < b.time; });
}

DemoSequence subtractiveSweep();
DemoSequence waveSculptor();
DemoSequence rhythmBuilder();
DemoSequence resonanceDive();
DemoSequence detuneDrift();
DemoSequence pluckMachine();
DemoSequence ambientWash();
DemoSequence fifthsStack();
DemoSequence subBassRumble();
DemoSequence synthToSculptor();
DemoSequence choirSynthLayer();
DemoSequence fullTrackBuild();
DemoSequence vowelJourney();
DemoSequence codecExplorer();
DemoSequence choirVoiceLeading();
DemoSequence singerConstruction();
DemoSequence vocalRange();
DemoSequence cathedralPad();
DemoSequence gregorianChant();
DemoSequence ghostChoir();
DemoSequence choirAsSynth();
DemoSequence breathCycle();
DemoSequence overtoneChoir();
DemoSequence clusterCloud();
DemoSequence whaleSong();
DemoSequence didgeridoo();
DemoSequence unisonSwell();

} // namespace zv::demoscript
