#pragma once
// Drawing pieces the sample player's sections share: a rounded face with the chrome border, a
// symbol beside or above a text, and a widget that paints itself through a function (dividers,
// header rows, chips, the planned sections).
#include <QPainter>
#include <QWidget>

#include <functional>

#include "views/theme/SymbolImage.h"
#include "views/controls/PaintedWidget.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv::arcade {

// The sample player's accent colour, and the same as a colour role for text widgets.
inline QColor accent() { return QColor::fromRgbF(0.9f, 0.4f, 0.4f); }
inline const QColor& accentRole()
{
    static const QColor c = accent();
    return c;
}

inline void chromeFace(QPainter& p, const QRectF& r, const QColor& fill, qreal radius)
{
    const QRectF in = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(continuousRoundedRect(in, radius), fill);
    ZelvarEffects::chromeStroke(p, in, ZelvarColors::metalDark(), ZelvarColors::metalMid(), radius, 1);
}

// A symbol of `size` points followed by `gap` points and a text, centred in `r`.
inline void symbolAndText(QPainter& p, const QRectF& r, const QString& symbol, qreal size, const QString& text,
                          const QFont& font, const QColor& color, qreal gap)
{
    const qreal side = SymbolImage::sideFor(size);
    const QFontMetricsF m(font);
    const qreal tw = text.isEmpty() ? 0 : m.horizontalAdvance(text);
    const qreal total = side + (text.isEmpty() ? 0 : gap + tw);
    qreal x = r.center().x() - total / 2;
    SymbolImage::paint(p, QRectF(x, r.center().y() - side / 2, side, side), symbol, color);
    if (text.isEmpty()) return;
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(x + side + gap, r.top(), tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

class Painted : public PaintedWidget {
public:
    Painted(QSize hint, Paint paint, QWidget* parent = nullptr) : PaintedWidget(std::move(paint), parent), hint_(hint) {}
    // An invalid hint leaves the size to the widget's layout.
    QSize sizeHint() const override { return hint_.isValid() ? hint_ : QWidget::sizeHint(); }
    QSize minimumSizeHint() const override { return hint_.isValid() ? hint_ : QWidget::minimumSizeHint(); }

private:
    QSize hint_;
};

// A band on bgSecondary with a metalDark rule along its top or bottom edge (the top bar, the
// control strip).
inline QWidget* ruledBand(bool ruleOnTop, int height)
{
    auto* w = new Painted(QSize(), [ruleOnTop](QPainter& p, const QRectF& r) {
        p.fillRect(r, ZelvarColors::bgSecondary());
        p.fillRect(ruleOnTop ? topLine(r) : bottomLine(r), ZelvarColors::metalDark());
    });
    w->setFixedHeight(height);
    return w;
}

// A 1-point divider in metalDark at `opacity`, `inset` points short of both ends.
inline QWidget* divider(bool vertical, qreal opacity, int inset = 0)
{
    auto* w = new Painted(vertical ? QSize(1, 10) : QSize(10, 1), [=](QPainter& p, const QRectF& r) {
        const QRectF line = vertical ? r.adjusted(0, inset, 0, -inset) : r;
        p.fillRect(line, withOpacity(ZelvarColors::metalDark(), opacity));
    });
    if (vertical) w->setFixedWidth(1);
    else w->setFixedHeight(1);
    return w;
}

} // namespace zv::arcade
