#include "views/main/DividerBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/main/MainLayout.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

DividerBar::DividerBar(Qt::Orientation orientation, ViewField<bool>& dragging, ViewField<bool>& hovered,
                       std::function<void(QPointF, bool)> onDrag, QWidget* parent)
    : QWidget(parent), orientation_(orientation), dragging_(dragging), hovered_(hovered), onDrag_(std::move(onDrag)) {
    setCursor(orientation == Qt::Horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    setMouseTracking(true);
}

void DividerBar::setBarGeometry(const QRectF& bar) {
    const QRect r = MainLayout::snap(bar);
    setGeometry(orientation_ == Qt::Horizontal ? r.adjusted(0, -grabMargin, 0, grabMargin)
                                               : r.adjusted(-grabMargin, 0, grabMargin, 0));
}

QRectF DividerBar::barRect() const {
    const QRectF r = rect();
    return orientation_ == Qt::Horizontal ? r.adjusted(0, grabMargin, 0, -grabMargin)
                                          : r.adjusted(grabMargin, 0, -grabMargin, 0);
}

QColor DividerBar::fill() const {
    if (dragging_.get()) return ZelvarColors::accentPrimary();
    if (hovered_.get()) return ZelvarColors::metalMid();
    return black(0.7);
}

void DividerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    // The horizontal bar casts a faint shadow, gone while it is dragged.
    if (orientation_ == Qt::Horizontal && !dragging_.get())
        shadows::paintOuter(p, bar, 0, black(0.3), 1, {}, shadows::Shape::roundedRect, fill().alphaF() == 1);
    p.fillRect(bar, fill());
    if (!gripShown()) return;
    const QSizeF gripSize = orientation_ == Qt::Horizontal ? QSizeF(32, 3) : QSizeF(3, 32);
    QRectF grip(QPointF(), gripSize);
    grip.moveCenter(bar.center());
    const QColor accent = ZelvarColors::accentPrimary();
    shadows::paintOuter(p, grip, 2, withOpacity(accent, 0.2), 6, {}, shadows::Shape::roundedRect, true);
    p.fillPath(continuousRoundedRect(grip, 2), accent);
}

void DividerBar::enterEvent(QEnterEvent*) {
    hovered_.set(true);
    update();
}

void DividerBar::leaveEvent(QEvent*) {
    hovered_.set(false);
    update();
}

void DividerBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    pressAt_ = e->globalPosition();
    e->accept();
}

void DividerBar::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_) return QWidget::mouseMoveEvent(e);
    const QPointF t = e->globalPosition() - pressAt_;
    const bool began = !dragging_.get();
    // A drag starts once the pointer has moved a point.
    if (began && std::max(std::abs(t.x()), std::abs(t.y())) < 1) return;
    dragging_.set(true);
    if (onDrag_) onDrag_(t, began);
    update();
}

void DividerBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    dragging_.set(false);
    update();
}

} // namespace zv
