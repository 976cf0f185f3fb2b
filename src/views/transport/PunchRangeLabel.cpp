#include "views/transport/PunchRangeLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kPadX = 4, kPadY = 1, kRadius = 3;

QFont labelFont() { return ZelvarFonts::themed(9, QFont::Medium); }

} // namespace

PunchRangeLabel::PunchRangeLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PunchRangeLabel::setPoints(uint64_t punchIn, uint64_t punchOut, uint32_t sampleRate) {
    QString t = TransportFormat::punchRange(punchIn, punchOut, sampleRate);
    if (t == text_) return;
    text_ = std::move(t);
    updateGeometry();
    update();
}

QSize PunchRangeLabel::sizeHint() const {
    const QFontMetricsF m(labelFont());
    return QSize(int(std::ceil(m.horizontalAdvance(text_) + 2 * kPadX)), int(std::ceil(m.height() + 2 * kPadY)));
}

void PunchRangeLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void PunchRangeLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(continuousRoundedRect(r, kRadius), withOpacity(ZelvarColors::bgInset(), 0.5));
    const QFont f = labelFont();
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(ZelvarColors::lcdDim());
    p.drawText(QPointF(r.left() + kPadX, r.center().y() - m.height() / 2 + m.ascent()), text_);
}

} // namespace zv
