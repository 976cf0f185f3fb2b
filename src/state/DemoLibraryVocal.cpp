// The built-in demo scripts of the choir and voice engines (category Vocal). Scripts that fade
// "choirGain" out set it back to 0.8 before they end, so the next run is heard.
#include "state/DemoScript.h"

namespace zv::demoscript {

namespace {
DemoSequence vocal(std::string name, double duration, std::vector<DemoStep> steps)
{
    return DemoSequence{std::move(name), duration, DemoCategory::vocal, std::move(steps)};
}
using V = ChoirVowel;
} // namespace

DemoSequence vowelJourney()
{
    return vocal("Vowel Journey", 14,
                 {
                     say(0, "Vowel journey..."), activateChoir(0),
                     vowel(0.5, V::ah), set(0.5, "choirRd", 1.2f), set(0.5, "choirVibratoRate", 5),
                     set(0.5, "choirVibratoDepth", 10),
                     say(1, "Ah..."), on(1, 57, 80), on(1, 64, 75),
                     say(3, "Eh..."), vowel(3, V::eh),
                     say(5, "Ih..."), vowel(5, V::ih),
                     say(7, "Oh..."), vowel(7, V::oh),
                     say(9, "Uh..."), vowel(9, V::uh),
                     vowel(11, V::ah),
                     off(13, 57), off(13, 64),
                     allNotesOff(13.6), say(13.6, "Done"),
                 });
}

DemoSequence codecExplorer()
{
    return vocal("Codec Explorer", 16,
                 {
                     say(0, "Activating voice..."), switchTo(0, ForthInstrument::voice),
                     say(1, "Sustained tone..."), on(1, 55, 90),
                     say(2, "Codec: sweeping F1 (jaw open)..."), codec(2, 1, 0.2f),
                     codec(3, 1, 0.5f),
                     codec(4, 1, 0.8f),
                     say(5, "Codec: sweeping F2 (tongue)..."), codec(5, 2, 0.2f),
                     codec(6, 2, 0.5f),
                     codec(7, 2, 0.8f),
                     say(8, "Codec: increasing effort..."), codec(8, 3, 0.3f),
                     codec(9, 3, 0.6f),
                     codec(10, 3, 0.9f),
                     say(11, "Codec: adding breathiness..."), codec(11, 4, 0.1f),
                     codec(12, 4, 0.5f),
                     codec(13, 4, 0.8f),
                     say(14, "Releasing..."), off(14, 55),
                     allNotesOff(15.5), say(15.5, "Done"),
                 });
}

DemoSequence choirVoiceLeading()
{
    return vocal("Choir Voice Leading", 16,
                 {
                     say(0, "Choir voice leading..."), activateChoir(0),
                     vowel(0.5, V::ah), set(0.5, "choirAttack", 0.2f), set(0.5, "choirRelease", 0.6f),
                     say(1, "I..."), on(1, 48, 75), on(1, 55, 70), on(1, 64, 70), on(1, 72, 70),
                     say(4, "IV..."), off(4, 48), on(4, 53, 75), off(4, 55), on(4, 57, 70), off(4, 64), on(4, 65, 70),
                     say(7, "V..."), off(7, 53), on(7, 55, 75), off(7, 57), on(7, 59, 70), off(7, 65), on(7, 62, 70),
                     off(7, 72), on(7, 71, 70),
                     say(10, "I..."), off(10, 59), on(10, 60, 70), off(10, 62), on(10, 64, 70), off(10, 71),
                     on(10, 72, 70),
                     set(13, "choirRelease", 1),
                     say(13.5, "Releasing..."), off(13.5, 55), off(13.5, 60), off(13.5, 64), off(13.5, 72),
                     allNotesOff(15.6), say(15.6, "Done"),
                 });
}

DemoSequence singerConstruction()
{
    return vocal("Singer Construction", 18,
                 {
                     say(0, "Activating voice engine..."), switchTo(0, ForthInstrument::voice),
                     say(1, "Setting vocal tract: tenor..."), dimension(1, 1, 0.6f),
                     dimension(1.2, 2, 0.5f),
                     dimension(1.4, 3, 0.4f),
                     dimension(1.6, 4, 0.3f),
                     say(2, "Singing phrase 1..."), on(2, 60, 85),
                     off(2.8, 60),
                     on(3, 62, 90),
                     off(3.8, 62),
                     on(4, 64, 95),
                     off(5.5, 64),
                     say(6, "Adding vibrato via codec..."), codec(6, 14, 0.4f), on(6, 67, 100),
                     off(8, 67),
                     say(8.5, "Switching to baritone..."), dimension(8.5, 1, 0.8f),
                     dimension(8.7, 3, 0.2f),
                     say(9, "Baritone phrase..."), on(9, 48, 90),
                     off(10, 48), on(10, 50, 85),
                     off(11, 50), on(11, 53, 95),
                     off(12.5, 53),
                     say(13, "High effort belt..."), codec(13, 3, 0.9f), codec(13, 9, 0.2f), on(13, 55, 110),
                     off(15, 55),
                     say(15.5, "Fading..."), codec(15.5, 3, 0.3f), on(15.5, 48, 60),
                     off(17, 48),
                     allNotesOff(17.8), say(17.8, "Done"),
                 });
}

DemoSequence vocalRange()
{
    return vocal("Vocal Range", 14,
                 {
                     say(0, "Vocal range..."), switchTo(0, ForthInstrument::voice),
                     dimension(0.5, 1, 0.5f),
                     say(1, "Low register..."), on(1, 43, 85),
                     off(1.8, 43),
                     on(2, 48, 85),
                     off(2.8, 48),
                     say(3, "Middle register..."), on(3, 55, 90),
                     off(3.8, 55),
                     on(4, 60, 90),
                     off(4.8, 60),
                     say(5, "Upper register..."), on(5, 64, 95),
                     off(5.8, 64),
                     on(6, 67, 95),
                     off(6.8, 67),
                     say(7, "Top..."), codec(7, 3, 0.8f), on(7, 72, 100),
                     off(8.5, 72),
                     say(9, "Descending..."), codec(9, 3, 0.4f), on(9, 67, 85),
                     off(9.8, 67),
                     on(10, 60, 85),
                     off(10.8, 60),
                     on(11, 48, 80),
                     off(13, 48),
                     allNotesOff(13.6), say(13.6, "Done"),
                 });
}

DemoSequence cathedralPad()
{
    return vocal("Cathedral Pad", 20,
                 {
                     say(0, "Cathedral pad..."), activateChoir(0),
                     vowel(0.5, V::ah), set(0.5, "choirSpread", 20), set(0.5, "choirRd", 1.5f),
                     set(0.5, "choirAttack", 1), set(0.5, "choirRelease", 2), set(0.5, "choirVibratoDepth", 8),
                     set(0.5, "choirSFGain", 4),
                     say(1, "Low voices..."), on(1, 41, 70), on(1, 48, 65),
                     say(3, "Adding tenors..."), on(3, 57, 65),
                     say(5, "Adding sopranos..."), on(5, 65, 60),
                     say(7, "Opening vowels..."), sweep(7, "choirSpread", 20, 35, 4), vowel(7, V::oh),
                     say(10, "Brightening..."), vowel(10, V::eh), sweep(10, "choirSFGain", 4, 9, 3),
                     say(13, "Shifting chord..."), off(13, 57), on(13, 56, 60),
                     say(15, "Fading..."), sweep(15, "choirGain", 0.8f, 0, 3.5),
                     off(18.6, 41), off(18.6, 48), off(18.6, 56), off(18.6, 65),
                     set(19, "choirGain", 0.8f), set(19, "choirSFGain", 0),
                     allNotesOff(19.6), say(19.6, "Done"),
                 });
}

DemoSequence gregorianChant()
{
    std::vector<DemoStep> s{
        say(0, "Gregorian chant..."), activateChoir(0),
        vowel(0.5, V::ah), set(0.5, "choirSpread", 5), set(0.5, "choirVibratoDepth", 2), set(0.5, "choirRd", 1.4f),
        set(0.5, "choirAttack", 0.15f), set(0.5, "choirRelease", 0.5f),
        say(10, "Second phrase..."), vowel(10, V::oh),
        say(18, "Amen..."), vowel(18, V::ah),
    };
    // Two phrases in D dorian, 0.8 s a note, then the held final.
    const int first[] = {50, 53, 55, 57, 55, 53, 52, 50, 50};
    const int second[] = {57, 55, 57, 60, 57, 55, 53, 52};
    for (int k = 0; k < 9; ++k) {
        const double t = (10 + 9 * k) / 10.0;
        s.push_back(on(t, first[k], 80));
        s.push_back(off(t + 0.8, first[k]));
    }
    for (int k = 0; k < 8; ++k) {
        const double t = (102 + 9 * k) / 10.0;
        s.push_back(on(t, second[k], 80));
        s.push_back(off(t + 0.8, second[k]));
    }
    s.push_back(on(18.2, 50, 85));
    s.push_back(off(21, 50));
    orderByTime(s);
    finish(s, 21.6);
    return vocal("Gregorian Chant", 22, std::move(s));
}

DemoSequence ghostChoir()
{
    return vocal("Ghost Choir", 18,
                 {
                     say(0, "Ghost choir..."), activateChoir(0),
                     vowel(0.5, V::oh), set(0.5, "choirBreathiness", 0.7f), set(0.5, "choirJitter", 0.4f),
                     set(0.5, "choirShimmer", 0.4f), set(0.5, "choirVibratoRate", 3),
                     set(0.5, "choirVibratoDepth", 25), set(0.5, "choirTremoloRate", 2),
                     set(0.5, "choirTremoloDepth", 0.3f), set(0.5, "choirDriftRate", 0.5f),
                     set(0.5, "choirDriftDepth", 0.4f),
                     say(1, "Whispers..."), on(1, 62, 50),
                     on(2.5, 65, 45),
                     on(4, 69, 45),
                     say(5.5, "Wavering..."), sweep(5.5, "choirBreathiness", 0.7f, 0.9f, 3),
                     sweep(5.5, "choirVibratoDepth", 25, 40, 3),
                     off(8.5, 62),
                     on(9, 61, 45),
                     off(10, 65),
                     on(10.5, 64, 40),
                     say(11, "Drifting apart..."), sweep(11, "choirSpread", 10, 40, 3), vowel(11, V::uh),
                     say(14, "Fading..."), sweep(14, "choirGain", 0.8f, 0, 3),
                     off(17, 61), off(17, 64), off(17, 69),
                     set(17.2, "choirGain", 0.8f), set(17.2, "choirBreathiness", 0.3f),
                     set(17.2, "choirVibratoDepth", 10), set(17.2, "choirSpread", 10), set(17.2, "choirJitter", 0),
                     set(17.2, "choirShimmer", 0),
                     allNotesOff(17.6), say(17.6, "Done"),
                 });
}

DemoSequence choirAsSynth()
{
    std::vector<DemoStep> s{
        say(0, "Choir as synth pad..."), activateChoir(0),
        vowel(0.5, V::ah), set(0.5, "choirWavetableBlend", 0.8f), set(0.5, "choirAttack", 0.05f),
        set(0.5, "choirRelease", 0.3f), set(0.5, "choirDrive", 0.3f),
        say(1, "Stabs..."),
        say(7, "Sweeping blend..."), sweep(7, "choirWavetableBlend", 0.8f, 0.2f, 4),
    };
    // Six chord stabs of 1.2 s, every 2 s: A minor, F, C, G, A minor, F.
    const int chords[6][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    for (int k = 0; k < 6; ++k) {
        const double t = 1 + 2 * k;
        for (int n : chords[k]) s.push_back(on(t, n, 95));
        for (int n : chords[k]) s.push_back(off(t + 1.2, n));
    }
    orderByTime(s);
    finish(s, 15.6);
    return vocal("Choir as Synth Pad", 16, std::move(s));
}

DemoSequence breathCycle()
{
    return vocal("Breath Cycle", 20,
                 {
                     say(0, "Breath cycle..."), activateChoir(0),
                     vowel(0.5, V::ah), set(0.5, "choirBreathiness", 0.1f), set(0.5, "choirRd", 1),
                     say(1, "Inhale..."), on(1, 55, 70), on(1, 62, 65),
                     sweep(1.5, "choirBreathiness", 0.1f, 0.8f, 3), sweep(1.5, "choirRd", 1, 2.2f, 3),
                     say(4.5, "Exhale..."), sweep(4.5, "choirBreathiness", 0.8f, 0.1f, 3),
                     sweep(4.5, "choirRd", 2.2f, 0.8f, 3), off(4.5, 62), on(4.5, 60, 65),
                     say(7.5, "Inhale..."), sweep(7.5, "choirBreathiness", 0.1f, 0.8f, 3),
                     sweep(7.5, "choirVocalEffort", 0.5f, 0.2f, 3), off(7.5, 55), on(7.5, 53, 70), off(7.5, 60),
                     on(7.5, 62, 65),
                     say(10.5, "Exhale..."), sweep(10.5, "choirBreathiness", 0.8f, 0.1f, 3),
                     sweep(10.5, "choirVocalEffort", 0.2f, 0.7f, 3), off(10.5, 62), on(10.5, 64, 65),
                     say(13.5, "Last breath..."), sweep(13.5, "choirBreathiness", 0.1f, 0.9f, 3),
                     sweep(13.5, "choirGain", 0.8f, 0, 4), off(13.5, 53), on(13.5, 55, 70), off(13.5, 64),
                     on(13.5, 67, 60),
                     off(17.5, 55), off(17.5, 67),
                     set(18, "choirGain", 0.8f), set(18, "choirBreathiness", 0.2f),
                     set(18, "choirVocalEffort", 0.5f),
                     allNotesOff(19.6), say(19.6, "Done"),
                 });
}

DemoSequence overtoneChoir()
{
    return vocal("Overtone Choir", 16,
                 {
                     say(0, "Overtone choir..."), activateChoir(0),
                     vowel(0.5, V::uh), set(0.5, "choirSpread", 3), set(0.5, "choirSFGain", 10),
                     set(0.5, "choirRd", 0.8f),
                     say(1, "Drone..."), on(1, 43, 85), on(1, 50, 80),
                     say(3, "Sweeping overtones..."), sweep(3, "choirF2", 800, 2200, 4),
                     vowel(5, V::oh),
                     sweep(7, "choirF2", 2200, 1000, 3),
                     vowel(8.5, V::ih),
                     say(10, "Higher partials..."), sweep(10, "choirF1", 300, 600, 2),
                     sweep(10, "choirF2", 1000, 2500, 3),
                     set(12, "choirSpread", 8),
                     say(13, "Fading..."), sweep(13, "choirGain", 0.8f, 0, 2.5),
                     off(15.2, 43), off(15.2, 50),
                     set(15.3, "choirGain", 0.8f), set(15.3, "choirSFGain", 0), vowel(15.3, V::ah),
                     allNotesOff(15.6), say(15.6, "Done"),
                 });
}

DemoSequence clusterCloud()
{
    return vocal("Cluster Cloud", 16,
                 {
                     say(0, "Cluster Cloud..."), activateChoir(0),
                     vowel(0.5, V::oh), set(0.5, "choirSpread", 25), set(0.5, "choirRd", 1.8f),
                     set(0.5, "choirBreathiness", 0.3f), set(0.5, "choirWavetableBlend", 0.5f),
                     set(0.5, "choirVibratoRate", 4), set(0.5, "choirVibratoDepth", 15),
                     set(0.5, "choirAttack", 0.3f), set(0.5, "choirRelease", 1),
                     say(1, "Tight cluster..."), on(1, 60, 60),
                     on(1.3, 61, 55),
                     on(1.6, 62, 60),
                     on(1.9, 63, 55),
                     say(3, "Expanding..."), off(3, 61), off(3, 62),
                     on(3.5, 55, 65),
                     on(3.8, 67, 60),
                     // Listed after the step at 3.8 s, so it runs in the same tick, after it.
                     sweep(3.5, "choirSpread", 25, 8, 2.5), sweep(3.5, "choirBreathiness", 0.3f, 0.1f, 2.5),
                     say(6, "Reconverging..."), off(6, 55), off(6, 67),
                     on(6.3, 61, 55),
                     on(6.6, 62, 55), sweep(6.6, "choirSpread", 8, 35, 3),
                     say(8.5, "Second cloud..."), vowel(8.5, V::eh), allNotesOff(8.5),
                     on(9, 53, 60),
                     on(9.2, 54, 55),
                     on(9.4, 56, 60),
                     on(9.6, 58, 55),
                     sweep(10, "choirRd", 1.8f, 0.6f, 3), sweep(10, "choirWavetableBlend", 0.5f, 0.8f, 3),
                     say(13, "Dissolving..."), sweep(13, "choirGain", 0.8f, 0, 2.5),
                     allNotesOff(15), set(15, "choirGain", 0.8f),
                     say(15.8, "Done"),
                 });
}

DemoSequence whaleSong()
{
    return vocal("Whale Song", 24,
                 {
                     say(0, "Whale song..."), activateChoir(0),
                     vowel(0.5, V::uh), set(0.5, "choirRd", 2), set(0.5, "choirVibratoRate", 1),
                     set(0.5, "choirVibratoDepth", 30), set(0.5, "choirSpread", 15), set(0.5, "choirAttack", 1.5f),
                     set(0.5, "choirRelease", 3),
                     say(1, "Calling..."), on(1, 36, 70),
                     sweep(1.5, "choirF1", 250, 500, 4), sweep(1.5, "choirF2", 600, 1200, 4),
                     sweep(5.5, "choirF1", 500, 300, 3), sweep(5.5, "choirF2", 1200, 700, 3),
                     say(8, "Answering..."), on(8, 43, 60),
                     sweep(9, "choirF2", 700, 1600, 4),
                     off(12, 36),
                     say(13, "Deep reply..."), on(13, 31, 75), vowel(13, V::oh),
                     sweep(13.5, "choirF1", 300, 450, 3), sweep(13.5, "choirDriftDepth", 0, 0.5f, 4),
                     off(17, 43),
                     on(17.5, 48, 55),
                     sweep(18, "choirF2", 1600, 800, 3),
                     say(19.5, "Fading into the deep..."), sweep(19.5, "choirGain", 0.8f, 0, 3.5),
                     off(23, 31), off(23, 48),
                     set(23.2, "choirGain", 0.8f), set(23.2, "choirDriftDepth", 0), set(23.2, "choirVibratoDepth", 10),
                     set(23.2, "choirRd", 1), set(23.2, "choirAttack", 0.3f), set(23.2, "choirRelease", 1),
                     set(23.2, "choirSpread", 10), vowel(23.2, V::ah),
                     allNotesOff(23.6), say(23.6, "Done"),
                 });
}

DemoSequence didgeridoo()
{
    std::vector<DemoStep> s{
        say(0, "Didgeridoo..."), switchTo(0, ForthInstrument::voice),
        dimension(0.5, 1, 0.9f),
        say(1, "Drone..."), on(1, 40, 100),
        say(6, "Rhythm..."),
        say(10, "Overtone growl..."), codec(10, 3, 0.9f),
        say(14, "Breathing..."), codec(14, 4, 0.5f),
        off(16.8, 40),
        codec(17, 3, 0.3f), codec(17, 4, 0.1f), codec(17, 1, 0.5f),
    };
    // The jaw pulses the first formant twice a second: thirty alternating openings.
    for (int k = 0; k < 30; ++k) s.push_back(codec((20 + 5 * k) / 10.0, 1, k % 2 == 0 ? 0.2f : 0.7f));
    orderByTime(s);
    finish(s, 17.6);
    return vocal("Didgeridoo", 18, std::move(s));
}

DemoSequence unisonSwell()
{
    std::vector<DemoStep> s{
        say(0, "Unison swell..."), activateChoir(0),
        vowel(0.5, V::ah), set(0.5, "choirSpread", 0), set(0.5, "choirGain", 0), set(0.5, "choirVibratoRate", 5),
        set(0.5, "choirDriftDepth", 0.2f),
        say(1, "Unison..."), on(1, 57, 90),
        sweep(1.2, "choirGain", 0, 0.8f, 3),
        say(4, "Spreading..."), sweep(4, "choirSpread", 0, 40, 4), sweep(4, "choirRd", 1, 1.8f, 4),
        vowel(5, V::oh),
        vowel(6.5, V::eh),
        say(8, "Octaves..."), on(8, 45, 80), on(8, 69, 70),
        say(8.5, "Melody over the octaves..."),
        sweep(9, "choirVibratoDepth", 5, 25, 3),
        vowel(11.5, V::ah),
        say(12, "Converging..."), sweep(12, "choirSpread", 40, 0, 2.5), sweep(12, "choirRd", 1.8f, 1, 2.5),
        say(13.5, "Fading..."), sweep(13.5, "choirGain", 0.8f, 0, 2),
        off(15.5, 57), off(15.5, 45), off(15.5, 69),
        set(15.6, "choirGain", 0.8f), set(15.6, "choirSpread", 10), set(15.6, "choirVibratoDepth", 10),
        set(15.6, "choirDriftDepth", 0),
    };
    // A line over the octaves, 0.5 s a note.
    const int line[] = {72, 76, 74, 72, 71};
    for (int k = 0; k < 5; ++k) {
        const double t = (85 + 5 * k) / 10.0;
        s.push_back(on(t, line[k], 55));
        s.push_back(off(t + 0.4, line[k]));
    }
    orderByTime(s);
    finish(s, 15.7);
    return vocal("Unison Swell", 16, std::move(s));
}

} // namespace zv::demoscript
