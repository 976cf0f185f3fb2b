#pragma once
// The timeline's time axis: x (points from the lane area's left edge) ↔ seconds ↔ engine samples
// ↔ beats, at `zoom` points per second scrolled by `scrollOffsetX` points. Samples are at the fixed
// 48 kHz of the timeline whatever the device rate; beats use the one current tempo.
#include <cstdint>
#include <vector>

namespace zv {

struct TimelineAxis {
    static constexpr double kSampleRate = 48000;
    static constexpr double kMinZoom = 10;
    static constexpr double kMaxZoom = 5000;
    static constexpr int kBeatsPerBar = 4;

    double zoom = 100;          // points per second
    double scrollOffsetX = 0;   // points, never below 0
    double bpm = 120;

    double xForSeconds(double t) const { return t * zoom - scrollOffsetX; }
    double secondsForX(double x) const { return (x + scrollOffsetX) / zoom; }
    double xForSamples(uint64_t s) const { return xForSeconds(double(s) / kSampleRate); }
    // Left of the origin, and anything not finite, is sample 0.
    uint64_t samplesForX(double x) const;
    static double secondsForSamples(uint64_t s) { return double(s) / kSampleRate; }
    static uint64_t samplesForSeconds(double t);
    double secondsPerBeat() const { return 60.0 / bpm; }
    double beatsForSeconds(double t) const { return t / secondsPerBeat(); }
    double secondsForBeats(double b) const { return b * secondsPerBeat(); }

    static double clampZoom(double z);
    // Ctrl+wheel: a positive vertical delta zooms out by 0.9, anything else in by 1.1.
    void wheelZoom(double deltaY) { zoom = clampZoom(zoom * (deltaY > 0 ? 0.9 : 1.1)); }
    // Plain wheel: both deltas scroll, never before the origin.
    void wheelScroll(double deltaX, double deltaY);
    void zoomIn() { zoom = clampZoom(zoom * 1.2); }
    void zoomOut() { zoom = clampZoom(zoom / 1.2); }

    // Ruler and grid ticks visible in a width: beats while a bar is wider than 200 points, bars
    // otherwise; ticks left of the edge are skipped.
    struct Tick {
        double x = 0;
        double seconds = 0;
        int64_t bar = 1;  // from 1
        int64_t beat = 1; // from 1 within the bar
        bool isBar = false;
    };
    std::vector<Tick> ticks(double width) const;
    bool showsBeats() const { return secondsPerBeat() * kBeatsPerBar * zoom > 200; }
};

} // namespace zv
