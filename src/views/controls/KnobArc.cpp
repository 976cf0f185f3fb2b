#include "views/controls/KnobArc.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "views/theme/ZelvarColors.h"

namespace zv {

double KnobArc::normalized(float value, float lower, float upper)
{
    return static_cast<double>((value - lower) / (upper - lower));
}

void KnobArc::paint(QPainter& p, const QRectF& r, float value, float lower, float upper,
                    std::optional<QColor> ccColor)
{
    const double n = normalized(value, lower, upper);
    const QPointF c = r.center();
    const double radius = std::min(r.width(), r.height()) / 2 - 3;
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Qt's angles grow counter-clockwise with y up: a clockwise sweep from 135° on screen is a
    // negative span starting at -135°.
    QPen pen(ZelvarColors::metalDark(), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.drawArc(box, -135 * 16, -270 * 16);
    if (n > 0.005) {
        pen.setColor(ccColor.value_or(ZelvarColors::accentPrimary()));
        p.setPen(pen);
        p.drawArc(box, -135 * 16, static_cast<int>(std::lround(-270.0 * n * 16)));
    }
    const double theta = pointerAngle(n) * M_PI / 180.0;
    const QPointF dot(c.x() + (radius - 1) * std::cos(theta), c.y() + (radius - 1) * std::sin(theta));
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::textPrimary());
    p.drawEllipse(dot, 2, 2);
    p.setBrush(ZelvarColors::bgElevated());
    p.drawEllipse(c, 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::metalMid(), 1));
    p.drawEllipse(c, 6, 6);
    p.restore();
}

} // namespace zv
