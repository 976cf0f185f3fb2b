#include "views/instruments/arp/analog/AnalogCurve.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/instruments/arp/analog/AnalogArpColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using namespace analogcolors;

AnalogCurve::AnalogCurve(Kind kind, const AnalogArpModel& model, QWidget* parent)
    : QWidget(parent), kind_(kind), m_(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kind == Kind::envelope ? 60 : (kind == Kind::spectrum ? 50 : 40));
}

QPainterPath AnalogCurve::envelopePath(qreal w, qreal h, double a, double d, double s, double r)
{
    const double t = a + d + 200 + r;
    const qreal xA = w * a / t, xD = xA + w * d / t, xS = xD + w * 200 / t, xR = xS + w * r / t;
    const qreal level = s / 100;
    QPainterPath path(QPointF(0, h));
    path.lineTo(xA, 2);
    path.lineTo(xD, (1 - level) * h);
    path.lineTo(xS, (1 - level) * h);
    path.lineTo(std::min(xR, w), h);
    return path;
}

QPainterPath AnalogCurve::spectrumPath(qreal w, qreal h, double cutoff, double resonance)
{
    const qreal xc = w * (std::log10(std::max(cutoff, 20.0)) - std::log10(20.0)) / 3;
    const qreal peak = h * std::min(resonance / 25, 1.0) * 0.8;
    const qreal y0 = 0.7 * h;
    QPainterPath path(QPointF(0, y0));
    path.lineTo(std::max(xc - 20, 0.0), y0);
    path.quadTo(QPointF(xc, y0 - peak), QPointF(xc + 10, y0));
    path.lineTo(std::min(xc + 60, w), 0.95 * h);
    path.lineTo(w, h);
    return path;
}

QPainterPath AnalogCurve::filterEnvelopePath(qreal w, qreal h, double depthPercent)
{
    const double d = depthPercent / 100;
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const QPointF pt(t * w, h * (1 - d * std::exp(-4 * t)));
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    return path;
}

void AnalogCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QPainterPath box = continuousRoundedRect(QRectF(rect()), 4);
    p.setClipPath(box);
    p.fillPath(box, QColor(255, 255, 255, 5));
    const QFont small = ZelvarFonts::system(6, QFont::Normal, FontDesign::monospaced);
    switch (kind_) {
    case Kind::envelope: {
        p.strokePath(envelopePath(w, h, m_.attackMs, m_.decayMs, m_.sustainLevel, m_.releaseMs),
                     QPen(at(silver(), 0.6), 1.5));
        const double t = m_.attackMs + m_.decayMs + 200 + m_.releaseMs;
        const qreal xA = w * m_.attackMs / t, xD = xA + w * m_.decayMs / t, xS = xD + w * 200 / t;
        const qreal xR = std::min(w, xS + w * m_.releaseMs / t);
        p.setFont(ZelvarFonts::system(7, QFont::Medium, FontDesign::monospaced));
        p.setPen(at(dimSilver(), 0.5));
        const qreal xs[] = {xA / 2, (xA + xD) / 2, (xD + xS) / 2, (xS + xR) / 2};
        const char* letters[] = {"A", "D", "S", "R"};
        for (int i = 0; i < 4; ++i) p.drawText(QRectF(xs[i] - 10, h - 12, 20, 12), Qt::AlignCenter, letters[i]);
        break;
    }
    case Kind::spectrum: {
        const bool hot = m_.resonance > 18;
        p.strokePath(spectrumPath(w, h, m_.cutoff, m_.resonance),
                     QPen(hot ? at(selfOsc(), 0.7) : at(silver(), 0.5), 1.5));
        const qreal xc = w * (std::log10(std::max(m_.cutoff, 20.0)) - std::log10(20.0)) / 3;
        QPen dash(at(silver(), 0.15), 0.5);
        dash.setDashPattern({4, 4}); // in units of the pen width: 2 pt on, 2 pt off
        p.setPen(dash);
        p.drawLine(QPointF(xc, 0), QPointF(xc, h));
        p.setFont(small);
        p.setPen(at(dimSilver(), 0.3));
        p.drawText(QRectF(0, h - 10, 20, 12), Qt::AlignCenter, "20");
        p.drawText(QRectF(w - 24, h - 10, 24, 12), Qt::AlignCenter, "20k");
        break;
    }
    case Kind::filterEnvelope: {
        p.strokePath(filterEnvelopePath(w, h, m_.filterEnvDepth), QPen(at(accent(), 0.6), 1.5));
        p.setPen(QPen(at(dimSilver(), 0.15), 0.5));
        p.drawLine(QPointF(0, h - 0.25), QPointF(w, h - 0.25));
        if (m_.filterEnvDepth / 100 > 0.05) {
            p.setFont(small);
            p.setPen(at(accent(), 0.4));
            p.drawText(QRectF(0, 0, 80, 12), Qt::AlignCenter, "CUTOFF + ENV");
            p.setPen(at(dimSilver(), 0.3));
            p.drawText(QRectF(w - 80, h - 12, 80, 12), Qt::AlignCenter, "BASE CUTOFF");
        }
        break;
    }
    }
}

} // namespace zv
