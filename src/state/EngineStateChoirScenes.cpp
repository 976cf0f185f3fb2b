// EngineState: the ten built-in choir scenes and loading one. A scene sets the vowel, the glottal
// shape, drive, gain, wavetable blend and the singer's formant directly and the rest through the
// voice dimensions; sounding voices keep sounding and their identities stay.
#include "state/EngineState.h"

namespace zv {

const std::array<ChoirScene, 10>& EngineState::choirScenes()
{
    using V = ChoirVowel;
    // name, vowel, rd, spread, vibrato rate, depth, breathiness, drive, gain, wavetable blend,
    // jitter, shimmer, tilt, drift rate, depth, nasal coupling, attack, release, singer's formant
    // gain (dB), tremolo rate, depth
    static const std::array<ChoirScene, 10> scenes{{
        {"Cathedral", V::ah, 1, 15, 5.5f, 6, 0.1f, 1.5f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 8, 0, 0.08f, 0.5f, 0, 5, 0},
        {"Gregorian", V::ah, 0.8f, 3, 5, 0, 0, 1.5f, 0.4f, 0.15f, 0.3f, 0.3f, 0.3f, 0.2f, 2, 0.15f, 0.12f, 0.6f, 0, 5, 0},
        {"Ghost", V::uh, 2.5f, 40, 7, 25, 0.6f, 1.5f, 0.4f, 0.9f, 2.5f, 2, 0.7f, 1.5f, 18, 0, 0.5f, 1.5f, 0, 5, 0},
        {"Synth Pad", V::oh, 0.3f, 0, 5, 0, 0, 3, 0.4f, 0, 0, 0, 0.3f, 0.5f, 0, 0, 0.01f, 0.15f, 0, 5, 0},
        {"Ethereal", V::ah, 2, 25, 4, 3, 0.35f, 1.5f, 0.4f, 0.5f, 0.3f, 0.3f, 0.5f, 0.2f, 10, 0, 0.2f, 0.8f, 0, 5, 0},
        {"Gospel Belt", V::ah, 0.5f, 8, 6, 12, 0, 2, 0.425f, 0.2f, 0.3f, 0.3f, 0.15f, 0.3f, 3, 0, 0.03f, 0.3f, 4, 5, 0},
        {"Whale Song", V::oh, 1.5f, 5, 5, 0, 0.2f, 1.5f, 0.4f, 0.4f, 0.3f, 0.3f, 0.6f, 0.08f, 15, 0.5f, 0.4f, 2, 0, 5, 0},
        {"Didgeridoo", V::uh, 0.3f, 1, 5, 0, 0.05f, 3.5f, 0.4f, 0.2f, 0.5f, 0.3f, 0.3f, 0.5f, 0, 0.3f, 0.08f, 0.3f, 0, 5, 0},
        {"Overtone", V::ih, 0.35f, 2, 5, 0, 0, 2.5f, 0.4f, 0.1f, 0, 0, 0.3f, 0.5f, 0, 0, 0.05f, 0.5f, 0, 5, 0},
        {"Breath Cloud", V::oh, 1.8f, 25, 4, 15, 0.3f, 1.5f, 0.4f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 8, 0, 0.3f, 1, 0, 5, 0},
    }};
    return scenes;
}

void EngineState::loadChoirScene(const ChoirScene& scene)
{
    setChoirVowel(scene.vowel);
    computeLFParams(scene.rd);
    setVoiceDimension(74, scene.spread);
    setVoiceDimension(56, scene.vibratoRate);
    setVoiceDimension(57, scene.vibratoDepth);
    setVoiceDimension(6, scene.breathiness);
    setUniversalParam(3, scene.drive);
    setUniversalParam(4, scene.gain);
    wavetableBlend = scene.wavetableBlend;
    setUniversalParam(400, scene.wavetableBlend);
    setVoiceDimension(8, scene.jitter);
    setVoiceDimension(9, scene.shimmer);
    setVoiceDimension(5, scene.spectralTilt);
    setVoiceDimension(62, scene.driftRate);
    setVoiceDimension(63, scene.driftDepth);
    setVoiceDimension(38, scene.nasalCoupling);
    setVoiceDimension(48, scene.attack);
    setVoiceDimension(51, scene.release);
    setSingersFormant(3000.0f, 15.0f, scene.sfGainDB);
    setVoiceDimension(60, scene.tremoloRate);
    setVoiceDimension(61, scene.tremoloDepth);
}

} // namespace zv
