// The signal flow: five stages joined by arrows, the clicked stage's explanation and four
// path statistics.
#include "state/EngineState.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

namespace {

const QString kSpeakers = QString(QChar(0x266B));

bool stageLive(const QString& key, const RoutingFacts& f)
{
    if (key == "A") return f.forthEngineRunning;
    if (key == "B") return f.hasActiveSlots();
    if (key == "C") return f.graphWalk;
    if (key == "D") return f.callbackState && f.dspHost;
    if (key == kSpeakers) return f.audioEngineActive || f.forthEngineRunning;
    return false;
}

} // namespace

FlowNodeDetail flowNodeDetail(const QString& key, const RoutingFacts& f)
{
    const bool live = stageLive(key, f);
    if (key == "A")
        return {"MONO ENGINE", "Standalone AudioUnit for RiroDurev. Separate output path, bypasses mixer/master gain.",
                live ? "RUNNING — RiroDurev active" : "OFF — No mono synth loaded. Activate RiroDurev to start.",
                orange()};
    if (key == "B") {
        const int n = f.activeSlotCount();
        return {"INSTRUMENT SLOTS",
                "Factory instruments mixed to stereo. Each slot has gain, pan, mute, solo, and send controls.",
                live ? QString::number(n) + " slot" + (n == 1 ? "" : "s") + " active — routed through master gain"
                     : "OFF — No instruments in factory slots. Select an instrument to load one.",
                cyan()};
    }
    if (key == "C")
        return {"GRAPH WALK",
                "Forth dylib that processes every audio sample: source fill, interpolation, bend/drive/spectral curves.",
                live ? "ACTIVE — Processing audio sources" : "OFF — No audio files loaded or playback stopped.", green()};
    if (key == "D")
        return {"DSP HOST",
                "Factory dispatch via RUZErurevovar BLR. ARM64 binaries L1-resident, zero param memory traffic.",
                live ? "ACTIVE — DSPHost allocated, processing instrument slots"
                     : "OFF — No instruments loaded yet. Load an instrument to initialize.",
                purple()};
    if (key == kSpeakers)
        return {"SPEAKERS", "Final audio output to the selected device via CoreAudio.",
                live ? "ACTIVE — Audio reaching output" : "OFF — No engine running. Start stereo DAW engine.",
                QColor(Qt::white)};
    return {QString(), QString(), QString(), QColor(Qt::white)};
}

