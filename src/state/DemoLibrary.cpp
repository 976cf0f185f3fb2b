// The built-in demo scripts of the poly synth (category Synth) and those that move between
// instruments (Multi-Instrument). The Synth scripts play whatever instrument is current and change
// only poly-synth keys.
#include "state/DemoScript.h"

namespace zv::demoscript {

namespace {
DemoSequence make(std::string name, double duration, DemoCategory category, std::vector<DemoStep> steps)
{
    return DemoSequence{std::move(name), duration, category, std::move(steps)};
}
} // namespace

DemoSequence subtractiveSweep()
{
    return make("Subtractive Sweep", 8, DemoCategory::synth,
                {
                    say(0, "Playing chord..."), on(0, 48, 100),
                    on(0.05, 55, 90),
                    on(0.1, 60, 95),
                    on(0.15, 64, 85),
                    say(0.5, "Sweeping filter up..."), sweep(0.5, "filterCutoff", 0.15f, 0.9f, 2),
                    say(2.5, "Adding resonance..."), sweep(2.5, "filterResonance", 0.1f, 0.75f, 1.5),
                    say(4, "Sweeping filter down..."), sweep(4, "filterCutoff", 0.9f, 0.2f, 2.5),
                    sweep(4, "filterResonance", 0.75f, 0.35f, 2),
                    say(6.5, "Releasing..."), off(6.5, 48),
                    off(6.6, 55),
                    off(6.7, 60),
                    off(6.8, 64),
                    allNotesOff(7.8), say(7.8, "Done"),
                });
}

DemoSequence waveSculptor()
{
    return make("Wave Sculptor", 10, DemoCategory::synth,
                {
                    say(0, "Saw chord..."), set(0, "oscAMorph", 0), on(0, 48, 95), on(0, 55, 90), on(0, 60, 90),
                    say(1.5, "Morphing to square..."), sweep(1.5, "oscAMorph", 0, 1, 2),
                    say(3.5, "Morphing to triangle..."), sweep(3.5, "oscAMorph", 1, 2, 2),
                    say(5.5, "Morphing to sine..."), sweep(5.5, "oscAMorph", 2, 3, 2),
                    say(7.5, "Releasing..."), off(7.5, 48), off(7.5, 55), off(7.5, 60),
                    set(8.5, "oscAMorph", 0),
                    allNotesOff(9.6), say(9.6, "Done"),
                });
}

DemoSequence rhythmBuilder()
{
    std::vector<DemoStep> s{
        say(0, "Building a rhythm..."), set(0, "filterCutoff", 0.3f), set(0, "filterEnvAmount", 0.6f),
        say(2.5, "Adding offbeats..."), sweep(2.5, "filterCutoff", 0.3f, 0.6f, 3),
        say(5, "Accent pattern..."), set(5, "filterResonance", 0.5f),
        say(7, "Opening up..."), sweep(7, "filterCutoff", 0.6f, 0.85f, 3),
    };
    // Bass hits of 0.2 s (offbeat stabs 0.15 s) on a half-second grid, the last one held.
    const struct { double t; int note, velocity; double length; } hits[] = {
        {0.5, 36, 110, 0.2}, {1.0, 36, 90, 0.2},  {1.5, 43, 100, 0.2}, {2.0, 36, 110, 0.2},
        {2.5, 48, 90, 0.15}, {3.0, 36, 110, 0.2}, {3.5, 48, 95, 0.15}, {4.0, 43, 100, 0.2},
        {4.5, 48, 90, 0.15}, {5.0, 36, 120, 0.2}, {5.5, 39, 90, 0.2},  {6.0, 41, 100, 0.2},
        {6.5, 43, 110, 0.2}, {7.0, 36, 110, 0.2}, {7.5, 48, 95, 0.2},  {8.0, 36, 120, 1.5},
    };
    for (const auto& h : hits) {
        s.push_back(on(h.t, h.note, h.velocity));
        s.push_back(off(h.t + h.length, h.note));
    }
    orderByTime(s);
    finish(s, 11.6);
    return make("Rhythm Builder", 12, DemoCategory::synth, std::move(s));
}

DemoSequence resonanceDive()
{
    return make("Resonance Dive", 9, DemoCategory::synth,
                {
                    say(0, "Resonant drone..."), set(0, "filterCutoff", 0.5f), set(0, "filterResonance", 0.1f),
                    on(0, 36, 100), on(0, 48, 90),
                    say(1, "Raising resonance..."), sweep(1, "filterResonance", 0.1f, 0.9f, 2),
                    say(3, "Diving the filter..."), sweep(3, "filterCutoff", 0.5f, 0.05f, 3),
                    say(6, "Resurfacing..."), sweep(6, "filterCutoff", 0.05f, 0.6f, 1.5),
                    sweep(6, "filterResonance", 0.9f, 0.3f, 1.5),
                    say(7.5, "Releasing..."), off(7.5, 36), off(7.5, 48),
                    set(8, "filterResonance", 0.1f),
                    allNotesOff(8.6), say(8.6, "Done"),
                });
}

DemoSequence detuneDrift()
{
    return make("Detune Drift", 10, DemoCategory::synth,
                {
                    say(0, "Two oscillators..."), set(0, "oscBLevel", 0.6f), set(0, "oscBSemitone", 0),
                    on(0, 57, 90), on(0, 64, 85),
                    say(1.5, "Drifting oscillator B..."), sweep(1.5, "oscBSemitone", 0, 0.3f, 2.5),
                    say(4, "Wider drift..."), sweep(4, "oscBSemitone", 0.3f, -0.3f, 3), set(4, "lfoRate", 5),
                    sweep(4, "lfoDepth", 0, 0.3f, 3),
                    say(7, "Settling..."), sweep(7, "oscBSemitone", -0.3f, 0, 1.5),
                    say(8.5, "Releasing..."), off(8.5, 57), off(8.5, 64),
                    set(9, "lfoDepth", 0),
                    allNotesOff(9.6), say(9.6, "Done"),
                });
}

DemoSequence pluckMachine()
{
    std::vector<DemoStep> s{
        say(0, "Plucking arpeggios..."), set(0, "filterCutoff", 0.25f), set(0, "filterEnvAmount", 0.8f),
        say(2.25, "Brighter..."), sweep(2.25, "filterCutoff", 0.25f, 0.7f, 2),
        say(4.25, "Faster decay..."), set(4.25, "filterResonance", 0.4f),
    };
    // Thirty plucks of 0.1 s, one every 0.2 s: eight notes over each of A minor, F, C and G.
    const int chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {55, 59, 62, 67}};
    const int shape[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int k = 0; k < 30; ++k) {
        const double t = (25 + 20 * k) / 100.0;
        const int note = chords[(k / 8) % 4][shape[k % 8]];
        s.push_back(on(t, note, k % 4 == 0 ? 110 : 85));
        s.push_back(off(t + 0.1, note));
    }
    orderByTime(s);
    finish(s, 7.6);
    return make("Pluck Machine", 8, DemoCategory::synth, std::move(s));
}

