#include "views/instruments/polysynth/RiroDurevButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

RiroDurevButton::RiroDurevButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    if (look_.fixed.isValid() && !look_.fixed.isEmpty())
        setFixedSize(look_.fixed.toSize());
    else
        setSizePolicy(look_.stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RiroDurevButton::setSelected(bool s)
{
    if (s == selected_) return;
    selected_ = s;
    update();
}

void RiroDurevButton::setLabel(const QString& text)
{
    if (text == this->text()) return;
    setText(text);
    updateGeometry();
}

void RiroDurevButton::setSymbol(const QString& name)
{
    if (name == look_.symbol) return;
    look_.symbol = name;
    update();
}

QFont RiroDurevButton::labelFont() const
{
    const QFont::Weight w = selected_ ? look_.weight : look_.idleWeight;
    return look_.themed ? ZelvarFonts::themed(look_.fontSize, w) : ZelvarFonts::system(look_.fontSize, w);
}

QSize RiroDurevButton::sizeHint() const
{
    if (look_.fixed.isValid() && !look_.fixed.isEmpty()) return look_.fixed.toSize();
    const QFontMetricsF m(labelFont());
    qreal w = text().isEmpty() ? 0 : m.horizontalAdvance(text());
    qreal h = m.height();
    if (!look_.symbol.isEmpty()) {
        const qreal s = SymbolImage::sideFor(look_.symbolSize);
        if (look_.symbolAbove) {
            w = std::max(w, s);
            h += s + 2;
        } else {
            w += s + (text().isEmpty() ? 0 : 4);
            h = std::max(h, s);
        }
    }
    return QSize(int(std::ceil(w + look_.padding.left() + look_.padding.right())),
                 int(std::ceil(h + look_.padding.top() + look_.padding.bottom())));
}

QSize RiroDurevButton::minimumSizeHint() const
{
    if (!look_.stretch) return sizeHint();
    return QSize(std::min(sizeHint().width(), 16), sizeHint().height());
}

void RiroDurevButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Face f = currentFace();
    const QRectF r = QRectF(rect());
    if (f.fill.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(f.fill);
        p.drawRoundedRect(r, look_.radius, look_.radius);
    }
    if (look_.border > 0 && f.border.alpha() > 0) {
        const qreal h = look_.border / 2;
        p.setPen(QPen(f.border, look_.border));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(h, h, -h, -h), look_.radius, look_.radius);
    }
    const QRectF inner = r.marginsRemoved(look_.padding);
    p.setFont(labelFont());
    p.setPen(f.text);
    if (look_.symbol.isEmpty()) {
        QFont font = labelFont();
        const qreal room = r.width() - look_.padding.left() - look_.padding.right();
        const qreal wide = QFontMetricsF(font).horizontalAdvance(text());
        if (look_.minScale < 1 && wide > room && wide > 0) {
            const qreal scale = std::max(look_.minScale, room / wide);
            font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
            p.setFont(font);
        }
        const QFontMetricsF m(font);
        p.drawText(r, Qt::AlignCenter, m.elidedText(text(), Qt::ElideRight, r.width()));
        return;
    }
    const qreal s = SymbolImage::sideFor(look_.symbolSize);
    const QFontMetricsF m(labelFont());
    if (look_.symbolAbove) {
        const qreal total = s + 2 + m.height();
        const qreal top = r.center().y() - total / 2;
        SymbolImage::paint(p, QRectF(r.center().x() - s / 2, top, s, s), look_.symbol, f.text, QFont::Normal);
        p.setFont(labelFont());
        p.setPen(f.text);
        p.drawText(QRectF(r.left(), top + s + 2, r.width(), m.height()), Qt::AlignCenter,
                   m.elidedText(text(), Qt::ElideRight, r.width()));
        return;
    }
    const qreal tw = text().isEmpty() ? 0 : m.horizontalAdvance(text()) + 4;
    const qreal left = r.center().x() - (s + tw) / 2;
    SymbolImage::paint(p, QRectF(left, r.center().y() - s / 2, s, s), look_.symbol, f.text, QFont::DemiBold);
    p.setFont(labelFont());
    p.setPen(f.text);
    if (!text().isEmpty()) p.drawText(QRectF(left + s + 4, inner.top(), tw, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace zv
