#include "views/theme/NumericTextLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "views/theme/ZelvarAnimation.h"

namespace zv {

NumericTextLabel::NumericTextLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void NumericTextLabel::setText(const QString& text) {
    if (text == text_) return;
    previous_ = text_;
    text_ = text;
    if (transition_ && isVisible() && durationMs_ > 0) {
        if (!animation_) {
            animation_ = new QVariantAnimation(this);
            animation_->setStartValue(0.0);
            animation_->setEndValue(1.0);
            animation_->setEasingCurve(easeOutCurve());
            connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                progress_ = v.toReal();
                update();
            });
        }
        animation_->stop();
        animation_->setDuration(durationMs_);
        progress_ = 0;
        animation_->start();
    } else {
        progress_ = 1;
    }
    updateGeometry();
    update();
}

void NumericTextLabel::setColor(std::optional<ColorRef> color) {
    color_ = color;
    update();
}

void NumericTextLabel::setAlignment(Qt::Alignment a) {
    alignment_ = a;
    update();
}

QSize NumericTextLabel::sizeHint() const {
    const QFontMetricsF m(font());
    return QSize(int(std::ceil(m.horizontalAdvance(text_))) + 1, int(std::ceil(m.height())));
}

void NumericTextLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(e);
}

void NumericTextLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    const QColor c = color_ ? color_->resolve() : palette().color(foregroundRole());
    const QFontMetricsF m(font());
    const QRectF r(rect());
    auto originFor = [&](const QString& s) {
        const qreal w = m.horizontalAdvance(s);
        qreal x = r.left();
        if (alignment_ & Qt::AlignRight) x = r.right() - w;
        else if (alignment_ & Qt::AlignHCenter) x = r.center().x() - w / 2;
        const qreal baseline = r.center().y() - m.height() / 2 + m.ascent();
        return QPointF(x, baseline);
    };
    if (progress_ >= 1 || previous_.isEmpty()) {
        p.setPen(c);
        p.drawText(originFor(text_), text_);
        return;
    }
    // Characters that stayed the same stand still; the others roll up. Texts of different
    // lengths roll as a whole.
    const qreal lift = m.height() * 0.6;
    const bool perChar = previous_.size() == text_.size();
    auto drawRolling = [&](const QString& s, qreal dy, qreal alpha, const QString& other) {
        const QPointF o = originFor(s);
        qreal x = o.x();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QString ch = s.mid(i, 1);
            const bool same = perChar && other.at(i) == s.at(i);
            QColor col = c;
            if (!same) col = withOpacity(c, alpha);
            p.setPen(col);
            p.drawText(QPointF(x, o.y() + (same ? 0 : dy)), ch);
            x += m.horizontalAdvance(ch);
        }
    };
    const qreal t = progress_;
    // The old text's unchanged characters are drawn by the new text.
    {
        const QPointF o = originFor(previous_);
        qreal x = o.x();
        for (qsizetype i = 0; i < previous_.size(); ++i) {
            const QString ch = previous_.mid(i, 1);
            const bool same = perChar && text_.at(i) == previous_.at(i);
            if (!same) {
                p.setPen(withOpacity(c, 1 - t));
                p.drawText(QPointF(x, o.y() - lift * t), ch);
            }
            x += m.horizontalAdvance(ch);
        }
    }
    drawRolling(text_, lift * (1 - t), t, previous_);
}

} // namespace zv
