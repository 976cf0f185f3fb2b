#include "views/controls/GlyphGlow.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "views/theme/Shadows.h"

namespace zv {

namespace {

struct GlowKey {
    qint64 glyph;
    QRgb color;
    int radius, width, height, scale;
    bool operator==(const GlowKey&) const = default;
};

size_t qHash(const GlowKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.glyph, k.color, k.radius, k.width, k.height, k.scale);
}

QCache<GlowKey, QImage>& cache() {
    static QCache<GlowKey, QImage> c(96);
    return c;
}

qreal deviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
}

} // namespace

void GlyphGlow::paint(QPainter& p, const QRectF& frame, qint64 glyph, const QColor& color, qreal radius,
                      const Draw& draw) {
    if (color.alpha() == 0 || radius <= 0 || frame.isEmpty()) return;
    const qreal s = std::max<qreal>(1, deviceScale(p));
    const qreal sigma = radius / 2;
    const qreal margin = std::ceil(sigma * 3);
    const GlowKey key{glyph, color.rgba(), int(std::lround(radius * 16)), int(std::lround(frame.width() * 16)),
                      int(std::lround(frame.height() * 16)), int(std::lround(s * 16))};
    const QSizeF logical = frame.size() + QSizeF(2 * margin, 2 * margin);
    QImage* img = cache().object(key);
    if (!img) {
        auto* made = new QImage((logical * s).toSize(), QImage::Format_ARGB32_Premultiplied);
        made->setDevicePixelRatio(s);
        made->fill(Qt::transparent);
        {
            QPainter ip(made);
            ip.setRenderHint(QPainter::Antialiasing);
            draw(ip, QRectF(QPointF(margin, margin), frame.size()));
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.fillRect(QRectF(QPointF(), logical), color);
        }
        shadows::blurImage(*made, sigma * s);
        cache().insert(key, made, 1);
        img = made;
    }
    p.drawImage(QRectF(frame.topLeft() - QPointF(margin, margin), logical), *img);
}

void GlyphGlow::text(QPainter& p, const QRectF& ink, const QColor& color, qreal radius) {
    if (ink.isEmpty()) return;
    // Letters cover about two fifths of their box: the box glows at that share of the colour.
    QColor c = color;
    c.setAlphaF(color.alphaF() * 0.4f);
    shadows::paintOuter(p, ink, std::min(ink.height(), ink.width()) / 4, c, radius);
}

int GlyphGlow::cachedGlows() { return int(cache().count()); }

} // namespace zv
