#include "views/theme/Shadows.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "views/theme/ZelvarShapes.h"

namespace zv::shadows {

namespace {

// ---- blur -----------------------------------------------------------------------------------

// Box widths whose three passes approximate a Gaussian of sigma (Kovesi's construction).
std::array<int, 3> boxesFor(qreal sigma) {
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const qreal m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) /
                               (-4 * lower - 4));
    std::array<int, 3> boxes{};
    for (int i = 0; i < 3; ++i) boxes[size_t(i)] = i < m ? lower : upper;
    return boxes;
}

// One box pass of half-width r along a line of n samples spaced `step` apart; edges read as 0.
void boxLine(const uchar* src, uchar* dst, int n, int step, int r) {
    if (r <= 0) {
        for (int i = 0; i < n; ++i) dst[i * step] = src[i * step];
        return;
    }
    const int width = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += src[i * step];
    for (int i = 0; i < n; ++i) {
        dst[i * step] = uchar((sum + width / 2) / width);
        const int add = i + r + 1, drop = i - r;
        if (add < n) sum += src[add * step];
        if (drop >= 0) sum -= src[drop * step];
    }
}

// Blurs one byte plane whose samples lie `pixel` bytes apart within a row.
void blurPlane(uchar* data, int width, int height, int stride, int pixel, qreal sigma) {
    if (sigma < 0.2 || width <= 0 || height <= 0) return;
    const auto boxes = boxesFor(sigma);
    std::vector<uchar> in(size_t(std::max(width, height))), out(in.size());
    for (int box : boxes) {
        const int r = (box - 1) / 2;
        for (int y = 0; y < height; ++y) {
            uchar* row = data + size_t(y) * size_t(stride);
            for (int x = 0; x < width; ++x) in[size_t(x)] = row[size_t(x) * size_t(pixel)];
            boxLine(in.data(), out.data(), width, 1, r);
            for (int x = 0; x < width; ++x) row[size_t(x) * size_t(pixel)] = out[size_t(x)];
        }
        for (int x = 0; x < width; ++x) {
            uchar* col = data + size_t(x) * size_t(pixel);
            for (int y = 0; y < height; ++y) in[size_t(y)] = col[size_t(y) * size_t(stride)];
            boxLine(in.data(), out.data(), height, 1, r);
            for (int y = 0; y < height; ++y) col[size_t(y) * size_t(stride)] = out[size_t(y)];
        }
    }
}

} // namespace

void blurAlpha(uchar* alpha, int width, int height, int stride, qreal sigma) {
    blurPlane(alpha, width, height, stride, 1, sigma);
}

void blurImage(QImage& image, qreal sigma) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    for (int channel = 0; channel < 4; ++channel) {
        blurPlane(image.bits() + channel, image.width(), image.height(), int(image.bytesPerLine()), 4, sigma);
    }
}

