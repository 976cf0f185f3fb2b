#include "views/main/ShadowUnderlay.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

#include "views/theme/Shadows.h"

namespace zv {

ShadowUnderlay::ShadowUnderlay(QWidget* target, QColor color, qreal blurRadius, QPointF offset, qreal cornerRadius)
    : QWidget(target->parentWidget()), target_(target), color_(color), blur_(blurRadius), offset_(offset),
      radius_(cornerRadius),
      reach_(int(std::ceil(blurRadius + std::max(std::abs(offset.x()), std::abs(offset.y())))) + 1) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    target->installEventFilter(this);
    follow();
}

void ShadowUnderlay::follow() {
    if (!target_) return;
    setGeometry(target_->geometry().adjusted(-reach_, -reach_, reach_, reach_));
    setVisible(target_->isVisible());
    stackUnder(target_);
}

bool ShadowUnderlay::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange: follow(); break;
    default: break;
    }
    return false;
}

void ShadowUnderlay::paintEvent(QPaintEvent*) {
    if (!target_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape(reach_, reach_, target_->width(), target_->height());
    shadows::paintOuter(p, shape, radius_, color_, blur_, offset_, shadows::Shape::roundedRect, false);
}

} // namespace zv
