#pragma once
// One vintage poly sound as the panel saves and loads it: a plain value, kept on disk as one
// compact JSON object per numbered patch (every key required when read, unknown keys ignored).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct VintagePolyPatch {
    std::string name = "Init";
    float volume = 0.75f;
    float balance = 0.5f;
    float masterTune = 0.5f;
    bool chordMode = false;
    float portamento = 0.0f;
    bool unison = false;
    float osc2Detune = 0.5f;
    float lfoRate = 0.3f;
    int64_t lfoWaveform = 0;
    float mod1Depth = 0.0f;
    bool mod1Osc1Freq = false;
    bool mod1Osc2Freq = false;
    bool mod1FilterFreq = false;
    float mod2Depth = 0.0f;
    bool mod2Osc1PW = false;
    bool mod2Osc2PW = false;
    bool mod2VolumeMod = false;
    float osc1Freq = 0.5f;
    bool osc1Saw = true;
    bool osc1Pulse = false;
    float osc1PulseWidth = 0.5f;
    bool oscSync = false;
    bool osc2FEnv = false;
    float osc2Freq = 0.5f;
    bool osc2Saw = true;
    bool osc2Pulse = false;
    float osc2PulseWidth = 0.5f;
    float filterFreq = 0.7f;
    float filterReso = 0.0f;
    float filterMod = 0.5f;
    bool filter4Pole = true;
    bool filterNoise = false;
    bool filterOsc1 = true;
    bool filterOsc2 = true;
    bool filterTrack = false;
    float fEnvA = 0.01f;
    float fEnvD = 0.3f;
    float fEnvS = 0.0f;
    float fEnvR = 0.2f;
    int64_t fEnvMode = 0;
    float lEnvA = 0.005f;
    float lEnvD = 0.4f;
    float lEnvS = 0.7f;
    float lEnvR = 0.3f;
    int64_t lEnvMode = 0;
    int64_t transpose = 0;
    bool holdMode = false;
    int64_t arpMode = 0;
    float arpRate = 0.5f;
    float arpGate = 0.5f;
    int64_t arpOctaves = 1;
    int64_t vintageMode = 0;
    int64_t seqLength = 16;
    std::vector<bool> seqSteps = std::vector<bool>(64, false);

    bool operator==(const VintagePolyPatch&) const = default;

    // The compact JSON text of the patch, keys in declaration order.
    std::string toJson() const;
    // The patch in a JSON text, or none with the reason (not JSON, not an object, a key missing
    // or of another type).
    static std::optional<VintagePolyPatch> fromJson(const std::string& text, std::string* error = nullptr);
};

} // namespace zv