DemoSequence ambientWash()
{
    return make("Ambient Wash", 15, DemoCategory::synth,
                {
                    say(0, "Ambient wash..."), set(0, "filterCutoff", 0.2f), set(0, "lfoRate", 0.3f),
                    set(0, "lfoDepth", 0.2f), set(0, "oscAMorph", 2.5f),
                    on(0.5, 48, 70),
                    on(1.5, 55, 65),
                    on(2.5, 60, 65),
                    on(3.5, 64, 60),
                    say(4, "Opening the wash..."), sweep(4, "filterCutoff", 0.2f, 0.55f, 4),
                    sweep(6, "oscAMorph", 2.5f, 3, 3),
                    say(8, "Adding shimmer..."), set(8, "oscBLevel", 0.3f), set(8, "oscBSemitone", 12),
                    on(8, 71, 50),
                    say(10, "Fading..."), sweep(10, "filterCutoff", 0.55f, 0.1f, 3.5),
                    off(11, 71),
                    off(11.5, 64),
                    off(12, 60),
                    off(12.5, 55),
                    off(13, 48),
                    set(13.5, "oscBLevel", 0), set(13.5, "oscBSemitone", 0), set(13.5, "lfoDepth", 0),
                    set(14, "oscAMorph", 0),
                    allNotesOff(14.6), say(14.6, "Done"),
                });
}