namespace {

// ---- cached faces ---------------------------------------------------------------------------

enum class Kind : quint8 { outer, inset };

struct Key {
    Kind kind;
    Shape shape;
    int w, h;           // shape size used for the face, device pixels
    int corner, blur;   // ×64, device pixels
    int offset;         // inset: vertical offset ×64, device pixels
    QRgb color;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0) {
    return qHashMulti(seed, int(k.kind), int(k.shape), k.w, k.h, k.corner, k.blur, k.offset, k.color);
}

struct Face {
    QImage image;      // premultiplied, device pixels
    int margin = 0;    // pixels of the image outside the shape on every side
    int sliceX = 0;    // >0: columns [sliceX, sliceX+1) stretch to fill the width
    int sliceY = 0;
    bool emptyCentre = false; // the stretched middle is clear (an inner shadow's)
};

// Whether the pixel at the centre of the slices is clear (the whole stretched middle is the
// same pixel, stretched).
bool centreClear(const Face& f) {
    if (f.sliceX <= 0 || f.sliceY <= 0) return false;
    return qAlpha(reinterpret_cast<const QRgb*>(f.image.constScanLine(f.sliceY))[f.sliceX]) == 0;
}

QCache<Key, Face>& cache() {
    static QCache<Key, Face> c(48 * 1024 * 1024);
    return c;
}

int q64(qreal v) { return int(std::lround(v * 64)); }

// Device pixels per point of the painter (its transform is a scale and a move).
qreal deviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

bool axisAligned(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return std::abs(t.m12()) < 1e-9 && std::abs(t.m21()) < 1e-9 && t.m11() > 0 && t.m22() > 0;
}

QPainterPath shapePath(Shape s, const QRectF& r, qreal corner) {
    if (s == Shape::ellipse) {
        QPainterPath p;
        p.addEllipse(r);
        return p;
    }
    return continuousRoundedRect(r, corner);
}

// The extent over which a corner differs from a straight edge, in device pixels.
int cornerReach(Shape s, qreal cornerPx, int margin, int shapeSide) {
    if (s == Shape::ellipse) return shapeSide; // an ellipse has no straight edge to slice
    return int(std::ceil(1.53 * cornerPx)) + margin + 2;
}

// Size of the shape drawn on the face along one axis: the real size when small, a prototype
// with one stretchable pixel in the middle when large.
int faceSide(int realSide, int reach, int& slice, int margin) {
    const int proto = 2 * reach + 1;
    if (realSide > proto + 2) {
        slice = margin + reach;
        return proto;
    }
    slice = 0;
    return realSide;
}

QImage tint(const QImage& alphaSource, const QColor& color) {
    // alphaSource: Format_Alpha8. Result: premultiplied colour with that coverage.
    QImage out(alphaSource.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb c = color.rgba();
    const int ca = qAlpha(c);
    for (int y = 0; y < out.height(); ++y) {
        const uchar* a = alphaSource.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int alpha = (a[x] * ca + 127) / 255;
            o[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    }
    return out;
}

QImage alphaPlane(int w, int h) {
    QImage img(w, h, QImage::Format_Alpha8);
    img.fill(0);
    return img;
}

// Paints a path's coverage into an Alpha8 plane.
void cover(QImage& plane, const QPainterPath& path, const QPen* pen) {
    QPainter p(&plane);
    p.setRenderHint(QPainter::Antialiasing);
    if (pen) {
        p.strokePath(path, *pen);
    } else {
        p.fillPath(path, Qt::black);
    }
}

int outerMargin(qreal sigmaPx) { return int(std::ceil(3 * sigmaPx)) + 2; }
int insetMargin(qreal radiusPx, qreal yOffsetPx) {
    return int(std::ceil(1.5 * radiusPx + 3 * (radiusPx / 2) + std::abs(yOffsetPx))) + 2;
}

Face* makeOuter(Shape shape, int w, int h, qreal cornerPx, qreal sigmaPx, const QColor& color) {
    auto* f = new Face;
    f->margin = outerMargin(sigmaPx);
    const int reachX = cornerReach(shape, cornerPx, f->margin, w);
    const int reachY = cornerReach(shape, cornerPx, f->margin, h);
    const int fw = faceSide(w, reachX, f->sliceX, f->margin);
    const int fh = faceSide(h, reachY, f->sliceY, f->margin);
    QImage plane = alphaPlane(fw + 2 * f->margin, fh + 2 * f->margin);
    cover(plane, shapePath(shape, QRectF(f->margin, f->margin, fw, fh), cornerPx), nullptr);
    blurAlpha(plane.bits(), plane.width(), plane.height(), int(plane.bytesPerLine()), sigmaPx);
    f->image = tint(plane, color);
    return f;
}

Face* makeInset(int w, int h, qreal cornerPx, qreal radiusPx, qreal yOffsetPx, const QColor& color) {
    auto* f = new Face;
    const qreal sigma = radiusPx / 2;
    const int margin = insetMargin(radiusPx, yOffsetPx);
    const int reachX = cornerReach(Shape::roundedRect, cornerPx, margin, w);
    const int reachY = cornerReach(Shape::roundedRect, cornerPx, margin, h);
    int sliceX = 0, sliceY = 0;
    const int fw = faceSide(w, reachX, sliceX, 0);
    const int fh = faceSide(h, reachY, sliceY, 0);
    // The band is stroked and blurred on a plane with room around the shape, then clipped to
    // the shape and cut down to it.
    QImage plane = alphaPlane(fw + 2 * margin, fh + 2 * margin);
    const QRectF inPlane(margin, margin, fw, fh);
    QPen band(Qt::black, 3 * radiusPx);
    band.setCapStyle(Qt::FlatCap);
    band.setJoinStyle(Qt::MiterJoin);
    band.setMiterLimit(10);
    cover(plane, continuousRoundedRect(inPlane.translated(0, yOffsetPx), cornerPx), &band);
    blurAlpha(plane.bits(), plane.width(), plane.height(), int(plane.bytesPerLine()), sigma);
    QImage mask = alphaPlane(fw, fh);
    cover(mask, continuousRoundedRect(QRectF(0, 0, fw, fh), cornerPx), nullptr);
    QImage clipped = alphaPlane(fw, fh);
    for (int y = 0; y < fh; ++y) {
        const uchar* src = plane.constScanLine(y + margin) + margin;
        const uchar* m = mask.constScanLine(y);
        uchar* dst = clipped.scanLine(y);
        for (int x = 0; x < fw; ++x) dst[x] = uchar((src[x] * m[x] + 127) / 255);
    }
    f->image = tint(clipped, color);
    f->margin = 0;
    f->sliceX = sliceX;
    f->sliceY = sliceY;
    return f;
}

// Draws a face so that its shape covers `devRect` (device pixels, integral). The stretched
// middle is left out when it is clear or when the caller covers it with an opaque shape.
void drawFace(QPainter& p, const Face& f, const QRect& devRect, bool skipCentre = false) {
    const QRect out = devRect.adjusted(-f.margin, -f.margin, f.margin, f.margin);
    const QTransform toLogical = p.deviceTransform().inverted();
    const int iw = f.image.width(), ih = f.image.height();
    // Column and row bands: [0, s) fixed, [s, s+1) stretched, [s+1, end) fixed.
    struct Band { int src0, src1, dst0, dst1; };
    auto bands = [](int slice, int imageSide, int outStart, int outSide, Band* b) {
        if (slice <= 0) {
            b[0] = {0, imageSide, outStart, outStart + outSide};
            return 1;
        }
        const int tail = imageSide - slice - 1;
        b[0] = {0, slice, outStart, outStart + slice};
        b[1] = {slice, slice + 1, outStart + slice, outStart + outSide - tail};
        b[2] = {slice + 1, imageSide, outStart + outSide - tail, outStart + outSide};
        return 3;
    };
    Band xs[3], ys[3];
    const int nx = bands(f.sliceX, iw, out.left(), out.width(), xs);
    const int ny = bands(f.sliceY, ih, out.top(), out.height(), ys);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    skipCentre = (skipCentre || f.emptyCentre) && nx == 3 && ny == 3;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            if (skipCentre && i == 1 && j == 1) continue;
            const QRect src(xs[i].src0, ys[j].src0, xs[i].src1 - xs[i].src0, ys[j].src1 - ys[j].src0);
            const QRect dst(xs[i].dst0, ys[j].dst0, xs[i].dst1 - xs[i].dst0, ys[j].dst1 - ys[j].dst0);
            // Device pixels back to the painter's points: whole pixels on the device.
            if (dst.width() > 0 && dst.height() > 0) p.drawImage(toLogical.mapRect(QRectF(dst)), f.image, src);
        }
    }
    p.restore();
}

QRect toDevice(const QPainter& p, const QRectF& r) {
    const QRectF d = p.deviceTransform().mapRect(r);
    const int l = int(std::lround(d.left())), t = int(std::lround(d.top()));
    const int rt = int(std::lround(d.right())), b = int(std::lround(d.bottom()));
    return QRect(QPoint(l, t), QPoint(rt - 1, b - 1));
}

// A painter that is rotated or sheared gets the shape blurred directly, unsliced.
void paintUnaligned(QPainter& p, const QRectF& shape, qreal corner, const QColor& color, qreal blur,
                    QPointF offset, Shape kind, bool inset, qreal radius, qreal yOffset) {
    const qreal s = std::max(1.0, deviceScale(p));
    const qreal sigma = (inset ? radius : blur) / 2 * s;
    const int margin = int(std::ceil(3 * sigma + (inset ? 1.5 * radius * s + std::abs(yOffset) * s : 0))) + 2;
    const int w = int(std::ceil(shape.width() * s)), h = int(std::ceil(shape.height() * s));
    QImage plane = alphaPlane(w + 2 * margin, h + 2 * margin);
    const QRectF in(margin, margin, shape.width() * s, shape.height() * s);
    if (inset) {
        QPen band(Qt::black, 3 * radius * s);
        band.setCapStyle(Qt::FlatCap);
        cover(plane, continuousRoundedRect(in.translated(0, yOffset * s), corner * s), &band);
    } else {
        cover(plane, shapePath(kind, in, corner * s), nullptr);
    }
    blurAlpha(plane.bits(), plane.width(), plane.height(), int(plane.bytesPerLine()), sigma);
    QImage img = tint(plane, color);
    p.save();
    if (inset) p.setClipPath(continuousRoundedRect(shape, corner), Qt::IntersectClip);
    const QRectF target(shape.left() - margin / s + offset.x(), shape.top() - margin / s + offset.y(),
                        img.width() / s, img.height() / s);
    p.drawImage(target, img);
    p.restore();
}

// Draws the cached face for `k` over `dev`, building it first when it is missing. A face too
// large to keep is drawn once and dropped.
template <class Build>
void drawCached(QPainter& p, Key k, const QRect& dev, int reachX, int reachY, bool skipCentre, Build build) {
    // Faces sliced along an axis do not depend on the real size along it.
    const int realW = k.w, realH = k.h;
    if (realW > 2 * reachX + 3) k.w = -1;
    if (realH > 2 * reachY + 3) k.h = -1;
    if (Face* f = cache().object(k)) {
        drawFace(p, *f, dev, skipCentre);
        return;
    }
    std::unique_ptr<Face> made(build(realW, realH));
    made->emptyCentre = centreClear(*made);
    const qsizetype bytes = made->image.sizeInBytes();
    if (bytes > cache().maxCost()) {
        drawFace(p, *made, dev, skipCentre);
        return;
    }
    Face* f = made.get();
    cache().insert(k, made.release(), int(bytes));
    drawFace(p, *f, dev, skipCentre);
}

} // namespace

