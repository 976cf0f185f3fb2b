#include "views/routing/AudioPipelineReadout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <cstdio>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QString format(const char* fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return QString::fromUtf8(buf);
}

QColor faded(QColor c, qreal a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

constexpr qreal kPadX = 8, kPadY = 5, kRowGap = 2;

} // namespace

AudioPipelineReadout::AudioPipelineReadout(EngineState& engine, QWidget* parent)
    : StateView<ReadoutSnapshot>(engine, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize AudioPipelineReadout::sizeHint() const
{
    const QFontMetricsF fm(ZelvarFonts::themed(7, QFont::Medium));
    const qreal line = std::max<qreal>(std::ceil(fm.height()), 10);
    return {int(std::ceil(2 * kPadX + fm.horizontalAdvance("MIDI → DSP(POLY) + DSP(FACT) → Mix → Out") + 40)),
            int(std::ceil(2 * kPadY + 3 * line + 2 * kRowGap))};
}

QString AudioPipelineReadout::rateText(uint32_t sampleRate, uint32_t bufferSize)
{
    return QString::number(sampleRate / 1000) + "k/" + QString::number(bufferSize);
}

QString AudioPipelineReadout::peakDbString(float left, float right)
{
    const float peak = std::max(left, right);
    if (!(peak >= 0.0001f)) return QStringLiteral("-inf");
    return format("%.0fdB", double(20.0f * std::log10(peak)));
}

QString AudioPipelineReadout::signalChainText(const ReadoutSnapshot& s)
{
    const bool poly = s.mode == InstrumentMode::Case::synth;
    if (s.factoryActive && poly) return QStringLiteral("MIDI → DSP(POLY) + DSP(FACT) → Mix → Out");
    if (s.factoryActive) return QStringLiteral("MIDI → DSPHost → Factory → Ring → Out");
    if (poly) return QStringLiteral("MIDI → DSPHost → RiroDurev(4v) → Master → Out");
    switch (s.forthInstrument) {
    case ForthInstrument::sculptor: return QStringLiteral("MIDI → Mono → Sculptor(7stg) → Master → Out");
    case ForthInstrument::none: return QStringLiteral("No active instrument");
    case ForthInstrument::drums: return QStringLiteral("MIDI → DSPHost → Drums(3v) → Master → Out");
    case ForthInstrument::arp: return QStringLiteral("MIDI → DSPHost → Arp → Master → Out");
    default:
        return "MIDI → DSPHost → " + QString::fromStdString(EngineState::instrumentShortName(s.forthInstrument)) +
               " → Master → Out";
    }
}

QString AudioPipelineReadout::callbackText(float ms) { return format("cb: %.1fµs", double(ms) * 1000.0); }

QColor AudioPipelineReadout::cpuColor(float percent)
{
    if (percent > 80) return ZelvarColors::meterRed();
    if (percent > 50) return ZelvarColors::meterYellow();
    return ZelvarColors::textSecondary();
}

QColor AudioPipelineReadout::meterColor(float peak)
{
    if (peak > 0.9f) return ZelvarColors::meterRed();
    if (peak > 0.6f) return ZelvarColors::meterYellow();
    return ZelvarColors::meterGreen();
}

qreal AudioPipelineReadout::meterHeight(float peak)
{
    if (!(peak > 0)) return 0;
    return std::min(peak, 1.0f) * 10.0;
}

QColor AudioPipelineReadout::statusDotColor(const ReadoutSnapshot& s)
{
    if (s.midiActivityFlash) return ZelvarColors::midiFlash();
    const bool active = s.mode == InstrumentMode::Case::synth || s.forthInstrument != ForthInstrument::none;
    return active ? ZelvarColors::playGreen() : ZelvarColors::textDisabled();
}

ReadoutSnapshot AudioPipelineReadout::read(const EngineState& es) const
{
    ReadoutSnapshot s;
    s.midiActivityFlash = es.midiActivityFlash;
    s.mode = es.instrumentMode.kind;
    s.forthInstrument = es.forthInstrument;
    s.audioEngineLabel = es.audioEngineLabel();
    s.audioPath = es.audioPath();
    s.sampleRate = es.currentSampleRate;
    s.bufferSize = es.currentBufferSize;
    s.cpuUsagePercent = es.cpuUsagePercent;
    s.leftPeak = es.leftPeak;
    s.rightPeak = es.rightPeak;
    s.callbackDurationMs = es.callbackDurationMs;
    s.factoryActive = es.factoryActive;
    s.channelCount = es.instrumentChannels.get().size();
    s.xrunCount = es.xrunCount;
    return s;
}

void AudioPipelineReadout::apply(const ReadoutSnapshot&, const ReadoutSnapshot&) { update(); }

void AudioPipelineReadout::paintEvent(QPaintEvent*)
{
    const ReadoutSnapshot& s = snapshot();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(faded(ZelvarColors::metalDark(), 0.4), 0.5));
    p.setBrush(faded(ZelvarColors::bgInset(), 0.85));
    p.drawRoundedRect(card, 5, 5);

    const QFont bold = ZelvarFonts::themed(7, QFont::Bold);
    const QFont medium = ZelvarFonts::themed(7, QFont::Medium);
    const QFontMetricsF fm(medium);
    const qreal line = std::max<qreal>(std::ceil(fm.height()), 10);
    auto text = [&](qreal& x, qreal y, const QString& t, const QFont& f, const QColor& c, qreal spacing) {
        p.setFont(f);
        p.setPen(c);
        const qreal w = QFontMetricsF(f).horizontalAdvance(t);
        p.drawText(QRectF(x, y, w + 1, line), Qt::AlignLeft | Qt::AlignVCenter, t);
        x += w + spacing;
    };

    // Status row.
    qreal x = kPadX, y = kPadY;
    p.setPen(Qt::NoPen);
    p.setBrush(statusDotColor(s));
    p.drawEllipse(QPointF(x + 2.5, y + line / 2), 2.5, 2.5);
    x += 5 + 5;
    text(x, y, QString::fromStdString(s.audioEngineLabel), bold, ZelvarColors::pathColor(s.audioPath), 5);
    text(x, y, rateText(s.sampleRate, s.bufferSize), medium, ZelvarColors::textSecondary(), 5);
    text(x, y, format("%.1f%%", double(s.cpuUsagePercent)), medium, cpuColor(s.cpuUsagePercent), 5);
    for (float peak : {s.leftPeak, s.rightPeak}) {
        const QRectF track(x, y + (line - 10) / 2, 3, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::bgInset());
        p.drawRoundedRect(track, 1, 1);
        const qreal h = meterHeight(peak);
        if (h > 0) {
            p.setBrush(meterColor(peak));
            p.drawRoundedRect(QRectF(track.left(), track.bottom() - h, 3, h), 1, 1);
        }
        x += 3 + 1;
    }
    x += 4;
    text(x, y, peakDbString(s.leftPeak, s.rightPeak), medium, ZelvarColors::textSecondary(), 5);

    // Signal chain row, cut at the card's edge.
    y += line + kRowGap;
    p.setFont(medium);
    p.setPen(faded(ZelvarColors::textPrimary(), 0.8));
    p.drawText(QRectF(kPadX, y, width() - 2 * kPadX, line), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(signalChainText(s), Qt::ElideRight, width() - 2 * kPadX));

    // Diagnostics row.
    y += line + kRowGap;
    x = kPadX;
    text(x, y, callbackText(s.callbackDurationMs), medium, ZelvarColors::textDisabled(), 8);
    text(x, y, "slots: " + QString::number(s.channelCount), medium, ZelvarColors::textDisabled(), 8);
    text(x, y, QStringLiteral("factory: ") + (s.factoryActive ? "on" : "off"), medium,
         s.factoryActive ? ZelvarColors::midiGreen() : ZelvarColors::textDisabled(), 8);
    text(x, y, "xr: " + QString::number(s.xrunCount), medium,
         s.xrunCount != 0 ? ZelvarColors::meterRed() : ZelvarColors::textDisabled(), 8);
}

} // namespace zv