DemoSequence fifthsStack()
{
    return make("Fifths Stack", 12, DemoCategory::synth,
                {
                    say(0, "Stacking fifths..."), set(0, "filterCutoff", 0.45f),
                    on(0.5, 36, 90),
                    on(1.5, 43, 85),
                    on(2.5, 50, 85),
                    on(3.5, 57, 80),
                    say(4.5, "Shifting up..."), off(4.5, 36), on(4.5, 64, 80),
                    off(5.5, 43), on(5.5, 71, 75),
                    say(6.5, "Brightening..."), sweep(6.5, "filterCutoff", 0.45f, 0.8f, 2),
                    say(8.5, "Collapsing..."), off(8.5, 50), off(8.5, 57),
                    off(9, 64),
                    off(9.5, 71), on(9.5, 36, 95), on(9.5, 43, 90),
                    sweep(10, "filterCutoff", 0.8f, 0.3f, 1.5),
                    off(11, 36), off(11, 43),
                    set(11.2, "filterCutoff", 0.45f),
                    allNotesOff(11.6), say(11.6, "Done"),
                });
}

DemoSequence subBassRumble()
{
    return make("Sub Bass Rumble", 10, DemoCategory::synth,
                {
                    say(0, "Sub bass..."), set(0, "subLevel", 0.8f), set(0, "filterCutoff", 0.15f),
                    set(0, "oscAMorph", 3),
                    on(0.5, 28, 110), off(1.3, 28),
                    on(1.5, 28, 100), off(2.3, 28),
                    on(2.5, 31, 105), off(3.3, 31),
                    on(3.5, 26, 110), off(4.3, 26),
                    say(4.5, "Adding growl..."), set(4.5, "oscAMorph", 0), sweep(4.5, "filterCutoff", 0.15f, 0.4f, 2),
                    on(4.5, 28, 115), off(5.5, 28),
                    on(6, 33, 105), off(7, 33),
                    on(7.5, 28, 120),
                    say(8, "Rumble fading..."), sweep(8, "filterCutoff", 0.4f, 0.05f, 1.4),
                    off(9, 28),
                    set(9.2, "subLevel", 0), set(9.2, "filterCutoff", 0.5f),
                    set(9.4, "oscAMorph", 0),
                    allNotesOff(9.6), say(9.6, "Done"),
                });
}

DemoSequence synthToSculptor()
{
    // The three harmonic sets name the lowest eight harmonics; the upper eight stay silent.
    const std::vector<float> rich{1, 0.8f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.15f};
    const std::vector<float> thin{1, 0.3f, 0.1f, 0.05f, 0, 0, 0, 0};
    const std::vector<float> bell{0.5f, 0, 0.8f, 0, 0.6f, 0, 0.4f, 0};
    return make("Synth to Sculptor", 16, DemoCategory::multiInstrument,
                {
                    say(0, "RiroDurev: melody..."), activateRiroDurev(0),
                    on(0.5, 60, 95),
                    off(1, 60), on(1, 64, 90),
                    off(1.5, 64), on(1.5, 67, 100),
                    off(2.5, 67), on(2.5, 72, 95),
                    off(3.5, 72),
                    say(4, "RiroDurev: filter sweep..."), on(4, 60, 90), sweep(4, "filterCutoff", 0.3f, 0.8f, 2),
                    off(6, 60), allNotesOff(6),
                    say(6.5, "Switching to Sculptor..."), activateSculptor(6.5),
                    say(8, "Sculptor: rich harmonics..."), harmonics(8, rich),
                    on(8.5, 48, 100),
                    say(10, "Sculptor: thinning harmonics..."), harmonics(10, thin),
                    say(12, "Sculptor: bell tone..."), harmonics(12, bell),
                    off(14, 48),
                    allNotesOff(15.5), say(15.5, "Done"),
                });
}

