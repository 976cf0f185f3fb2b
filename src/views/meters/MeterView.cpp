#include "views/meters/MeterView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "views/meters/MeterScale.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kInset = 12, kSpacing = 12, kLabelWidth = 10, kLabelGap = 2, kTrackHeight = 10;
constexpr qreal kReadoutWidth = 38;

QFont titleFont() { return ZelvarFonts::themed(9, QFont::DemiBold, 1.5); }
QFont labelFont() { return ZelvarFonts::themed(8, QFont::Medium); }
QFont readoutFont() { return ZelvarFonts::themed(9, QFont::Medium); }

QColor peakIndicatorColor(float peak)
{
    return meterscale::isHot(peak) ? ZelvarColors::meterRed() : QColor::fromRgbF(1, 1, 1, 0.9f);
}

// The ramp from green to red, compressed into whatever frame it fills.
void paintGradientBar(QPainter& p, const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, ZelvarColors::meterGreenLow());
    g.setColorAt(0.3, ZelvarColors::meterGreen());
    g.setColorAt(0.55, ZelvarColors::meterGreen());
    g.setColorAt(0.7, ZelvarColors::meterYellow());
    g.setColorAt(0.85, ZelvarColors::meterOrange());
    g.setColorAt(0.95, ZelvarColors::meterRed());
    QPainterPath clip;
    clip.addRoundedRect(r, 1.5, 1.5);
    p.fillPath(clip, g);
}

void paintChannel(QPainter& p, const QRectF& track, float peak, float rms, const QString& label)
{
    p.setFont(labelFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(track.left() - kLabelGap - kLabelWidth, track.top() - 5, kLabelWidth, track.height() + 10),
               Qt::AlignCenter, label);

    // The slot.
    QPainterPath slot;
    slot.addRoundedRect(track, 2, 2);
    p.fillPath(slot, ZelvarColors::bgInset());
    p.setPen(QPen(black(0.3), 0.5));
    p.drawPath(slot);
    ZelvarEffects::slotInset(p, track, 2);

    const qreal w = track.width();
    const qreal rmsW = meterscale::barWidth(rms, w);
    if (rmsW > 0) paintGradientBar(p, QRectF(track.left() + 1, track.top(), std::min(rmsW, w - 1), track.height()));

    const qreal peakX = meterscale::barWidth(peak, w);
    if (peakX > 2) {
        const QColor c = peakIndicatorColor(peak);
        const QRectF marker(track.left() + peakX - 1, track.top(), 2, track.height());
        // The glow: the marker's colour at half opacity, two points around it.
        QColor glow = c;
        glow.setAlphaF(c.alphaF() * 0.5f * 0.35f);
        for (qreal spread = 2; spread > 0; spread -= 1)
            p.fillRect(marker.adjusted(-spread, 0, spread, 0), glow);
        p.fillRect(marker, c);
    }
}

} // namespace

MeterView::MeterView(EngineState& state, QWidget* parent) : StateView<MeterLevels>(state, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize MeterView::sizeHint() const { return QSize(400, int(kHeight)); }

MeterLevels MeterView::read(const EngineState& s) const
{
    return {s.leftPeak.get(), s.rightPeak.get(), s.leftRMS.get(), s.rightRMS.get()};
}

MeterView::Layout MeterView::layout() const
{
    const QRectF r = rect();
    const QFontMetricsF fm(titleFont());
    const qreal titleW = fm.horizontalAdvance(QStringLiteral("OUT")) + 1.5 * 3;
    Layout l;
    l.title = QRectF(r.left() + kInset, r.top(), titleW, r.height());
    l.readouts = QRectF(r.right() - kInset - kReadoutWidth, r.top(), kReadoutWidth, r.height());
    const qreal left = l.title.right() + kSpacing;
    const qreal channelsW = std::max<qreal>(0, l.readouts.left() - kSpacing - left - kSpacing);
    const qreal channelW = channelsW / 2;
    const qreal trackTop = r.center().y() - kTrackHeight / 2;
    const qreal trackOffset = kLabelWidth + kLabelGap;
    l.leftTrack = QRectF(left + trackOffset, trackTop, std::max<qreal>(0, channelW - trackOffset), kTrackHeight);
    l.rightTrack = QRectF(left + channelW + kSpacing + trackOffset, trackTop,
                          std::max<qreal>(0, channelW - trackOffset), kTrackHeight);
    return l;
}

void MeterView::paintEvent(QPaintEvent*)
{
    const MeterLevels& v = snapshot();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, ZelvarColors::bgSurface());
    bg.setColorAt(1, ZelvarColors::bgPanel());
    p.fillRect(r, bg);
    ZelvarEffects::shineTop(p, r, 0.03, 0);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), ZelvarColors::metalDark());
    ZelvarEffects::copperGlowLine(p, r, 0.06, 0);

    const Layout l = layout();
    p.setFont(titleFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OUT"));

    paintChannel(p, l.leftTrack, v.leftPeak, v.leftRMS, QStringLiteral("L"));
    paintChannel(p, l.rightTrack, v.rightPeak, v.rightRMS, QStringLiteral("R"));

    p.setFont(readoutFont());
    const QFontMetricsF fm(readoutFont());
    const qreal lineH = fm.height();
    const qreal top = l.readouts.center().y() - lineH;
    const float peaks[2] = {v.leftPeak, v.rightPeak};
    for (int i = 0; i < 2; ++i) {
        p.setPen(meterscale::isHot(peaks[i]) ? ZelvarColors::meterRed() : ZelvarColors::textSecondary());
        p.drawText(QRectF(l.readouts.left(), top + i * lineH, l.readouts.width(), lineH),
                   Qt::AlignRight | Qt::AlignVCenter, meterscale::readoutText(peaks[i]));
    }
}

} // namespace zv
