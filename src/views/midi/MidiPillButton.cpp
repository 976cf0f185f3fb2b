#include "views/midi/MidiPillButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr qreal kSymbolGap = 2;
}

MidiPillButton::MidiPillButton(const QString& text, const QFont& font, QWidget* parent)
    : QAbstractButton(parent), font_(font) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void MidiPillButton::setColors(ColorFn text, ColorFn fill) {
    text_ = std::move(text);
    fill_ = std::move(fill);
    update();
}

void MidiPillButton::setShape(qreal radius, qreal padX, qreal padY) {
    radius_ = radius;
    padX_ = padX;
    padY_ = padY;
    updateGeometry();
}

void MidiPillButton::setSymbol(const QString& name, qreal size) {
    symbol_ = name;
    symbolSize_ = size;
    updateGeometry();
}

QSize MidiPillButton::sizeHint() const {
    const QFontMetricsF fm(font_);
    qreal w = fm.horizontalAdvance(text()) + 2 * padX_;
    if (!symbol_.isEmpty()) w += symbolSize_ + kSymbolGap;
    return QSize(int(std::ceil(w)), int(std::ceil(fm.height() + 2 * padY_)));
}

void MidiPillButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius_);
    if (fill_) {
        const QColor fill = fill_();
        if (fill.isValid() && fill.alpha() > 0) p.fillPath(shape, fill);
    }
    if (outline_) p.strokePath(shape, QPen(outline_(), 1));
    const QColor ink = text_ ? text_() : QColor(Qt::white);
    const QFontMetricsF fm(font_);
    qreal x = (r.width() - (sizeHint().width() - 2 * padX_)) / 2;
    if (!symbol_.isEmpty()) {
        SymbolImage::paint(p, QRectF(x, (r.height() - symbolSize_) / 2, symbolSize_, symbolSize_), symbol_, ink,
                           QFont::Bold);
        x += symbolSize_ + kSymbolGap;
    }
    p.setFont(font_);
    p.setPen(ink);
    p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zv
