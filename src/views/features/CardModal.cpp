#include "views/features/CardModal.h"

#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include "views/theme/ModalScrim.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

// Draws the card scaled about its centre, raised and faded while it comes and goes.
class CardMotionEffect : public QGraphicsEffect {
public:
    explicit CardMotionEffect(const qreal* progress) : progress_(progress) {}
    QRectF boundingRectFor(const QRectF& r) const override { return r.adjusted(0, -12, 0, 0); }

protected:
    void draw(QPainter* painter) override {
        const qreal t = *progress_;
        QPoint offset;
        const QPixmap card = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF r(offset, card.deviceIndependentSize());
        const qreal scale = 0.97 + 0.03 * t;
        painter->save();
        painter->setOpacity(painter->opacity() * t);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(r.center() + QPointF(0, -12 * (1 - t)));
        painter->scale(scale, scale);
        painter->translate(-r.center());
        painter->drawPixmap(offset, card);
        painter->restore();
    }

private:
    const qreal* progress_;
};

CardFace::CardFace(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void CardFace::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = continuousRoundedRect(r, cornerRadius);
    p.fillPath(outline, ZelvarColors::bgPanel());
    if (header_ && band_) {
        p.save();
        p.setClipPath(outline);
        band_(p, QRectF(0, 0, width(), header_->geometry().bottom() + 1));
        p.restore();
    }
    p.strokePath(outline, QPen(ZelvarColors::metalDark(), 1));
    ZelvarEffects::shineTop(p, r, 0.06, cornerRadius);
}

CardModal::CardModal(Binding<bool> isPresented, QWidget* parent)
    : QWidget(parent), isPresented_(std::move(isPresented)) {
    scrim_ = new ModalScrim(this, [this] { dismiss(); });
    auto* scrimOpacity = new QGraphicsOpacityEffect(scrim_);
    scrimOpacity->setOpacity(0);
    scrim_->setGraphicsEffect(scrimOpacity);

    scrimFade_ = new QVariantAnimation(this);
    scrimFade_->setDuration(scrimMs);
    scrimFade_->setEasingCurve(easeOutCurve());
    scrimFade_->setStartValue(0.0);
    connect(scrimFade_, &QVariantAnimation::valueChanged, scrimOpacity,
            [scrimOpacity](const QVariant& v) { scrimOpacity->setOpacity(v.toReal()); });
    cardMotion_ = new QVariantAnimation(this);
    cardMotion_->setDuration(cardMs);
    cardMotion_->setEasingCurve(easeOutCurve());
    connect(cardMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        cardProgress_ = v.toReal();
        if (cardEffect_) cardEffect_->update();
    });
    connect(cardMotion_, &QVariantAnimation::finished, this, [this] {
        // A settled card draws as usual (its text field included).
        if (cardProgress_ >= 1 && cardEffect_ && card_) {
            cardEffect_ = nullptr;
            card_->setGraphicsEffect(nullptr);
        }
    });
}

void CardModal::setCard(QWidget* card, QWidget* focusOnAppear) {
    card_ = card;
    card_->setParent(this);
    focus_ = focusOnAppear;
    cardEffect_ = new CardMotionEffect(&cardProgress_);
    card_->setGraphicsEffect(cardEffect_);
}

void CardModal::dismiss() {
    animate(false);
    QTimer::singleShot(closeDelayMs, this, [this] {
        closing();
        // Clearing the flag removes (deletes) this modal: nothing may follow.
        isPresented_.set(false);
    });
}

void CardModal::animate(bool in) {
    appeared_ = in;
    if (!card_) return;
    if (!cardEffect_) {
        cardEffect_ = new CardMotionEffect(&cardProgress_);
        card_->setGraphicsEffect(cardEffect_);
    }
    const QVariant scrimNow = scrimFade_->currentValue();
    scrimFade_->stop();
    scrimFade_->setStartValue(scrimNow.isValid() ? scrimNow.toReal() : (in ? 0.0 : 1.0));
    scrimFade_->setEndValue(in ? 1.0 : 0.0);
    scrimFade_->start();
    cardMotion_->stop();
    cardMotion_->setStartValue(cardProgress_);
    cardMotion_->setEndValue(in ? 1.0 : 0.0);
    cardMotion_->start();
}

void CardModal::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (appeared_) return;
    placeCard();
    animate(true);
    QTimer::singleShot(focusDelayMs, this, [this] {
        if (appeared_ && focus_) focus_->setFocus(Qt::OtherFocusReason);
    });
}

void CardModal::placeCard() {
    scrim_->setGeometry(rect());
    if (!card_) return;
    // A window smaller than the card keeps a margin around it rather than cutting it off.
    const QSize size =
        cardSize(screen()).boundedTo(QSize(std::max(320, width() - 32), std::max(240, height() - 32)));
    card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void CardModal::resizeEvent(QResizeEvent*) { placeCard(); }

} // namespace zv
