#include "views/main/NewDeviceBanner.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include "state/EngineState.h"
#include "views/main/ShadowUnderlay.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal padH = 14, padV = 8, spacing = 12, minGap = 8, radius = 8;

QFont messageFont() { return ZelvarFonts::system(12, QFont::DemiBold); }
QFont buttonFont() { return ZelvarFonts::system(12); }
QColor amber() { return QColor::fromRgbF(0.98f, 0.82f, 0.25f, 1); }
qreal symbolSide() { return SymbolImage::sideFor(12); }

} // namespace

BannerButton::BannerButton(const QString& text, bool prominent, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize BannerButton::sizeHint() const {
    const QFontMetricsF fm(buttonFont());
    return QSizeF(fm.horizontalAdvance(text()) + 20, fm.height() + 6).toSize() + QSize(1, 1);
}

void BannerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(r, 5);
    const bool down = isDown();
    // Tinted black: a black face with white text, or a light black wash with black text.
    p.fillPath(shape, prominent_ ? black(down ? 0.7 : 0.85) : black(down ? 0.22 : 0.12));
    p.setFont(buttonFont());
    p.setPen(prominent_ ? QColor(Qt::white) : QColor(Qt::black));
    p.drawText(r, Qt::AlignCenter, text());
}

NewDeviceBanner::NewDeviceBanner(EngineState& state, QWidget* parent)
    : QWidget(parent), state_(state), use_(new BannerButton(QStringLiteral("Use"), true, this)),
      dismiss_(new BannerButton(QStringLiteral("Dismiss"), false, this)), animation_(new QVariantAnimation(this)) {
    connect(use_, &QAbstractButton::clicked, this, [this] { state_.acceptPendingNewAudioDevice(); });
    connect(dismiss_, &QAbstractButton::clicked, this, [this] { state_.dismissPendingNewAudioDevice(); });
    animation_->setDuration(animationMs);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toReal();
        if (fade_) fade_->setOpacity(progress_);
        place();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        if (progress_ <= 0) hide();
        if (progress_ >= 1) {
            setGraphicsEffect(nullptr); // deletes the fade
            fade_ = nullptr;
        }
    });
    shadow_ = new ShadowUnderlay(this, black(0.35), 6, QPointF(0, 2), radius);
    parent->installEventFilter(this);
    connect(&state_, &EngineState::changed, this, [this] { refresh(); });
    hide();
    refresh();
}

QString NewDeviceBanner::message() const {
    return QStringLiteral("New audio device: ") + QString::fromStdString(shown_.value_or(std::string()));
}

QSize NewDeviceBanner::sizeHint() const {
    const QFontMetricsF fm(messageFont());
    const qreal row = std::max({symbolSide(), fm.height(), qreal(use_->sizeHint().height())});
    return QSize(parentWidget() ? parentWidget()->width() - 2 * sideInset : 400, int(std::ceil(row + 2 * padV)));
}

void NewDeviceBanner::refresh() {
    const auto& pending = state_.pendingNewAudioDevice.get();
    if (pending) {
        const bool changedName = shown_ != pending->name;
        shown_ = pending->name;
        if (changedName) update();
        if (!presented_) {
            presented_ = true;
            show();
            raise();
            animateTo(1);
        }
    } else if (presented_) {
        presented_ = false;
        animateTo(0);
    }
}

void NewDeviceBanner::animateTo(qreal target) {
    if (!fade_) {
        fade_ = new QGraphicsOpacityEffect(this);
        fade_->setOpacity(progress_);
        setGraphicsEffect(fade_);
    }
    animation_->stop();
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void NewDeviceBanner::place() {
    if (!parentWidget()) return;
    const QSize s = sizeHint();
    // Slides down from above the top edge.
    const int y = int(std::round(topInset - (1 - progress_) * (s.height() + topInset)));
    setGeometry(sideInset, y, std::max(0, parentWidget()->width() - 2 * sideInset), s.height());
}

bool NewDeviceBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void NewDeviceBanner::resizeEvent(QResizeEvent*) {
    const QSize dismiss = dismiss_->sizeHint(), use = use_->sizeHint();
    const int right = width() - int(padH);
    dismiss_->setGeometry(right - dismiss.width(), (height() - dismiss.height()) / 2, dismiss.width(), dismiss.height());
    use_->setGeometry(dismiss_->x() - int(spacing) - use.width(), (height() - use.height()) / 2, use.width(), use.height());
}

void NewDeviceBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(rect(), radius), amber());
    const qreal s = symbolSide();
    const QRectF symbol(padH, (height() - s) / 2, s, s);
    SymbolImage::paint(p, symbol, QStringLiteral("cable.connector"), Qt::black, QFont::DemiBold);
    const qreal left = symbol.right() + spacing;
    // The text gives way (elided) so that at least 8 points stay before the buttons.
    const qreal room = std::max<qreal>(use_->x() - minGap - left, 0);
    p.setFont(messageFont());
    p.setPen(Qt::black);
    p.drawText(QRectF(left, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(messageFont()).elidedText(message(), Qt::ElideRight, room));
}

} // namespace zv
