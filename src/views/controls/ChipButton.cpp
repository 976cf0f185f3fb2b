#include "views/controls/ChipButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

ChipButton::Look ChipButton::Look::tinted(const QColor& accent, const QColor& dim)
{
    Look l;
    l.fontSize = 9;
    l.padding = {7, 4, 7, 4};
    l.radius = 3;
    l.text = dim;
    l.selectedText = accent;
    l.fill = QColor(255, 255, 255, 8);
    l.selectedFill = withOpacity(accent, 0.15);
    l.outline = withOpacity(dim, 0.2);
    l.selectedOutline = withOpacity(accent, 0.5);
    return l;
}

ChipButton::ChipButton(const QString& text, const Look& look, QWidget* parent)
    : QAbstractButton(parent), look_(look)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(look.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont ChipButton::chipFont() const
{
    return ZelvarFonts::system(look_.fontSize, !look_.boldWhenSelected || isChecked() ? QFont::Bold : QFont::Medium,
                               FontDesign::monospaced, look_.letterSpacing);
}

QSize ChipButton::sizeHint() const
{
    QFont f = chipFont();
    f.setWeight(QFont::Bold);
    const QFontMetricsF fm(f);
    const qreal w = look_.fixedWidth > 0 ? look_.fixedWidth
                                         : fm.horizontalAdvance(text()) + look_.padding.left() + look_.padding.right();
    const qreal h = look_.fixedHeight > 0 ? look_.fixedHeight : fm.height() + look_.padding.top() + look_.padding.bottom();
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void ChipButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const QPainterPath shape = continuousRoundedRect(r, look_.radius);
    p.fillPath(shape, currentFill());
    const QColor line = isChecked() ? look_.selectedOutline : look_.outline;
    if (line.isValid()) p.strokePath(shape, QPen(line, look_.outlineWidth));
    p.setFont(chipFont());
    p.setPen(currentTextColor());
    p.drawText(r, Qt::AlignCenter, text());
}

} // namespace zv
