#include "views/midi/ControllerScope.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

ControllerScope::ControllerScope(EngineState& state, QColor accent, QWidget* parent)
    : StateView(state, parent), accent_(accent)
{
}

ControllerScope::Trace ControllerScope::trace(const std::vector<float>& d, qreal w, qreal h)
{
    Trace t;
    if (!drawable(w, h) || d.size() < 2) return t;
    const qreal mid = 0.5 * h;
    const int columns = int(std::floor(w));
    const int frames = int(d.size() / 2);
    const float step = float(frames) / float(columns);
    const qreal scale = 0.85 * mid;
    t.upper.reserve(columns);
    t.lower.reserve(columns);
    t.mean.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        const int lo = int(std::floor(step * float(i)));
        const int hi = std::min(frames, int(std::floor(step * float(i + 1))));
        const int span = std::max(1, hi - lo);
        float top = 0, bottom = 0, sum = 0;
        for (int j = lo; j < std::max(lo + 1, hi) && j < frames; ++j) {
            const float s = d[size_t(2 * j)];
            top = std::max(top, s);
            bottom = std::min(bottom, s);
            sum += s;
        }
        t.upper << QPointF(i, mid - scale * top);
        t.lower << QPointF(i, mid - scale * bottom);
        t.mean << QPointF(i, mid - scale * sum / span);
    }
    return t;
}

void ControllerScope::paint(QPainter& p, QRectF r, const std::vector<float>& pairs, const QColor& accent)
{
    const qreal w = r.width(), h = r.height();
    if (!drawable(w, h)) return;
    p.save();
    p.translate(r.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.03f), 0.5));
    for (qreal f : {0.25, 0.5, 0.75}) p.drawLine(QPointF(0, f * h), QPointF(w, f * h));
    p.setPen(QPen(withOpacity(accent, 0.2), 0.5));
    p.drawLine(QPointF(0, 0.5 * h), QPointF(w, 0.5 * h));
    const Trace t = trace(pairs, w, h);
    if (!t.mean.isEmpty()) {
        QPolygonF envelope = t.upper;
        for (auto it = t.lower.crbegin(); it != t.lower.crend(); ++it) envelope << *it;
        QPainterPath fill;
        fill.setFillRule(Qt::WindingFill);
        fill.addPolygon(envelope);
        fill.closeSubpath();
        p.fillPath(fill, withOpacity(accent, 0.1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(accent, 0.12), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(t.mean);
        p.setPen(QPen(withOpacity(accent, 0.85), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(t.mean);
    }
    p.restore();
}

void ControllerScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath frame = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(frame, QColor::fromRgbF(0.06f, 0.06f, 0.07f));
    p.setClipPath(frame);
    paint(p, QRectF(rect()), snapshot(), accent_);
    p.setClipping(false);
    p.strokePath(frame, QPen(withOpacity(accent_, 0.15), 1));
}

} // namespace zv
