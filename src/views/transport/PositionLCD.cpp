#include "views/transport/PositionLCD.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "views/controls/GlyphGlow.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/ScanlinePattern.h"
#include "views/transport/TransportFormat.h"

namespace zv {

namespace {

constexpr qreal kRadius = 5;
constexpr qreal kPadX = 18, kPadY = 6, kMinWidth = 160;

QFont timeFont() { return ZelvarFonts::themed(20, QFont::DemiBold, 2.5); }
QFont barFont() { return ZelvarFonts::themed(11, QFont::Medium, 1.5); }

} // namespace

PositionLCD::PositionLCD(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setValues(0, 48000, 120, 4);
}

void PositionLCD::setValues(uint64_t samples, uint32_t sampleRate, double bpm, int beatsPerBar) {
    QString time = TransportFormat::positionTime(samples, sampleRate);
    QString barBeat = TransportFormat::positionBarBeat(samples, sampleRate, bpm, beatsPerBar);
    if (time == time_ && barBeat == barBeat_) return;
    const bool wider = time.size() != time_.size() || barBeat.size() > barBeat_.size();
    time_ = std::move(time);
    barBeat_ = std::move(barBeat);
    if (wider) updateGeometry();
    update();
}

QSize PositionLCD::sizeHint() const {
    const QFontMetricsF t(timeFont()), b(barFont());
    // Room for a few more bar digits, so the display does not widen at every tenth bar.
    const qreal text = std::max(t.horizontalAdvance(time_), b.horizontalAdvance(barBeat_ + QStringLiteral("00")));
    return QSize(int(std::ceil(std::max(kMinWidth, text + 2 * kPadX))),
                 int(std::ceil(t.height() + 1 + b.height() + 2 * kPadY)));
}

void PositionLCD::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void PositionLCD::paintBackground(QPainter& p, const QRectF& r) {
    const QPainterPath shape = continuousRoundedRect(r, kRadius);
    p.fillPath(shape, ZelvarColors::lcdBg());
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    QRadialGradient glow(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.4), 80);
    glow.setColorAt(0, withOpacity(ZelvarColors::accentPrimary(), 0.05));
    glow.setColorAt(1, Qt::transparent);
    p.fillRect(r, glow);
    ScanlinePattern::paint(p, r);
    p.restore();
    strokeInside(p, r, kRadius, 1, ZelvarColors::lcdBorder());
}

void PositionLCD::paintOverlay(QPainter& p, const QRectF& r) {
    ZelvarEffects::lcdInset(p, r, kRadius);
    p.fillRect(QRectF(r.left() + 2, r.bottom() - 1, r.width() - 4, 1), QColor(212, 160, 84, int(std::lround(255 * 0.08))));
}

void PositionLCD::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.position-lcd"));
    const qint64 size = FaceCache::sizePart(r.size());
    FaceCache::paint(p, r, FaceKey{{kind, 0, size, FaceCache::themePart()}}, paintBackground);

    const QFont tf = timeFont(), bf = barFont();
    const QFontMetricsF tm(tf), bm(bf);
    const qreal right = r.right() - kPadX;
    const qreal tw = tm.horizontalAdvance(time_);
    const qreal bw = bm.horizontalAdvance(barBeat_);
    const QRectF timeBox(right - tw, r.top() + kPadY, tw, tm.height());
    const QRectF barBox(right - bw, timeBox.bottom() + 1, bw, bm.height());

    const QColor text = ZelvarColors::lcdText();
    const QRectF ink(timeBox.left(), timeBox.top() + tm.ascent() - tm.capHeight(), tw, tm.capHeight());
    GlyphGlow::text(p, ink, withOpacity(text, 0.15), 30);
    GlyphGlow::text(p, ink, withOpacity(text, 0.45), 14);
    p.setFont(tf);
    p.setPen(text);
    p.drawText(QPointF(timeBox.left(), timeBox.top() + tm.ascent()), time_);
    p.setFont(bf);
    p.setPen(ZelvarColors::lcdDim());
    p.drawText(QPointF(barBox.left(), barBox.top() + bm.ascent()), barBeat_);

    FaceCache::paint(p, r, FaceKey{{kind, 1, size, FaceCache::themePart()}}, paintOverlay);
}

} // namespace zv
