#include "views/theme/SymbolView.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "views/theme/SymbolImage.h"

namespace zv {

SymbolView::SymbolView(const QString& name, qreal fontSize, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), name_(name), fontSize_(fontSize), weight_(weight) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    update();
}

void SymbolView::setColor(std::optional<ColorRef> color) {
    color_ = color;
    update();
}

void SymbolView::setFontSize(qreal size) {
    fontSize_ = size;
    updateGeometry();
    update();
}

void SymbolView::setWeight(QFont::Weight weight) {
    weight_ = weight;
    update();
}

QSize SymbolView::sizeHint() const {
    const int side = int(std::ceil(SymbolImage::sideFor(fontSize_)));
    return QSize(side, side);
}

void SymbolView::setSymbolEffectActive(bool active) {
    if (active == effectActive_) return;
    effectActive_ = active;
    runAnimation();
    update();
}

void SymbolView::runAnimation() {
    const bool run = effectActive_ && isVisible();
    if (!run) {
        if (animation_) animation_->stop();
        phase_ = -1;
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        animation_->setDuration(1200);
        animation_->setLoopCount(-1);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            phase_ = v.toReal();
            update();
        });
    }
    if (animation_->state() != QAbstractAnimation::Running) animation_->start();
}

void SymbolView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    runAnimation();
}

void SymbolView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (animation_) animation_->stop();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = color_ ? color_->resolve() : palette().color(foregroundRole());
    const qreal side = SymbolImage::sideFor(fontSize_);
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    SymbolImage::paint(p, box, name_, isEnabled() ? c : withOpacity(c, 0.4), weight_,
                       effectActive_ ? std::max(0.0, phase_) : -1);
}

} // namespace zv
