#pragma once
// Static faces (a button's face, a card, an icon) painted once and drawn again from an image.
// A face is kept per key, size on the device and scale; the caller's key holds everything the
// face depends on (colours, state, radius). Only faces that lie on whole device pixels are
// cached; anything else is painted directly, so a face never looks resampled.
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>

class QPainter;

namespace zv {

struct FaceKey {
    std::array<qint64, 8> parts{};
    bool operator==(const FaceKey&) const = default;
};

class FaceCache {
public:
    FaceCache() = delete;

    using Paint = std::function<void(QPainter&, const QRectF&)>;

    // Paints `paint` over `r` (plus `bleed` around it for what reaches beyond, such as a glow),
    // from the cache when it can.
    static void paint(QPainter& p, const QRectF& r, const FaceKey& key, const Paint& paint,
                      const QMarginsF& bleed = {});

    // One look of a face that changes over an animation, and its share of the picture.
    struct Layer {
        FaceKey key;
        Paint paint;
        qreal weight;
    };
    // Paints the weighted mix of cached faces (weights summing to 1): the premultiplied pixels
    // of each face in proportion, which is what fading the colours of one look into another
    // gives. A layer weighing (nearly) everything is painted alone, straight from the cache.
    static void paintBlend(QPainter& p, const QRectF& r, std::initializer_list<Layer> layers,
                           const QMarginsF& bleed = {});

    // Whether `area` lies on whole device pixels of the painter (a face there can be cached).
    static bool cacheable(const QPainter& p, const QRectF& area);

    // Key parts for a string, a size and the theme's palette.
    static qint64 part(const QString& s);
    static qint64 sizePart(const QSizeF& s);
    static qint64 themePart();

    static int count();
    static void clear();
};

} // namespace zv
