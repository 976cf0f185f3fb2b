#pragma once
// The value rules of the mixer's strip controls, apart from the widgets.
#include <algorithm>

namespace zv::strip {

// Fader: absolute and linear; the top edge is 1, the bottom 0.
inline float faderValueAt(double y, double height)
{
    if (!(height > 0)) return 0.0f;
    return float(std::clamp(1.0 - y / height, 0.0, 1.0));
}
// Horizontal slider: absolute and linear; the left edge is 0, the right 1.
inline float sliderValueAt(double x, double width)
{
    if (!(width > 0)) return 0.0f;
    return float(std::clamp(x / width, 0.0, 1.0));
}
// Pan knob: 50 points of horizontal travel span one unit, from the pan the drag began at.
inline float panAfterDrag(float startPan, double dx) { return float(std::clamp(startPan + dx / 50.0, -1.0, 1.0)); }
// Send knob: 80 points of upward travel span the whole range, from the level the drag began at.
inline float sendAfterDrag(float startLevel, double dy) { return float(std::clamp(startLevel - dy / 80.0, 0.0, 1.0)); }

// A strip's fader position: seeded from the engine value when the strip comes on screen,
// following a changed engine value only when the two differ by more than 0.01 (so the echo of
// the strip's own writes never moves the thumb under the pointer). Every change of the
// position is reported, whatever caused it.
class FaderFollower {
public:
    explicit FaderFollower(float initial) : value_(initial) {}
    float value() const { return value_; }
    // Each returns whether the position changed (and should be reported).
    bool seed(float engineValue)
    {
        last_ = engineValue;
        seeded_ = true;
        return move(engineValue);
    }
    bool follow(float engineValue)
    {
        if (!seeded_) return seed(engineValue);
        if (engineValue == last_) return false;
        last_ = engineValue;
        const float d = value_ - engineValue;
        return (d > 0.01f || d < -0.01f) && move(engineValue);
    }
    bool drag(float v) { return move(v); }

private:
    bool move(float v)
    {
        if (v == value_) return false;
        value_ = v;
        return true;
    }
    float value_;
    float last_ = 0;
    bool seeded_ = false;
};

} // namespace zv::strip
