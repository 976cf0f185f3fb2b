#include "views/transport/Wordmark.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kLogo = 18, kSpacing = 7, kTrailing = 14;
const QString kText = QStringLiteral("ZELVAR");

QFont wordFont(qreal tracking) { return ZelvarFonts::themed(10, QFont::Bold, tracking); }

QColor blend(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

Wordmark::Wordmark(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QColor Wordmark::textColor() const {
    return blend(withOpacity(ZelvarColors::chrome(), 0.45), withOpacity(ZelvarColors::accentWarm(), 0.7), progress_);
}

QSize Wordmark::sizeHint() const {
    // Wide enough for the hovered spacing, so the row does not move while it animates.
    const QFontMetricsF m(wordFont(5.5));
    return QSize(int(std::ceil(kLogo + kSpacing + m.horizontalAdvance(kText) + kTrailing)),
                 int(std::ceil(std::max(kLogo, m.height()))));
}

void Wordmark::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void Wordmark::animateTo(qreal target) {
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        animation_->setDuration(200);
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        animation_->setEasingCurve(c);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            progress_ = v.toReal();
            update();
        });
    }
    animation_->stop();
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void Wordmark::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    animateTo(1);
    QWidget::enterEvent(e);
}

void Wordmark::leaveEvent(QEvent* e) {
    hovered_ = false;
    animateTo(0);
    QWidget::leaveEvent(e);
}

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = height() / 2.0;
    // Three bars, 3 wide with 2 between, centred in the 18-point square.
    const QColor chrome = ZelvarColors::chrome();
    const qreal heights[3] = {12, 16, 8};
    const QColor colours[3] = {withOpacity(chrome, 0.7), chrome, withOpacity(chrome, 0.5)};
    const qreal x0 = (kLogo - (3 * 3 + 2 * 2)) / 2;
    for (int i = 0; i < 3; ++i) {
        const QRectF bar(x0 + i * 5, cy - heights[i] / 2, 3, heights[i]);
        p.fillPath(continuousRoundedRect(bar, 1), colours[i]);
    }
    const QFont f = wordFont(tracking());
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(textColor());
    p.drawText(QPointF(kLogo + kSpacing, cy - m.height() / 2 + m.ascent()), kText);
}

} // namespace zv
