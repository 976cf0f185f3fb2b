#include "views/theme/FaceCache.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>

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

void FaceCache::paint(QPainter& p, const QRectF& r, const FaceKey& key, const Paint& paint, const QMarginsF& bleed) {
    const QRectF area = r.marginsAdded(bleed);
    if (!cacheable(p, area)) {
        paint(p, r);
        return;
    }
    const QTransform t = p.deviceTransform();
    const QRectF dev = t.mapRect(area);
    const qreal scale = t.m11();
    const Key k{key, int(std::lround(dev.width())), int(std::lround(dev.height())), int(std::lround(scale * 64))};
    QImage drawn;
    const QImage* face = cache().object(k);
    if (!face) {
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
        face = &drawn;
    }
    // One device pixel per image pixel: the plain blit.
    p.save();
    p.setTransform(t.inverted(), true);
    p.drawImage(QPointF(std::round(dev.left()), std::round(dev.top())), *face);
    p.restore();
}

int FaceCache::count() { return int(cache().count()); }
void FaceCache::clear() { cache().clear(); }

} // namespace zv
