#include "views/theme/FaceCache.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "views/theme/ThemeManager.h"

namespace zv {

namespace {

struct Key {
    FaceKey face;
    int w, h, scale64;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0) {
    size_t h = qHashMulti(seed, k.w, k.h, k.scale64);
    for (qint64 part : k.face.parts) h = qHashMulti(h, part);
    return h;
}

QCache<Key, QImage>& cache() {
    static QCache<Key, QImage> c(24 * 1024 * 1024);
    return c;
}

bool opaque(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-3; }

} // namespace

bool FaceCache::cacheable(const QPainter& p, const QRectF& area) {
    const QTransform t = p.deviceTransform();
    const bool aligned = std::abs(t.m12()) < 1e-9 && std::abs(t.m21()) < 1e-9 && t.m11() > 0 &&
                         std::abs(t.m11() - t.m22()) < 1e-9;
    const QRectF dev = t.mapRect(area);
    return aligned && !dev.isEmpty() && whole(dev.left()) && whole(dev.top()) && whole(dev.width()) &&
           whole(dev.height());
}

qint64 FaceCache::part(const QString& s) { return (qint64(qHash(s, 1)) << 32) ^ qint64(qHash(s, 2)); }

qint64 FaceCache::sizePart(const QSizeF& s) {
    return qint64(std::lround(s.width() * 64)) << 24 | qint64(std::lround(s.height() * 64));
}

qint64 FaceCache::themePart() { return ThemeManager::shared().isLight() ? 1 : 0; }

namespace {

// The face for `key` over `area` (r plus its bleed) on the painter's device, from the cache or
// painted now; `drawn` holds a face the cache could not keep. The area must be cacheable.
const QImage* obtain(const QPainter& p, const QRectF& r, const QRectF& area, const FaceKey& key,
                     const FaceCache::Paint& paint, const QMarginsF& bleed, QImage& drawn) {
    const QTransform t = p.deviceTransform();
    const QRectF dev = t.mapRect(area);
    const qreal scale = t.m11();
    const Key k{key, int(std::lround(dev.width())), int(std::lround(dev.height())), int(std::lround(scale * 64))};
    if (const QImage* face = cache().object(k)) return face;
    drawn = QImage(k.w, k.h, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter fp(&drawn);
        fp.setRenderHint(QPainter::Antialiasing);
        fp.setRenderHint(QPainter::TextAntialiasing);
        fp.scale(scale, scale);
        fp.translate(bleed.left(), bleed.top());
        paint(fp, QRectF(QPointF(0, 0), r.size()));
    }
    // An opaque face is kept as RGB32 (the same bits), which the raster engine copies instead
    // of blending pixel by pixel.
    if (opaque(drawn)) drawn.reinterpretAsFormat(QImage::Format_RGB32);
    cache().insert(k, new QImage(drawn), int(drawn.sizeInBytes()));
    return &drawn;
}

// Draws a face of device pixels at the device position of `area`: the plain blit.
void blit(QPainter& p, const QRectF& area, const QImage& face, const QRect& part) {
    const QTransform t = p.deviceTransform();
    const QRectF dev = t.mapRect(area);
    p.save();
    p.setTransform(t.inverted(), true);
    p.drawImage(QPointF(std::round(dev.left()), std::round(dev.top())), face, part);
    p.restore();
}

// The image a blend is mixed in, kept between paints so that a running fade allocates nothing.
QImage& mixImage(QSize atLeast) {
    static QImage mix;
    if (mix.width() < atLeast.width() || mix.height() < atLeast.height())
        mix = QImage(atLeast.expandedTo(mix.size()), QImage::Format_ARGB32_Premultiplied);
    return mix;
}

} // namespace

void FaceCache::paint(QPainter& p, const QRectF& r, const FaceKey& key, const Paint& paint, const QMarginsF& bleed) {
    const QRectF area = r.marginsAdded(bleed);
    if (!cacheable(p, area)) {
        paint(p, r);
        return;
    }
    QImage drawn;
    const QImage* face = obtain(p, r, area, key, paint, bleed, drawn);
    blit(p, area, *face, face->rect());
}

void FaceCache::paintBlend(QPainter& p, const QRectF& r, std::initializer_list<Layer> layers, const QMarginsF& bleed) {
    constexpr qreal kSettled = 1e-3;
    const Layer* heaviest = nullptr;
    int shown = 0;
    for (const Layer& l : layers) {
        if (l.weight > kSettled) ++shown;
        if (!heaviest || l.weight > heaviest->weight) heaviest = &l;
    }
    if (!heaviest) return;
    const QRectF area = r.marginsAdded(bleed);
    if (shown <= 1 || !cacheable(p, area)) {
        // Settled, or somewhere a face cannot be kept: the look that weighs most.
        paint(p, r, heaviest->key, heaviest->paint, bleed);
        return;
    }
    const QSize size = p.deviceTransform().mapRect(area).size().toSize();
    QImage& mix = mixImage(size);
    const QRect part(QPoint(0, 0), size);
    // Each face's premultiplied pixels in proportion to its weight (weights in 1/256, the last
    // layer taking what rounding leaves, so an opaque pixel stays opaque). Opaque faces are
    // kept as RGB32, whose alpha byte is 0xff: the same arithmetic holds.
    for (int y = 0; y < size.height(); ++y) std::fill_n(reinterpret_cast<QRgb*>(mix.scanLine(y)), size.width(), 0u);
    int left = 256;
    int remaining = shown;
    for (const Layer& l : layers) {
        if (l.weight <= kSettled) continue;
        const int w = --remaining == 0 ? left : std::min(left, int(std::lround(std::min<qreal>(l.weight, 1) * 256)));
        left -= w;
        QImage drawn;
        const QImage* face = obtain(p, r, area, l.key, l.paint, bleed, drawn);
        const int width = std::min(size.width(), face->width()), height = std::min(size.height(), face->height());
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(face->constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(mix.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb c = src[x];
                dst[x] += qRgba((qRed(c) * w) >> 8, (qGreen(c) * w) >> 8, (qBlue(c) * w) >> 8, (qAlpha(c) * w) >> 8);
            }
        }
    }
    blit(p, area, mix, part);
}

int FaceCache::count() { return int(cache().count()); }
void FaceCache::clear() { cache().clear(); }

} // namespace zv
