#include "views/instruments/panel/PanelChoiceButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QPainterPath tabShape(const QRectF& r, qreal radius)
{
    QPainterPath p;
    p.moveTo(r.bottomLeft());
    p.lineTo(r.left(), r.top() + radius);
    p.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    p.lineTo(r.right() - radius, r.top());
    p.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    p.lineTo(r.bottomRight());
    p.closeSubpath();
    return p;
}

} // namespace

PanelChoiceButton::PanelChoiceButton(const QString& text, Style style, QWidget* parent)
    : QAbstractButton(parent), text_(text), style_(style)
{
    setCursor(Qt::PointingHandCursor);
    if (style_.fixedSize.isValid()) setFixedSize(style_.fixedSize);
    else setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PanelChoiceButton::setSelected(bool s)
{
    if (s == selected_) return;
    selected_ = s;
    update();
}

QColor PanelChoiceButton::fillColor() const
{
    if (style_.tab) return selected_ ? ZelvarColors::bgSurface() : ZelvarColors::bgElevated();
    if (selected_) return style_.selectedFill ? style_.selectedFill() : ZelvarColors::accentPrimary();
    return style_.fill ? style_.fill() : ZelvarColors::bgElevated();
}

QColor PanelChoiceButton::textColor() const
{
    if (style_.tab) return selected_ ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary();
    return selected_ ? style_.selectedText : ZelvarColors::textSecondary();
}

QSize PanelChoiceButton::sizeHint() const
{
    if (style_.fixedSize.isValid()) return style_.fixedSize;
    const QFontMetricsF m(ZelvarFonts::themed(style_.fontSize, style_.weight, style_.tracking));
    qreal h = m.height() + 2 * style_.verticalPadding;
    if (!style_.icon.isEmpty()) h += QFontMetricsF(ZelvarFonts::themed(14, QFont::Bold)).height() + 2;
    return QSize(int(std::ceil(m.horizontalAdvance(text_))) + 8, int(std::ceil(h)));
}

void PanelChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (style_.tab) {
        p.fillPath(tabShape(r, style_.radius), fillColor());
        const QColor edge = selected_ ? withOpacity(ZelvarColors::accentPrimary(), 0.5) : ZelvarColors::metalDark();
        ZelvarEffects::chromeStroke(p, r, edge, selected_ ? edge : ZelvarColors::metalMid(), style_.radius, 1);
        ZelvarEffects::shineTop(p, r, selected_ ? 0.06 : 0.03, style_.radius);
    } else {
        p.fillPath(continuousRoundedRect(r, style_.radius), fillColor());
        if (style_.chrome) {
            ZelvarEffects::chromeStroke(p, r, selected_ ? fillColor() : ZelvarColors::metalDark(),
                                        selected_ ? ZelvarColors::accentHover() : ZelvarColors::metalMid(),
                                        style_.radius, 1);
        }
        if (!style_.icon.isEmpty()) ZelvarEffects::shineTop(p, r, selected_ ? 0.1 : 0.04, style_.radius);
    }
    p.setPen(textColor());
    const QFont f = ZelvarFonts::themed(style_.fontSize, style_.weight, style_.tracking);
    if (style_.icon.isEmpty()) {
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, text_);
    } else {
        const QFont iconFont = ZelvarFonts::themed(14, QFont::Bold);
        const qreal ih = QFontMetricsF(iconFont).height(), th = QFontMetricsF(f).height();
        const qreal top = (height() - ih - 2 - th) / 2;
        p.setFont(iconFont);
        p.drawText(QRectF(0, top, width(), ih), Qt::AlignCenter, style_.icon);
        p.setFont(f);
        p.drawText(QRectF(0, top + ih + 2, width(), th), Qt::AlignCenter, text_);
    }
    if (!isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::bgPrimary(), 0.45));
}

} // namespace zv
