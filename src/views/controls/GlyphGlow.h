#pragma once
// Soft glows around small drawn things: a glyph (an icon) blurred in one colour, and the wide
// halo of a line of text. A glyph's glow is blurred once per glyph, colour, radius, size and
// scale and drawn from the cache after; a text halo is the blurred box of the text's ink, which
// is what a wide glow of a short line looks like, and costs no blur when the text changes.
#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;

namespace zv {

class GlyphGlow {
public:
    GlyphGlow() = delete;

    // Draws the glyph into `frame` (in any opaque colour); its shape is what glows.
    using Draw = std::function<void(QPainter&, const QRectF& frame)>;

    // The glyph's glow in `color` with a blur radius of `radius` points, centred on `frame`.
    // `glyph` names the glyph for the cache (FaceCache::part of its id, for example).
    static void paint(QPainter& p, const QRectF& frame, qint64 glyph, const QColor& color, qreal radius,
                      const Draw& draw);

    // The halo of a line of text whose ink lies in `ink`: `color` at its opacity, blurred by
    // `radius`.
    static void text(QPainter& p, const QRectF& ink, const QColor& color, qreal radius);

    static int cachedGlows();
};

} // namespace zv
