#include "views/mixer/MenuRowButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont tagFont() { return ZelvarFonts::themed(7, QFont::Medium); }
} // namespace

MenuRowButton::MenuRowButton(const QString& text, QFont font, ColorRef color, QMargins padding, QWidget* parent)
    : QAbstractButton(parent), font_(std::move(font)), color_(color), padding_(padding)
{
    setText(text);
    setFocusPolicy(Qt::NoFocus);
}

QSize MenuRowButton::sizeHint() const
{
    const QFontMetricsF fm(font_);
    return {int(std::ceil(fm.horizontalAdvance(text()))) + padding_.left() + padding_.right(),
            int(std::ceil(fm.height())) + padding_.top() + padding_.bottom()};
}

void MenuRowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered_ && isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::accentPrimary(), 0.08));
    const QRectF inner = QRectF(rect()).marginsRemoved(QMarginsF(padding_));
    p.setFont(font_);
    p.setPen(color_.resolve());
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font_).elidedText(text(), Qt::ElideRight, inner.width()));
    if (!tag_.isEmpty()) {
        p.setFont(tagFont());
        p.setPen(withOpacity(ZelvarColors::textDisabled(), 0.6));
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, tag_);
    }
}

void MenuRowButton::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void MenuRowButton::leaveEvent(QEvent* e)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace zv
