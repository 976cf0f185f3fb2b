#include "views/transport/TimeSigDisplay.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "views/controls/GlyphGlow.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kRadius = 4, kPadX = 10, kPadY = 4;

QFont textFont() { return ZelvarFonts::themed(12, QFont::DemiBold, 1); }

} // namespace

TimeSigDisplay::TimeSigDisplay(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void TimeSigDisplay::setSignature(int numerator, int denominator) {
    if (numerator == numerator_ && denominator == denominator_) return;
    const bool wider = text().size() != (QString::number(numerator) + QString::number(denominator)).size() + 1;
    numerator_ = numerator;
    denominator_ = denominator;
    if (wider) updateGeometry();
    update();
}

QString TimeSigDisplay::text() const { return QString::number(numerator_) + QLatin1Char('/') + QString::number(denominator_); }

void TimeSigDisplay::cycleTimeSig() {
    const auto [n, d] = TransportFormat::nextTimeSignature({numerator_, denominator_});
    emit edited(n, d);
}

QSize TimeSigDisplay::sizeHint() const {
    const QFontMetricsF m(textFont());
    return QSize(int(std::ceil(m.horizontalAdvance(text()) + 2 * kPadX)), int(std::ceil(m.height() + 2 * kPadY)));
}

void TimeSigDisplay::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void TimeSigDisplay::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) cycleTimeSig();
    QWidget::mouseReleaseEvent(e);
}

void TimeSigDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.time-signature-box"));
    FaceCache::paint(p, r, FaceKey{{kind, 0, FaceCache::sizePart(r.size()), FaceCache::themePart()}},
                     [](QPainter& fp, const QRectF& box) {
                         fp.fillPath(continuousRoundedRect(box, kRadius), ZelvarColors::lcdBg());
                         strokeInside(fp, box, kRadius, 1, ZelvarColors::lcdBorder());
                     });
    const QFont f = textFont();
    const QFontMetricsF m(f);
    const QString t = text();
    const qreal w = m.horizontalAdvance(t);
    const QPointF at(r.center().x() - w / 2, r.center().y() - m.height() / 2 + m.ascent());
    const QColor c = ZelvarColors::lcdText();
    GlyphGlow::text(p, QRectF(at.x(), at.y() - m.capHeight(), w, m.capHeight()), withOpacity(c, 0.2), 8);
    p.setFont(f);
    p.setPen(c);
    p.drawText(at, t);
    FaceCache::paint(p, r, FaceKey{{kind, 1, FaceCache::sizePart(r.size()), FaceCache::themePart()}},
                     [](QPainter& fp, const QRectF& box) { ZelvarEffects::lcdInset(fp, box, kRadius); });
}

} // namespace zv
