#pragma once
// Blurred shapes for shadows, inner shadows and glows. A blurred face is rendered once per
// size, scale and colour and cached; large shapes are drawn from a small prototype sliced
// into nine pieces (the blur along a straight edge is the same everywhere), so resizing a
// panel never re-blurs anything large. A blur radius r becomes a Gaussian of σ = r / 2, the
// extent a designer's blur radius covers.
#include <QColor>
#include <QPointF>
#include <QRectF>

class QImage;
class QPainter;

namespace zv::shadows {

enum class Shape { roundedRect, ellipse };

// A drop shadow or glow of a filled shape: the shape in `color`, blurred by `blurRadius` and
// moved by `offset`. The caller paints the shape itself over it; when that shape is opaque the
// part of the shadow it hides anyway need not be drawn.
void paintOuter(QPainter& p, const QRectF& shape, qreal cornerRadius, const QColor& color,
                qreal blurRadius, QPointF offset = {}, Shape kind = Shape::roundedRect,
                bool shapeIsOpaque = false);

// An inner shadow: the outline of the rounded rectangle stroked 3 × radius wide in `color`,
// blurred by `radius`, moved down by `yOffset` and clipped to the rectangle.
void paintInset(QPainter& p, const QRectF& shape, const QColor& color, qreal radius,
                qreal yOffset, qreal cornerRadius);

// Gaussian blur of an 8-bit alpha plane in place (three box passes per axis).
void blurAlpha(uchar* alpha, int width, int height, int stride, qreal sigma);
// The same for every channel of a 32-bit premultiplied image.
void blurImage(QImage& image, qreal sigma);

// Number of faces in the cache and their bytes (for tests and benchmarks).
int cachedFaces();
void clearCache();

} // namespace zv::shadows