DemoSequence choirSynthLayer()
{
    return make("Choir + Synth Layer", 18, DemoCategory::multiInstrument,
                {
                    say(0, "Synth pad..."), activateRiroDurev(0), set(0, "filterCutoff", 0.35f),
                    on(0.5, 48, 80), on(0.5, 55, 75), on(0.5, 60, 75),
                    say(4, "Adding choir..."), off(4, 48), off(4, 55), off(4, 60),
                    activateChoir(4.5), vowel(4.5, ChoirVowel::ah), set(4.5, "choirGain", 0.8f),
                    on(5, 60, 80), on(5, 64, 75), on(5, 67, 75),
                    say(8, "Choir vowel shift..."), vowel(8, ChoirVowel::oh),
                    vowel(10, ChoirVowel::eh),
                    say(12, "Back to synth..."), allNotesOff(12), activateRiroDurev(12),
                    on(12.5, 48, 85), on(12.5, 55, 80),
                    sweep(14, "filterCutoff", 0.35f, 0.7f, 2),
                    off(16, 48), off(16, 55),
                    set(16.5, "filterCutoff", 0.5f),
                    allNotesOff(17.6), say(17.6, "Done"),
                });
}

DemoSequence fullTrackBuild()
{
    return make("Full Track Build", 20, DemoCategory::multiInstrument,
                {
                    say(0, "Drums: kick pattern..."), switchTo(0, ForthInstrument::drums),
                    on(1, 36, 110), off(1.15, 36),
                    on(1.5, 38, 90), off(1.65, 38),
                    on(2, 36, 105), off(2.15, 36),
                    on(2.5, 36, 95), off(2.65, 36),
                    on(3, 38, 100), off(3.15, 38),
                    on(3.5, 42, 80), off(3.55, 42),
                    on(3.75, 42, 70), off(3.8, 42),
                    on(4, 36, 110), off(4.15, 36),
                    on(4.5, 38, 95), off(4.65, 38),
                    allNotesOff(5),
                    say(5.5, "Synth: bass line..."), activateRiroDurev(5.5),
                    set(6, "filterCutoff", 0.25f), set(6, "oscAMorph", 0), on(6, 36, 100),
                    off(6.4, 36),
                    on(6.5, 36, 90), off(6.7, 36),
                    on(7, 39, 95), off(7.4, 39),
                    on(7.5, 41, 85), off(7.9, 41),
                    on(8, 36, 100), off(8.9, 36),
                    allNotesOff(9),
                    say(9.5, "Synth: lead melody..."), set(9.5, "filterCutoff", 0.5f),
                    set(9.5, "filterResonance", 0.4f), on(9.5, 60, 95),
                    off(10, 60), on(10, 63, 90),
                    off(10.5, 63), on(10.5, 67, 100),
                    off(11.5, 67), on(11.5, 65, 85),
                    off(12.5, 65), say(12.5, "Filter breakdown..."), sweep(12.5, "filterCutoff", 0.5f, 0.9f, 2),
                    on(12.5, 60, 90),
                    on(12.7, 67, 85),
                    on(12.9, 72, 80),
                    sweep(14.5, "filterCutoff", 0.9f, 0.05f, 4), sweep(14.5, "filterResonance", 0.4f, 0.8f, 3),
                    off(17.5, 60),
                    off(17.6, 67),
                    off(17.7, 72),
                    allNotesOff(19.5), say(19.5, "Done"),
                });
}

} // namespace zv::demoscript
