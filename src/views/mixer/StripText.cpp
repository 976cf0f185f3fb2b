#include "views/mixer/StripText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "views/theme/Shadows.h"

namespace zv {

StripText::StripText(QFont font, ColorRef color, QWidget* parent) : QWidget(parent), font_(std::move(font)), color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StripText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    update();
}

void StripText::setColor(ColorRef color)
{
    color_ = color;
    update();
}

void StripText::setGlow(std::optional<qreal> opacity, qreal radius)
{
    glow_ = opacity;
    glowRadius_ = radius;
    update();
}

QSize StripText::sizeHint() const
{
    const QFontMetricsF fm(font_);
    return {int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height()))};
}

int StripText::heightForWidth(int w) const
{
    const QFontMetricsF fm(font_);
    return int(std::ceil(fm.boundingRect(QRectF(0, 0, w, 1e4), int(align_) | Qt::TextWordWrap, text_).height()));
}

void StripText::paintEvent(QPaintEvent*)
{
    if (wrap_) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font_);
        p.setPen(color_.resolve());
        p.drawText(QRectF(rect()), int(align_) | Qt::TextWordWrap, text_);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font_);
    const QFontMetricsF fm(font_);
    const QString shown = fm.elidedText(text_, Qt::ElideRight, width());
    const QColor c = color_.resolve();
    if (glow_) {
        const QRectF ink = QStyle::alignedRect(layoutDirection(), align_, fm.size(0, shown).toSize(), rect());
        shadows::paintOuter(p, ink, 2, withOpacity(c, *glow_), glowRadius_);
    }
    p.setPen(c);
    p.drawText(QRectF(rect()), int(align_) | Qt::AlignVCenter, shown);
}

} // namespace zv
