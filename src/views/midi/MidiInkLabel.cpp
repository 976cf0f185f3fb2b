#include "views/midi/MidiInkLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zv {

MidiInkLabel::MidiInkLabel(const QString& text, const QFont& font, ColorFn color, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), color_(std::move(color)) {
    setFont(font);
}

void MidiInkLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void MidiInkLabel::setColor(ColorFn color) {
    color_ = std::move(color);
    update();
}

QSize MidiInkLabel::sizeHint() const {
    const QFontMetricsF fm(font_);
    return QSize(int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(fm.height())));
}

QSize MidiInkLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void MidiInkLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(color_ ? color_() : QColor(Qt::white));
    const QFontMetricsF fm(font_);
    p.drawText(QRectF(rect()), int(align_), fm.elidedText(text_, Qt::ElideRight, width()));
}

} // namespace zv
