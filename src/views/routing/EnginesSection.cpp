// The device strip, the two engine cards, the subsystem rows and the dual-output warning.
#include <cmath>

#include "state/EngineState.h"
#include "state/RoutingOperations.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

void sectionBackground(RoutingDraw& d, qreal y, qreal w, qreal h) { d.fillRect(QRectF(0, y, w, h), surface()); }

qreal divider(RoutingDraw& d, qreal y, qreal w)
{
    d.hline(0, y, w, alpha(accent(), 0.15));
    return y + 1;
}

qreal deviceStrip(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    constexpr qreal h = 36;
    sectionBackground(d, y, w, h);
    const QFont labelFont = ZelvarFonts::themed(7, QFont::ExtraBold);
    const QFont valueFont = ZelvarFonts::themed(10, QFont::Bold);
    const std::pair<QString, QString> cells[] = {
        {"SAMPLE RATE", QString::number(f.sampleRate) + " Hz"},
        {"BUFFER", QString::number(f.bufferSize) + " frames"},
        {"LATENCY", QString::fromStdString(routing::latencyText(f.bufferSize, f.sampleRate))},
        {"FORMAT", "f32 stereo"},
        {"MASTER", QString::fromStdString(routing::percentText(f.masterGain))},
    };
    qreal x = 0;
    bool first = true;
    for (const auto& [label, value] : cells) {
        if (!first) {
            d.vline(x, y, h, faint());
            x += 1;
        }
        first = false;
        const qreal lw = RoutingDraw::textWidth(label, labelFont), vw = RoutingDraw::textWidth(value, valueFont) + 2;
        d.text(QRectF(x + 14, y, lw, h), label, labelFont, dim());
        d.text(QRectF(x + 14 + lw + 6, y, vw, h), value, valueFont, white(0.6));
        x += 14 + lw + 6 + vw + 14;
    }
    x += 8;
    const QFont presetFont = ZelvarFonts::themed(7, QFont::ExtraBold);
    for (int n : {0, 25, 50, 75, 100}) {
        const QRectF r(x, y + (h - 18) / 2, 22, 18);
        const bool selected = std::fabs(f.masterGain - float(n) / 100.0f) < 0.01f;
        d.roundRect(r, 2, selected ? accent() : white(0.03));
        d.text(r, QString::number(n), presetFont, selected ? QColor(Qt::white) : dim(), Qt::AlignCenter);
        // Through the operation, so the callback plays the gain the strip shows.
        d.hit(r, "preset:" + QString::number(n), "Set master gain to " + QString::number(n) + "%",
              [es = &c.es, n] { es->setMasterGain(float(n) / 100.0f); });
        x += 22 + 2;
    }
    return y + h;
}

namespace {

struct Card {
    QString name, subtitle;
    bool on;
    QColor color;
    std::vector<std::pair<QString, QString>> details;
    std::function<void()> onAction, offAction;
};

qreal engineCard(RoutingDraw& d, const Card& k, qreal x, qreal y, qreal w, bool measureOnly, qreal h)
{
    const QFont nameFont = ZelvarFonts::themed(13, QFont::Black);
    const QFont subFont = ZelvarFonts::system(9);
    const QFont keyFont = ZelvarFonts::system(8, QFont::Bold);
    const QFont valFont = ZelvarFonts::themed(9, QFont::Medium);
    const qreal stackH = RoutingDraw::lineHeight(nameFont) + 1 + RoutingDraw::lineHeight(subFont);
    const qreal topH = std::max(stackH, d.toggleSize("OFF").height());
    const qreal height = 12 + topH + 8 + RoutingDraw::lineHeight(valFont) + 12;
    if (measureOnly) return height;
    const QRectF card(x, y, w, h);
    d.roundRect(card, 6, raised(), k.on ? alpha(k.color, 0.3) : faint());
    const qreal top = y + 12, mid = top + topH / 2;
    d.dot(QPointF(x + 12 + 5, mid), k.on, k.color, 10);
    const qreal tx = x + 12 + 10 + 8;
    const qreal stackTop = mid - stackH / 2;
    d.text(QRectF(tx, stackTop, w - 140, RoutingDraw::lineHeight(nameFont)), k.name, nameFont,
           k.on ? QColor(Qt::white) : dim());
    d.text(QRectF(tx, stackTop + RoutingDraw::lineHeight(nameFont) + 1, w - 140, RoutingDraw::lineHeight(subFont)),
           k.subtitle, subFont, white(0.2));
    const QSizeF onSz = d.toggleSize("ON"), offSz = d.toggleSize("OFF");
    const qreal offX = x + w - 12 - offSz.width(), onX = offX - 2 - onSz.width();
    d.toggle(onX, mid - onSz.height() / 2, "ON", k.on, k.color, "Start " + k.name + " engine", "engine-on:" + k.name,
             k.onAction);
    d.toggle(offX, mid - offSz.height() / 2, "OFF", !k.on, gray(), "Stop " + k.name + " engine",
             "engine-off:" + k.name, k.offAction);
    qreal dx = x + 12;
    const qreal dy = top + topH + 8;
    for (const auto& [key, value] : k.details) {
        const qreal kw = RoutingDraw::textWidth(key, keyFont), vw = RoutingDraw::textWidth(value, valFont) + 2;
        const qreal lh = RoutingDraw::lineHeight(valFont);
        d.text(QRectF(dx, dy, kw, lh), key, keyFont, dim());
        d.text(QRectF(dx + kw + 4, dy, std::min(vw, x + w - 12 - dx - kw - 4), lh), value, valFont, white(0.4));
        dx += kw + 4 + vw + 12;
    }
    return height;
}

qreal subsystem(RoutingDraw& d, const QString& name, bool on, const QColor& color, const QString& detail,
                std::function<void()> action, qreal x, qreal y, qreal w)
{
    const QFont nameFont = ZelvarFonts::system(10, QFont::Bold);
    const QFont detailFont = ZelvarFonts::themed(8);
    const QString step = on ? "OFF" : "ON";
    const qreal rowH = std::max(RoutingDraw::lineHeight(nameFont), action ? d.toggleSize(step).height() : 0.0);
    const qreal h = 8 + rowH + 8;
    d.roundRect(QRectF(x, y, w, h), 5, raised());
    const qreal mid = y + h / 2;
    d.dot(QPointF(x + 8 + 3, mid), on, color, 6);
    const qreal nw = RoutingDraw::textWidth(name, nameFont) + 1;
    d.text(QRectF(x + 8 + 6 + 6, y, nw, h), name, nameFont, on ? white(0.7) : dim());
    d.text(QRectF(x + 8 + 12 + nw + 6, y, std::max<qreal>(0, w - nw - 90), h), detail, detailFont, white(0.15));
    if (action) {
        const QSizeF sz = d.toggleSize(step);
        d.toggle(x + w - 8 - sz.width(), mid - sz.height() / 2, step, !on, on ? gray() : color, QString(),
                 "subsystem:" + name, std::move(action));
    }
    return h;
}

} // namespace

