#pragma once
// Shared pieces of the theme tests: a private home with the dark theme active at the start of
// each test, and rendering of painters and widgets into images at a device pixel ratio.
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/TempHome.h"
#include "views/theme/ThemeManager.h"

namespace zv::test {

// Switches the theme and lets the new palette reach the open widgets (Qt posts it).
inline void useTheme(const QString& id) {
    ThemeManager::shared().setActiveThemeId(id);
    QCoreApplication::processEvents();
}

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { useTheme(ThemeManager::darkId); }
    void TearDown() override { useTheme(ThemeManager::darkId); }
    TempHome home;
};

// Paints into a transparent (or filled) image of `logical` points at `dpr`.
inline QImage paintImage(QSizeF logical, qreal dpr, const std::function<void(QPainter&)>& paint,
                         const QColor& background = Qt::transparent) {
    QImage img((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return img;
}

// Renders a widget (and its children) at `dpr` over `background`.
inline QImage renderWidget(QWidget& w, qreal dpr, const QColor& background = Qt::transparent) {
    QImage img((QSizeF(w.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(background);
    w.render(&img);
    return img;
}

// The colour at a logical point.
inline QColor at(const QImage& img, qreal x, qreal y) {
    const qreal d = img.devicePixelRatio();
    return img.pixelColor(int(std::floor(x * d)), int(std::floor(y * d)));
}

// `top` laid over an opaque `bottom`.
inline QColor over(const QColor& top, const QColor& bottom) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)), 1.0f);
}

inline int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                     std::abs(a.alpha() - b.alpha())});
}

// Colours within `tolerance` of 255 per channel.
inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    if (distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

inline qreal luminance(const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); }

// Pixels whose alpha is not zero, and their bounds in logical points.
inline int inkPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

inline QRectF inkBounds(const QImage& img) {
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    if (r < 0) return {};
    const qreal d = img.devicePixelRatio();
    return QRectF(l / d, t / d, (r - l + 1) / d, (b - t + 1) / d);
}

} // namespace zv::test