void paintOuter(QPainter& p, const QRectF& shape, qreal cornerRadius, const QColor& color,
                qreal blurRadius, QPointF offset, Shape kind, bool shapeIsOpaque) {
    if (color.alpha() == 0 || shape.isEmpty()) return;
    if (!axisAligned(p)) {
        paintUnaligned(p, shape, cornerRadius, color, blurRadius, offset, kind, false, 0, 0);
        return;
    }
    const qreal s = deviceScale(p);
    const QRect dev = toDevice(p, shape.translated(offset));
    if (dev.width() <= 0 || dev.height() <= 0) return;
    const qreal cornerPx = std::clamp(cornerRadius * s, 0.0, std::min(dev.width(), dev.height()) / 2.0);
    const qreal sigmaPx = std::max(0.0, blurRadius) / 2 * s;
    const int margin = outerMargin(sigmaPx);
    const Key k{Kind::outer, kind, dev.width(), dev.height(), q64(cornerPx), q64(sigmaPx), 0, color.rgba()};
    drawCached(p, k, dev, cornerReach(kind, cornerPx, margin, dev.width()),
               cornerReach(kind, cornerPx, margin, dev.height()), shapeIsOpaque, [&](int w, int h) {
                   return makeOuter(kind, w, h, cornerPx, sigmaPx, color);
               });
}

