#include "views/controls/Popover.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

Popover::Popover(QWidget* anchor, QWidget* content) : QWidget(anchor, Qt::Popup), anchor_(anchor), content_(content) {
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, int(arrowHeight), 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content_->setParent(this);
    layout->addWidget(content_);
}

void Popover::open() {
    if (!anchor_) return;
    adjustSize();
    const QRect a(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    QPoint at(a.center().x() - width() / 2, a.bottom() + 1);
    if (const QScreen* screen = anchor_->screen()) {
        const QRect avail = screen->availableGeometry();
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - width() + 1)));
    }
    move(at);
    arrowX_ = std::clamp<qreal>(a.center().x() - at.x(), cornerRadius + arrowWidth / 2,
                                width() - cornerRadius - arrowWidth / 2);
    setMask(outline().toFillPolygon().toPolygon());
    show();
}

QPainterPath Popover::outline() const {
    const QRectF body(0, arrowHeight, width(), height() - arrowHeight);
    QPainterPath path = continuousRoundedRect(body, cornerRadius);
    QPainterPath arrow;
    arrow.moveTo(arrowX_ - arrowWidth / 2, arrowHeight + 0.5);
    arrow.lineTo(arrowX_, 0);
    arrow.lineTo(arrowX_ + arrowWidth / 2, arrowHeight + 0.5);
    arrow.closeSubpath();
    return path.united(arrow);
}

void Popover::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isVisible()) setMask(outline().toFillPolygon().toPolygon());
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    p.fillPath(path, ZelvarColors::bgPanel());
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.drawPath(path.translated(0, 0));
}

void Popover::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    emit closed();
}

} // namespace zv
