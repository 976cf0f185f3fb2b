#pragma once
// Antialiased straight lines blended straight into a 32-bit image, for the decorations of the
// software-rendered scenes. A frame of the tube draws thousands of short segments, and the
// painter's stroker spends far more on each pixel (one blended span per pixel) than the pixel
// itself costs. A line one device pixel wide comes out as the painter draws it (a cosmetic
// line: stepped along its major axis in 26.6 fixed point, each step shared between the two
// pixels nearest the line, the ends squared off half a pixel beyond the points); a wider line
// keeps its true width across its direction.
#include <QColor>
#include <QImage>

#include <cstdint>

namespace zv {

class SceneLineRaster {
public:
    // `target` is RGB32 or ARGB32 premultiplied, and outlives the raster.
    explicit SceneLineRaster(QImage& target);

    void setColour(QColor colour);
    // In device pixels.
    void setWidth(float width) { width_ = width > 0 && width < 1e4f ? width : 1; }

    // One segment in device pixels, blended source-over. The parts far outside the image cost
    // nothing; a segment with a point that is not finite is not drawn.
    void draw(float x1, float y1, float x2, float y2);

private:
    template <bool Steep>
    void stepCosmetic(int a1, int b1, int a2, int b2);
    template <bool Steep>
    void stepWide(float a1, float b1, float a2, float b2);
    template <bool Steep>
    void blendPair(int a, int64_t b, int coverage);
    void blend(int x, int y, uint coverage);

    uchar* bits_;
    qsizetype bytesPerLine_;
    int imageWidth_, imageHeight_;
    QRgb colour_ = 0xffffffffu; // premultiplied
    float width_ = 1;
};

} // namespace zv
