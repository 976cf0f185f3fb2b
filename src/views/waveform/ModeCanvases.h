#pragma once
// The flat pictures of the editor's view modes and of its idle screen, as painters into a
// rectangle: the spectrum bars and the spectrogram grid (from band levels 0…1 that the editor
// measures), the similarity matrix, the terrain lines and the volume grid (from the samples on
// display), and the idle scope (a breathing sine, or the live output scope). Each has a fixed
// pattern for empty data.
#include <QColor>
#include <QRectF>

#include <span>

class QPainter;

namespace zv {

class ModeCanvases {
public:
    ModeCanvases() = delete;

    static constexpr int kSpectrumBars = 32;
    static constexpr int kSpectrogramColumns = 64, kSpectrogramRows = 32;

    // `levels`: kSpectrumBars band levels, or empty for the fixed pattern.
    static void spectrum(QPainter& p, const QRectF& r, std::span<const float> levels);
    // `cells`: column-major, kSpectrogramRows levels per column from the lowest band, or empty.
    static void spectrogram(QPainter& p, const QRectF& r, std::span<const float> cells);
    static void similarity(QPainter& p, const QRectF& r, std::span<const float> data);
    static void terrain(QPainter& p, const QRectF& r, std::span<const float> data);
    static void volume(QPainter& p, const QRectF& r, std::span<const float> data);

    struct ScopeInput {
        std::span<const float> samples;
        bool hasTracks = false;
        float leftPeak = 0, rightPeak = 0;
        double phase = 0;
    };
    static void idleScope(QPainter& p, const QRectF& r, const ScopeInput& in);
    // Whether the idle scope draws the live scope (else the idle sine).
    static bool scopeIsLive(const ScopeInput& in);
    static QColor amplitudeColor(QColor base, float amplitude, float alpha);
};

} // namespace zv
