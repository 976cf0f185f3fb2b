#pragma once
// The waveform editor's arithmetic, apart from any widget: the mapping between file positions
// and points, the samples per pixel, the time ruler, the level grid, the level statistics, the
// playhead follow rule and the visible sample window. Zoom counts how many view widths the
// whole file spans, the scroll offset the left edge in view widths; a normalized file position
// p lies at x = W × (p × zoom − scroll).
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zv {

class EngineState;

class WaveGeometry {
public:
    WaveGeometry() = delete;

    static constexpr double rulerHeight = 20;

    static double xOf(double p, double width, double zoom, double scroll) { return width * (p * zoom - scroll); }
    // 0 when the width is not positive; otherwise limited to 0…1.
    static double positionAt(double x, double width, double zoom, double scroll);
    // Samples per pixel of the whole view; 0 without a rate or a duration.
    static int64_t samplesPerPixel(double duration, uint32_t rate, double width, double zoom);

    struct Tick {
        double x;
        QString label;
        bool major;
        bool operator==(const Tick&) const = default;
    };
    static std::vector<Tick> rulerTicks(double duration, double zoom, double scroll, double width);
    static QString formatRulerTime(double seconds);
    // Minor ticks are labelled only while the whole list is shorter than this.
    static constexpr std::size_t kLabelAllBelow = 20;

    struct GridLine {
        double y;
        QString label;
        double opacity;
    };
    static std::vector<GridLine> dbGridLines(double height);

    struct Stats {
        double peakDb, rmsDb, crest;
    };
    static std::optional<Stats> waveStats(std::span<const float> samples);
    // "%.1f dB", or "-inf dB" at −100 dB and below.
    static QString levelText(double db);
    static QString formatDuration(double seconds);

    // The scroll offset that keeps the playhead in view, or none when it stays.
    static std::optional<float> followScroll(bool playing, float zoom, float scroll, uint64_t position,
                                             uint32_t rate, double duration);
    // The x of the playhead, or none when it is not drawn.
    static std::optional<double> playheadX(uint64_t position, uint32_t rate, double duration, double zoom,
                                           double scroll, double width);

    // The visible part of the file in frames, start ≤ end, within 0…frames.
    struct Window {
        uint64_t start = 0, end = 0;
    };
    static Window visibleFrames(uint64_t frames, double zoom, double scroll);
    // The columns the three-dimensional views ask for over a window of `span` frames: the
    // ribbon 64 below 8192 frames, else span / 128 up to 300; the tube 64 below 4096, else
    // span / 64 up to 800.
    static int64_t benderColumns(uint64_t span, bool tube);
};

} // namespace zv