void paintInset(QPainter& p, const QRectF& shape, const QColor& color, qreal radius, qreal yOffset,
                qreal cornerRadius) {
    if (color.alpha() == 0 || shape.isEmpty() || radius <= 0) return;
    if (!axisAligned(p)) {
        paintUnaligned(p, shape, cornerRadius, color, 0, {}, Shape::roundedRect, true, radius, yOffset);
        return;
    }
    const qreal s = deviceScale(p);
    const QRect dev = toDevice(p, shape);
    if (dev.width() <= 0 || dev.height() <= 0) return;
    const qreal cornerPx = std::clamp(cornerRadius * s, 0.0, std::min(dev.width(), dev.height()) / 2.0);
    const qreal radiusPx = radius * s, yOffPx = yOffset * s;
    const int margin = insetMargin(radiusPx, yOffPx);
    const Key k{Kind::inset, Shape::roundedRect, dev.width(), dev.height(), q64(cornerPx), q64(radiusPx),
                q64(yOffPx), color.rgba()};
    drawCached(p, k, dev, cornerReach(Shape::roundedRect, cornerPx, margin, dev.width()),
               cornerReach(Shape::roundedRect, cornerPx, margin, dev.height()), false, [&](int w, int h) {
                   return makeInset(w, h, cornerPx, radiusPx, yOffPx, color);
               });
}

int cachedFaces() { return int(cache().count()); }
void clearCache() { cache().clear(); }

} // namespace zv::shadows