qreal engines(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    const Card cards[2] = {
        {"MONO", "Standalone synth output", f.forthEngineRunning, orange(),
         {{"route", "Own AudioUnit → speakers"}, {"bypass", "No mixer, no master gain"}},
         [es] { es->activateRiroDurev(); }, [es] { routingops::forthStop(*es); }},
        {"STEREO DAW", "Full signal chain", f.audioEngineActive, cyan(),
         {{"route", "Callback → slots → master → out"},
          {"gain", QString::fromStdString(routing::percentText(f.masterGain))}},
         [es] { (void)es->startWithForthAudio(); }, [es] { es->stopDawEngine(); }},
    };
    // The section's height first, so its background lies under everything drawn.
    const qreal cardW = (w - 2 * kPad - 8) / 2;
    const qreal cardH = engineCard(d, cards[0], 0, 0, cardW, true, 0);
    const QFont nameFont = ZelvarFonts::system(10, QFont::Bold);
    const qreal subH = 16 + std::max(RoutingDraw::lineHeight(nameFont), d.toggleSize("OFF").height());
    const bool both = f.forthEngineRunning && f.audioEngineActive;
    const qreal warnH = 16 + d.btnSize("Stop Mono").height();
    const qreal labelH = RoutingDraw::lineHeight(ZelvarFonts::themed(9, QFont::ExtraBold, 1.5));
    const qreal h = kPad + labelH + 10 + cardH + 10 + subH + (both ? 10 + warnH : 0) + kPad;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    d.label(kPad, cy, "ENGINES");
    cy += labelH + 10;
    engineCard(d, cards[0], kPad, cy, cardW, false, cardH);
    engineCard(d, cards[1], kPad + cardW + 8, cy, cardW, false, cardH);
    cy += cardH + 10;
    const qreal subW = (w - 2 * kPad - 6) / 2;
    subsystem(d, "Graph Walk", f.graphWalk, green(), "source fill • interp • curves", {}, kPad, cy, subW);
    subsystem(d, "Metronome", f.metronomeEnabled, yellow(), "key: K",
              [es] { es->metronomeEnabled = !es->metronomeEnabled.get(); }, kPad + subW + 6, cy, subW);
    cy += subH;
    if (both) {
        cy += 10;
        const QRectF r(kPad, cy, w - 2 * kPad, warnH);
        d.roundRect(r, 5, alpha(orange(), 0.05), alpha(orange(), 0.15));
        const qreal mid = r.center().y();
        d.symbol(QRectF(r.left() + 8, mid - 6.5, 13, 13), "exclamationmark.triangle.fill", orange());
        const QFont titleFont = ZelvarFonts::themed(9, QFont::ExtraBold);
        const qreal tw = RoutingDraw::textWidth("DUAL OUTPUT", titleFont) + 1;
        d.text(QRectF(r.left() + 29, r.top(), tw, warnH), "DUAL OUTPUT", titleFont, orange());
        d.text(QRectF(r.left() + 29 + tw + 8, r.top(), 200, warnH), "May double audio", ZelvarFonts::system(9),
               alpha(orange(), 0.6));
        const QSizeF bs = d.btnSize("Stop Mono");
        d.btn(r.right() - 8 - bs.width(), mid - bs.height() / 2, "Stop Mono", orange(), QString(), "warning:Stop Mono",
              [es] { routingops::forthStop(*es); });
    }
    return y + h;
}

} // namespace zv::routingsections
