#pragma once
// A singing gesture (a scoop into the pitch, a fall at the release, a belted attack ...): curves
// that move codec channels from a start offset to an end offset over a fixed time.
#include <cstdint>
#include <string>
#include <vector>

#include "state/FeatureTypes.h"

namespace zv {

struct GestureCurveType {
    enum class Kind : uint8_t { exponential, linear, sCurve };
    Kind kind = Kind::linear;
    float exponent = 1; // exponential only
    static GestureCurveType exponential(float e) { return {Kind::exponential, e}; }
    static GestureCurveType linear() { return {Kind::linear, 1}; }
    static GestureCurveType sCurve() { return {Kind::sCurve, 1}; }
    bool operator==(const GestureCurveType&) const = default;
};

struct GestureCurve {
    int64_t codecIndex = 0; // the codec channel moved, 0...15
    float startDelta = 0;
    float endDelta = 0;
    GestureCurveType curveType;
    bool operator==(const GestureCurve&) const = default;
};

struct GestureTrigger {
    enum class Kind : uint8_t { velocityAbove, noteOn, noteOff, manual };
    Kind kind = Kind::manual;
    float threshold = 0; // velocityAbove only: normalised velocity 0...1
    static GestureTrigger velocityAbove(float t) { return {Kind::velocityAbove, t}; }
    static GestureTrigger noteOn() { return {Kind::noteOn, 0}; }
    static GestureTrigger noteOff() { return {Kind::noteOff, 0}; }
    static GestureTrigger manual() { return {Kind::manual, 0}; }
    bool operator==(const GestureTrigger&) const = default;
};

struct GestureDefinition {
    std::string name;
    GestureTrigger trigger;
    float durationSeconds = 0;
    std::vector<GestureCurve> curves;
    bool operator==(const GestureDefinition&) const = default;
};

// Where a started gesture is at a time: 0 at its start, 1 once its duration has passed.
float gestureProgress(const ActiveGesture& g, double time);

} // namespace zv
