#include "views/theme/ModalEntryModifier.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include "views/theme/ZelvarAnimation.h"

namespace zv {

// Draws the card scaled about its centre, moved down and faded while it enters.
class ModalEntryEffect : public QGraphicsEffect {
public:
    explicit ModalEntryEffect(const ModalEntryModifier* m) : modifier_(m) {}

    QRectF boundingRectFor(const QRectF& r) const override { return r.adjusted(0, 0, 0, 12); }

protected:
    void draw(QPainter* painter) override {
        if (modifier_->progress() >= 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap card = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF r(offset, card.deviceIndependentSize());
        painter->save();
        painter->setOpacity(painter->opacity() * modifier_->opacity());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(r.center() + QPointF(0, modifier_->offsetY()));
        painter->scale(modifier_->scale(), modifier_->scale());
        painter->translate(-r.center());
        painter->drawPixmap(offset, card);
        painter->restore();
    }

private:
    const ModalEntryModifier* modifier_;
};

ModalEntryModifier::ModalEntryModifier(QWidget* card) : QObject(card), card_(card) {
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(durationMs);
    animation_->setEasingCurve(easeOutCurve());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toReal();
        if (effect_) effect_->update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] { finish(); });
    card->installEventFilter(this);
    if (card->isVisible()) appeared_ = true;
}

bool ModalEntryModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        if (event->type() == QEvent::Show && !appeared_) begin();
        if (event->type() == QEvent::Hide) {
            // Removed from view: the next presentation starts from the beginning.
            animation_->stop();
            finish();
            appeared_ = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalEntryModifier::begin() {
    appeared_ = true;
    progress_ = 0;
    effect_ = new ModalEntryEffect(this);
    card_->setGraphicsEffect(effect_); // the card owns it
    animation_->start();
}

void ModalEntryModifier::finish() {
    progress_ = 1;
    if (effect_) {
        effect_ = nullptr;
        card_->setGraphicsEffect(nullptr); // deletes it; the settled card draws as usual
    }
}

ModalEntryModifier* modalEntry(QWidget* card) { return new ModalEntryModifier(card); }

} // namespace zv
