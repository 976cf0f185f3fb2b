#include "views/controls/SegmentButton.h"

#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

SegmentButton::SegmentButton(const QString& text, const Look& look, QWidget* parent)
    : QAbstractButton(parent), look_(look)
{
    setText(text);
    setCheckable(true);
    setAutoExclusive(false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QFont SegmentButton::font() const
{
    return ZelvarFonts::themed(look_.fontSize, look_.boldAlways || isChecked() ? QFont::Bold : QFont::Normal);
}

QSize SegmentButton::sizeHint() const
{
    // Bold width either way, so that the group does not move when the selection does.
    const QFontMetricsF fm(ZelvarFonts::themed(look_.fontSize, QFont::Bold));
    return QSizeF(fm.horizontalAdvance(text()) + look_.padding.left() + look_.padding.right() + 1,
                  fm.height() + look_.padding.top() + look_.padding.bottom())
        .toSize();
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A control without an engine behind it is shown faded.
    if (!isEnabled()) p.setOpacity(0.45);
    if (isChecked()) {
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), look_.cornerRadius, look_.cornerRadius);
        p.fillPath(face, withOpacity(ZelvarColors::accentPrimary(), look_.selectedFill));
    }
    p.setFont(font());
    p.setPen(isChecked() ? ZelvarColors::accentPrimary()
                         : (look_.dimWhenIdle ? ZelvarColors::textDisabled() : ZelvarColors::textSecondary()));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace zv