qreal signalFlow(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    RoutingViewState* vs = &c.vs;
    const QFont keyFont = ZelvarFonts::themed(14, QFont::Black);
    const QFont nodeLabelFont = ZelvarFonts::system(7, QFont::Bold);
    const QFont statFont = ZelvarFonts::themed(9, QFont::Black);
    const QFont statValFont = ZelvarFonts::themed(9, QFont::Medium);
    const QFont infoTitle = ZelvarFonts::themed(10, QFont::ExtraBold);
    const QFont infoDesc = ZelvarFonts::system(9);
    const QFont infoStatus = ZelvarFonts::themed(8, QFont::Bold);

    const qreal labelH = RoutingDraw::lineHeight(ZelvarFonts::themed(9, QFont::ExtraBold, 1.5));
    const qreal nodeH = 8 + RoutingDraw::lineHeight(keyFont) + 3 + RoutingDraw::lineHeight(nodeLabelFont) + 8;
    const qreal infoH = 10 + RoutingDraw::lineHeight(infoTitle) + 2 + RoutingDraw::lineHeight(infoDesc) + 2 +
                        RoutingDraw::lineHeight(infoStatus) + 10;
    const qreal statH = 4 + RoutingDraw::lineHeight(statFont) + 4;
    const bool open = vs->selectedFlowNode.has_value();
    const qreal h = kPad + labelH + 10 + nodeH + (open ? 10 + infoH : 0) + 10 + statH + kPad;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    d.label(kPad, cy, "SIGNAL FLOW");
    cy += labelH + 10;

    struct Stage {
        QString key, label;
        QColor color;
    };
    const Stage stages[5] = {{"A", "Mono → Out", orange()},
                             {"B", "Slots → Mix", cyan()},
                             {"C", "Graph Walk", green()},
                             {"D", "DSP Host", purple()},
                             {kSpeakers, "Speakers", QColor(Qt::white)}};
    const std::pair<bool, QColor> arrows[4] = {{f.forthEngineRunning, orange()},
                                               {f.hasActiveSlots() || f.graphWalk, cyan()},
                                               {f.graphWalk, green()},
                                               {f.audioEngineActive, cyan()}};
    constexpr qreal arrowW = 2 + 9 + 2;
    const qreal nodeW = (w - 2 * kPad - 4 * arrowW) / 5;
    qreal x = kPad;
    for (int i = 0; i < 5; ++i) {
        const Stage& s = stages[i];
        const bool live = stageLive(s.key, f);
        const bool selected = vs->selectedFlowNode == s.key;
        const QRectF r(x, cy, nodeW, nodeH);
        d.roundRect(r, 5, live ? alpha(s.color, 0.08) : white(0.02),
                    selected ? alpha(s.color, 0.6) : live ? alpha(s.color, 0.25) : white(0.06), selected ? 2 : 1);
        d.text(QRectF(x, cy + 8, nodeW, RoutingDraw::lineHeight(keyFont)), s.key, keyFont,
               live ? s.color : white(0.25), Qt::AlignCenter);
        d.text(QRectF(x, cy + 8 + RoutingDraw::lineHeight(keyFont) + 3, nodeW, RoutingDraw::lineHeight(nodeLabelFont)),
               s.label, nodeLabelFont, white(live ? 0.5 : 0.2), Qt::AlignCenter);
        d.hit(r, "flow:" + s.key, "Click for " + s.label + " details", [vs, key = s.key] {
            if (vs->selectedFlowNode == key) vs->selectedFlowNode.reset();
            else vs->selectedFlowNode = key;
        });
        x += nodeW;
        if (i < 4) {
            const auto& [on, color] = arrows[i];
            d.symbol(QRectF(x + 2, cy + nodeH / 2 - 4.5, 9, 9), "chevron.right", on ? alpha(color, 0.5) : white(0.06),
                     QFont::Bold);
            x += arrowW;
        }
    }
    cy += nodeH;

    if (open) {
        cy += 10;
        const FlowNodeDetail info = flowNodeDetail(*vs->selectedFlowNode, f);
        const QRectF box(kPad, cy, w - 2 * kPad, infoH);
        d.roundRect(box, 5, alpha(info.color, 0.04), alpha(info.color, 0.15));
        d.roundRect(QRectF(box.left() + 10, box.top() + 10, 3, infoH - 20), 2, info.color);
        const qreal tx = box.left() + 10 + 3 + 8, tw = box.width() - 10 - 3 - 8 - 30;
        qreal ty = box.top() + 10;
        d.text(QRectF(tx, ty, tw, RoutingDraw::lineHeight(infoTitle)), info.title, infoTitle, info.color);
        ty += RoutingDraw::lineHeight(infoTitle) + 2;
        d.text(QRectF(tx, ty, tw, RoutingDraw::lineHeight(infoDesc)), info.description, infoDesc, white(0.5));
        ty += RoutingDraw::lineHeight(infoDesc) + 2;
        d.text(QRectF(tx, ty, tw, RoutingDraw::lineHeight(infoStatus)), info.status, infoStatus, white(0.35));
        const QRectF close(box.right() - 10 - 12, box.center().y() - 6, 12, 12);
        d.symbol(close.adjusted(2, 2, -2, -2), "xmark", dim(), QFont::Bold);
        d.hit(close, "flow:close", "Close", [vs] { vs->selectedFlowNode.reset(); });
        cy += infoH;
    }

    cy += 10;
    const QString instrumentName = f.forthInstrument == ForthInstrument::none
                                       ? QStringLiteral("—")
                                       : QString::fromUtf8(forthinstrument::caseName(f.forthInstrument));
    struct Stat {
        QString key;
        bool live;
        QColor color;
        QString value;
    };
    const Stat stats[4] = {
        {"A", f.forthEngineRunning, orange(), instrumentName},
        {"B", f.hasActiveSlots(), cyan(), QString::number(f.activeSlotCount()) + "/16"},
        {"C", f.graphWalk, green(), f.graphWalk ? "active" : "idle"},
        {"D", f.callbackState && f.dspHost, purple(), QString::fromStdString(routing::binarySizeLabel(f))},
    };
    const qreal statW = (w - 2 * kPad - 3 * 4) / 4;
    x = kPad;
    for (const Stat& s : stats) {
        const QRectF r(x, cy, statW, statH);
        d.roundRect(r, 3, s.live ? alpha(s.color, 0.04) : QColor(Qt::transparent));
        const qreal kw = RoutingDraw::textWidth(s.key, statFont) + 1;
        const qreal vw = std::min(RoutingDraw::textWidth(s.value, statValFont) + 2, statW - kw - 8);
        const qreal left = r.center().x() - (kw + 4 + vw) / 2;
        d.text(QRectF(left, cy, kw, statH), s.key, statFont, s.live ? s.color : white(0.1));
        d.text(QRectF(left + kw + 4, cy, vw, statH), s.value, statValFont, white(s.live ? 0.5 : 0.1));
        x += statW + 4;
    }
    return y + h;
}

} // namespace zv::routingsections
