#include "views/theme/RaisedButton.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/theme/ShadowLayer.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

RaisedButton::RaisedButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ShadowLayer::cast(
        this,
        [this](QPainter& p, const QRectF& r) {
            ZelvarEffects::raisedButtonShadows(p, r, active_, activeColor_.resolve(), cornerRadius_);
        },
        ZelvarEffects::raisedButtonShadowReach());
}

void RaisedButton::restyle() {
    update();
    ShadowLayer::refresh(this);
}

void RaisedButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    restyle();
}

void RaisedButton::setActiveColor(ColorRef c) {
    activeColor_ = c;
    restyle();
}

void RaisedButton::setCornerRadius(qreal r) {
    cornerRadius_ = r;
    restyle();
}

void RaisedButton::setSymbol(const QString& name, qreal size, QFont::Weight weight) {
    symbol_ = name;
    symbolSize_ = size;
    symbolWeight_ = weight;
    updateGeometry();
    update();
}

void RaisedButton::setLabelFont(const QFont& f) {
    labelFont_ = f;
    updateGeometry();
    update();
}

void RaisedButton::setSpacing(qreal s) {
    spacing_ = s;
    updateGeometry();
}

void RaisedButton::setPadding(const QMarginsF& m) {
    padding_ = m;
    updateGeometry();
}

void RaisedButton::setForeground(ColorRef c) {
    foreground_ = c;
    update();
}

void RaisedButton::setActiveForeground(std::optional<ColorRef> c) {
    activeForeground_ = c;
    update();
}

namespace {

QFont labelFontOf(const std::optional<QFont>& f) {
    return f ? *f : ZelvarFonts::themed(9, QFont::Bold);
}

} // namespace

QSize RaisedButton::sizeHint() const {
    const QFont f = labelFontOf(labelFont_);
    const QFontMetricsF m(f);
    qreal w = text().isEmpty() ? 0 : m.horizontalAdvance(text());
    qreal h = m.height();
    if (!symbol_.isEmpty()) {
        const qreal side = SymbolImage::sideFor(symbolSize_ > 0 ? symbolSize_ : f.pixelSize());
        w += side + (text().isEmpty() ? 0 : spacing_);
        h = std::max(h, side);
    }
    return QSize(int(std::ceil(w + padding_.left() + padding_.right())),
                 int(std::ceil(h + padding_.top() + padding_.bottom())));
}

void RaisedButton::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void RaisedButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void RaisedButton::changeEvent(QEvent* e) {
    // The theme's design changes the label's width.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QAbstractButton::changeEvent(e);
}

void RaisedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    ZelvarEffects::raisedButtonFace(p, r, active_, hovered_, activeColor_.resolve(), cornerRadius_);

    const QFont f = labelFontOf(labelFont_);
    const QFontMetricsF m(f);
    QColor fg = (active_ && activeForeground_ ? *activeForeground_ : foreground_).resolve();
    if (!isEnabled()) fg = ZelvarColors::textDisabled();
    const bool hasText = !text().isEmpty();
    const qreal side = symbol_.isEmpty() ? 0 : SymbolImage::sideFor(symbolSize_ > 0 ? symbolSize_ : f.pixelSize());
    const qreal textW = hasText ? m.horizontalAdvance(text()) : 0;
    const qreal total = side + (side > 0 && hasText ? spacing_ : 0) + textW;
    const QRectF inner = r.marginsRemoved(padding_);
    qreal x = inner.center().x() - total / 2;
    if (side > 0) {
        SymbolImage::paint(p, QRectF(x, inner.center().y() - side / 2, side, side), symbol_, fg, symbolWeight_);
        x += side + (hasText ? spacing_ : 0);
    }
    if (hasText) {
        p.setFont(f);
        p.setPen(fg);
        p.drawText(QPointF(x, inner.center().y() - m.height() / 2 + m.ascent()), text());
    }
}

} // namespace zv
