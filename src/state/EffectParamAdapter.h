#pragma once
// The one way effect parameters reach the engine: every source (the insert panel, the mixer's
// insert sliders, the instrument's effect chain, the node graph) is turned here into the engine
// units of each effect (samples, linear gains, one-pole coefficients, filter coefficients), in the
// order the effect's processor reads them.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/FeatureTypes.h"

namespace zv {

class EffectParamAdapter {
public:
    struct ParamRange {
        float min = 0;
        float max = 1;
        std::string unit;
        std::optional<float> uiDefault;
    };

    // Insert panel: the knob ranges of an insert effect by display name (an exact match; other
    // names have none) and the conversion of a knob value into the engine value.
    static std::map<int64_t, ParamRange> paramRanges(const std::string& effectName);
    static float convertToEngineValue(const std::string& effectName, int64_t paramIndex, float uiValue);

    // Insert slots store engine values already: the stored list, completed with the effect's
    // defaults.
    static std::vector<float> fromInsert(const std::string& word, std::span<const float> stored);

    // Mixer insert sliders: a position 0...1 across the panel's range of the slot effect's
    // parameter, and back (for the slider's drawing).
    static float fromSliderPosition(const std::string& word, int64_t paramIndex, float position);
    static float toSliderPosition(const std::string& word, int64_t paramIndex, float engineValue);

    // Instrument effect chain: the word of a chain key ("delay" -> "EFX-DELAY") and its stored
    // array (mix first for delay, reverb and pitch shift) in the effect's own order.
    static std::string chainWord(const std::string& key);
    static std::vector<float> fromChain(const std::string& key, std::span<const float> stored);

    // Node graph: a node's values in the editor's units (delay time in seconds, compressor
    // threshold in dB and times in seconds, reverb decay and mix) in engine units.
    static std::vector<float> fromGraphNode(const std::string& word, std::span<const float> values);
    // What a node of a compiled graph program starts with: the insert catalogue's defaults for
    // its word, else the node graph's defaults.
    static std::vector<float> programNodeValues(const std::string& word);

    // The parametric EQ set by shape, frequency (Hz), gain (dB) and Q: the five coefficients
    // b0 b1 b2 a1 a2 of one stable section at the engine's 48 kHz.
    static std::array<float, 5> biquad(FilterShape shape, float freqHz, float gainDb, float q);
};

} // namespace zv
