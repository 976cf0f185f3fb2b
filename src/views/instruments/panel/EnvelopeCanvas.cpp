#include "views/instruments/panel/EnvelopeCanvas.h"

#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

EnvelopeCanvas::EnvelopeCanvas(QWidget* parent) : QWidget(parent) { setFixedHeight(48); }

void EnvelopeCanvas::setEnvelope(float attack, float decay, float sustain, float release)
{
    if (attack == a_ && decay == d_ && sustain == s_ && release == r_) return;
    a_ = attack;
    d_ = decay;
    s_ = sustain;
    r_ = release;
    update();
}

std::array<QPointF, 5> EnvelopeCanvas::corners(qreal w, qreal h, float a, float d, float s, float r)
{
    const qreal m = w - 8;
    const float total = a + d + 0.3f + r;
    const qreal x1 = 4 + m * double(a / total);
    const qreal ys = 4 + (h - 8) * double(1 - s);
    const qreal x2 = x1 + m * double(d / total);
    const qreal x3 = x2 + m * double(0.3f / total);
    return {QPointF(4, h - 4), QPointF(x1, 4), QPointF(x2, ys), QPointF(x3, ys), QPointF(w - 4, h - 4)};
}

void EnvelopeCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(face, 4), ZelvarColors::bgInset());
    ZelvarEffects::lcdInset(p, face, 4);
    const auto c = corners(width(), height(), a_, d_, s_, r_);
    QPainterPath outline(c[0]);
    for (int i = 1; i < 5; ++i) outline.lineTo(c[i]);
    QPainterPath fill = outline;
    fill.closeSubpath();
    const QColor accent = ZelvarColors::accentPrimary();
    p.fillPath(fill, withOpacity(accent, 0.12));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(accent, 1.5));
    p.drawPath(outline);
    p.setPen(QPen(withOpacity(accent, 0.3), 3));
    p.drawPath(outline);
    QPen guide(withOpacity(ZelvarColors::metalMid(), 0.5), 0.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    guide.setDashPattern({4 / 0.5, 3 / 0.5});
    p.setPen(guide);
    p.drawLine(QPointF(4, c[2].y()), QPointF(width() - 4, c[2].y()));
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    for (const QPointF& pt : c) p.drawEllipse(QRectF(pt.x() - 2, pt.y() - 2, 4, 4));
    ZelvarEffects::chromeStroke(p, face, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 4, 1);
}

} // namespace zv
