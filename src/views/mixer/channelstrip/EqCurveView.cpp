#include "views/mixer/channelstrip/EqCurveView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <complex>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

using Complex = std::complex<double>;

// Analog prototypes of the usual biquad shapes, evaluated at s = j·f/f0.
double shelfDb(double hz, double f0, double gainDb, bool low)
{
    if (!(f0 > 0) || gainDb == 0) return 0;
    const double a = std::pow(10.0, gainDb / 40.0);
    const double k = std::sqrt(a) * std::sqrt(2.0); // slope 1: Q = 1/√2
    const Complex s(0, hz / f0);
    const Complex h = low ? a * (s * s + k * s + a) / (a * s * s + k * s + 1.0)
                          : a * (a * s * s + k * s + 1.0) / (s * s + k * s + a);
    return 20.0 * std::log10(std::abs(h));
}

double peakDb(double hz, double f0, double gainDb, double q)
{
    if (!(f0 > 0) || !(q > 0) || gainDb == 0) return 0;
    const double a = std::pow(10.0, gainDb / 40.0);
    const Complex s(0, hz / f0);
    const Complex h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
    return 20.0 * std::log10(std::abs(h));
}

constexpr double kGridDb = 12.0;

} // namespace

EqCurveView::EqCurveView(QWidget* parent) : QWidget(parent) { setMinimumHeight(40); }

void EqCurveView::setSettings(const EqCurveSettings& s)
{
    if (s == settings_) return;
    settings_ = s;
    update();
}

double EqCurveView::responseDb(const EqCurveSettings& s, double hz)
{
    if (!(hz > 0)) return 0;
    const double db = shelfDb(hz, s.lowFreq, s.lowGain, true) + peakDb(hz, s.midFreq, s.midGain, s.midQ) +
                      shelfDb(hz, s.highFreq, s.highGain, false);
    return std::isfinite(db) ? db : 0;
}

double EqCurveView::frequencyAt(double x, double width)
{
    if (!(width > 0)) return 100;
    return 100.0 * std::pow(10.0, (x / width - 0.15) / 0.3);
}

double EqCurveView::xFor(double hz, double width) { return width * (0.15 + 0.3 * std::log10(hz / 100.0)); }

double EqCurveView::yFor(double dB, double height)
{
    const double y = height / 2 - dB * (0.33 * height / kGridDb);
    return std::clamp(y, 0.0, height);
}

void EqCurveView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const qreal w = r.width(), h = r.height(), cy = h / 2;
    const QPainterPath clip = continuousRoundedRect(r, 4);
    p.fillPath(clip, ZelvarColors::bgInset());
    p.save();
    p.setClipPath(clip);
    // Grid.
    p.setPen(QPen(withOpacity(ZelvarColors::metalDark(), 0.3), 0.5));
    for (qreal y : {cy, cy - 0.33 * h, cy + 0.33 * h}) p.drawLine(QPointF(0, y), QPointF(w, y));
    for (qreal f : {0.15, 0.45, 0.75}) p.drawLine(QPointF(f * w, 0), QPointF(f * w, h));
    // Curve: one point per logical pixel.
    QPainterPath curve;
    const int steps = std::max(2, int(w));
    for (int i = 0; i <= steps; ++i) {
        const qreal x = w * i / steps;
        const QPointF pt(x, yFor(responseDb(settings_, frequencyAt(x, w)), h));
        if (i == 0) curve.moveTo(pt);
        else curve.lineTo(pt);
    }
    QPen pen(ZelvarColors::accentPrimary(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(curve, pen);
    QPainterPath area = curve;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    p.fillPath(area, withOpacity(ZelvarColors::accentPrimary(), 0.06));
    // Labels.
    p.setFont(ZelvarFonts::themed(7, QFont::Medium));
    p.setPen(ZelvarColors::textDisabled());
    const struct { const char* text; qreal at; } labels[] = {{"100", 0.15}, {"1k", 0.45}, {"10k", 0.75}};
    for (const auto& l : labels)
        p.drawText(QRectF(l.at * w - 15, h - 6 - 5, 30, 10), Qt::AlignCenter, QString::fromLatin1(l.text));
    p.restore();
    ZelvarEffects::lcdInset(p, r, 4);
}

} // namespace zv
