#include "views/controls/HorizontalSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "views/controls/StripGestures.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

HorizontalSlider::HorizontalSlider(const QString& label, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HorizontalSlider::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

QPointF HorizontalSlider::knobCentre() const
{
    return {qreal(width()) * std::clamp(qreal(value_), 0.0, 1.0), height() / 2.0};
}

QColor HorizontalSlider::tint() const { return tint_.isValid() ? tint_ : ZelvarColors::accentPrimary(); }

void HorizontalSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF r = QRectF(rect());
    p.fillPath(continuousRoundedRect(r, 2), ZelvarColors::bgInset());
    ZelvarEffects::slotInset(p, r, 2);
    const QPointF c = knobCentre();
    if (c.x() > 0) {
        const QRectF fill(0, 0, c.x(), r.height());
        QLinearGradient g(fill.topLeft(), fill.topRight());
        g.setColorAt(0, withOpacity(tint(), 0.25));
        g.setColorAt(1, withOpacity(tint(), 0.08));
        p.fillPath(continuousRoundedRect(fill, 2), g);
    }
    const qreal d = std::max(r.height() - 2, 2.0);
    const QRectF knob(c.x() - d / 2, c.y() - d / 2, d, d);
    if (dragging_) shadows::paintOuter(p, knob, d / 2, withOpacity(tint(), 0.3), 4);
    QLinearGradient kg(knob.topLeft(), knob.bottomLeft());
    kg.setColorAt(0, ZelvarColors::metalLight());
    kg.setColorAt(1, ZelvarColors::metalDark());
    p.setBrush(kg);
    p.setPen(QPen(dragging_ ? tint() : ZelvarColors::metalMid(), 1));
    p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
}

void HorizontalSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    emit gestureBegan();
    emit edited(strip::sliderValueAt(e->position().x(), width()));
    update();
}

void HorizontalSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_) return;
    emit edited(strip::sliderValueAt(e->position().x(), width()));
}

void HorizontalSlider::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_) return;
    dragging_ = false;
    emit gestureEnded();
    update();
}

} // namespace zv
