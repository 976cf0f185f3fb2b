#include "views/theme/EasedFlag.h"

#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

#include "views/theme/ZelvarAnimation.h"

namespace zv {

EasedFlag::EasedFlag(QWidget* owner, int durationMs, std::function<void()> repaint)
    : QObject(owner), owner_(owner), duration_(durationMs), repaint_(std::move(repaint)) {}

qreal EasedFlag::amount() const {
    if (progress_ <= 0 || progress_ >= 1) return progress_ <= 0 ? 0 : 1;
    static const QEasingCurve curve = easeInOutCurve();
    return curve.valueForProgress(progress_);
}

bool EasedFlag::isMoving() const { return animation_ && animation_->state() == QAbstractAnimation::Running; }

void EasedFlag::set(bool on) {
    if (on == on_) return;
    on_ = on;
    const qreal target = on ? 1 : 0;
    if (animation_) animation_->stop();
    if (!owner_->isVisible() || duration_ <= 0) {
        step(target);
        return;
    }
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { step(v.toReal()); });
    }
    // A reversal part way goes back over the part already travelled, at the same pace.
    const int ms = int(std::lround(duration_ * std::abs(target - progress_)));
    if (ms <= 0) {
        step(target);
        return;
    }
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->setDuration(ms);
    animation_->start();
}

void EasedFlag::step(qreal progress) {
    if (progress == progress_) return;
    progress_ = progress;
    if (repaint_) repaint_();
    else owner_->update();
}

} // namespace zv
