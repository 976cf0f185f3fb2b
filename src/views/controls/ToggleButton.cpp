#include "views/controls/ToggleButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont faceFont() { return ZelvarFonts::themed(9, QFont::Bold, 1); }
} // namespace

ToggleButton::ToggleButton(const QString& label, QWidget* parent) : QAbstractButton(parent), label_(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ToggleButton::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    update();
}

void ToggleButton::setOnColors(const QColor& (*fill)(), const QColor& (*top)())
{
    onFill_ = fill;
    onTop_ = top;
    update();
}

QString ToggleButton::faceText() const
{
    if (!label_.isEmpty()) return label_;
    return on_ ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QColor ToggleButton::fillColor() const
{
    if (!on_) return ZelvarColors::bgElevated();
    return onFill_ ? onFill_() : ZelvarColors::playGreen();
}

QColor ToggleButton::textColor() const { return on_ ? QColor(Qt::black) : ZelvarColors::textSecondary(); }

QSize ToggleButton::sizeHint() const
{
    const QFontMetricsF m(faceFont());
    // As wide as the wider of its two faces, so the row does not move when it flips.
    const qreal w = label_.isEmpty() ? m.horizontalAdvance(QStringLiteral("OFF")) : m.horizontalAdvance(label_);
    return QSize(int(std::ceil(w)) + 20, int(std::ceil(m.height())) + 6);
}

void ToggleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(r, 3), fillColor());
    const QColor top = on_ ? (onTop_ ? onTop_() : fillColor()) : ZelvarColors::metalMid();
    ZelvarEffects::chromeStroke(p, r, on_ ? fillColor() : ZelvarColors::metalDark(), top, 3, 1);
    p.setFont(faceFont());
    p.setPen(textColor());
    p.drawText(rect(), Qt::AlignCenter, faceText());
    if (!isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::bgPrimary(), 0.45));
}

} // namespace zv
