// The DSP host: attached or not, and (expanded) its code page, slot use and the size of each slot.
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

qreal factorySlots(RoutingDraw& d, const RoutingContext& c, qreal x0, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    RoutingViewState* vs = &c.vs;
    const bool active = f.callbackState && f.dspHost;
    const QFont stateFont = ZelvarFonts::themed(9, QFont::ExtraBold);
    const qreal inner = w - 2 * kPad;
    qreal cy = y + kPad;

    const qreal headerH = std::max(d.pillSize("ARM64").height(), RoutingDraw::lineHeight(stateFont));
    const QRectF header(x0 + kPad, cy, inner, headerH);
    const QRectF cap = d.label(header.left(), cy + (headerH - 13) / 2, "DSP Host");
    const QRectF pill = d.pill(cap.right() + 8, cy, "ARM64", purple(), active);
    d.circle(QPointF(pill.right() + 8 + 3.5, header.center().y()), 7, active ? purple() : white(0.06));
    const QString state = active ? "ACTIVE" : "STANDBY";
    d.text(QRectF(pill.right() + 8 + 7 + 8, cy, RoutingDraw::textWidth(state, stateFont) + 2, headerH), state,
           stateFont, active ? purple() : dim());
    d.symbol(QRectF(header.right() - 12, header.center().y() - 6, 12, 12),
             vs->vcpuExpanded ? "chevron.up" : "chevron.down", dim(), QFont::Bold);
    d.hit(header, "vcpu:header", vs->vcpuExpanded ? "Hide DSP host detail" : "Show DSP host detail",
          [vs] { vs->vcpuExpanded = !vs->vcpuExpanded; });
    cy += headerH;
    if (!vs->vcpuExpanded) return cy + kPad;

    cy += 10;
    const QFont tileLabel = ZelvarFonts::themed(6, QFont::ExtraBold);
    const QFont tileValue = ZelvarFonts::themed(9, QFont::Bold);
    const std::pair<QString, QString> tiles[6] = {
        {"VM", active && f.dspPage ? "YES" : "NO"},
        {"CPU", active && f.dspPage ? "YES" : "NO"},
        {"BIN", QString::fromStdString(routing::binarySizeLabel(f))},
        {"SLOTS", QString::number(f.dspActiveSlotCount()) + "/16"},
        {"PARAMS", "S0-S9"},
        {"STATE", "D16-31"},
    };
    const qreal tileW = (inner - 5 * 3) / 6;
    const qreal tileH = 3 + RoutingDraw::lineHeight(tileLabel) + RoutingDraw::lineHeight(tileValue) + 3;
    qreal x = x0 + kPad;
    for (const auto& [label, value] : tiles) {
        const QRectF r(x, cy, tileW, tileH);
        d.roundRect(r, 2, alpha(purple(), 0.03));
        d.text(QRectF(x, cy + 3, tileW, RoutingDraw::lineHeight(tileLabel)), label, tileLabel, dim(), Qt::AlignCenter);
        d.text(QRectF(x, cy + 3 + RoutingDraw::lineHeight(tileLabel), tileW, RoutingDraw::lineHeight(tileValue)), value,
               tileValue, white(0.5), Qt::AlignCenter);
        x += tileW + 3;
    }
    cy += tileH + 8;

    const QFont sizeFont = ZelvarFonts::themed(7, QFont::Bold);
    const QFont indexFont = ZelvarFonts::themed(6);
    const qreal cellW = (inner - 15 * 2) / 16;
    x = x0 + kPad;
    for (int i = 0; i < RoutingFacts::kSlots; ++i) {
        const int64_t s = f.dspHost ? f.dspSlotSizes[i] : 0;
        const QRectF r(x, cy, cellW, 20);
        d.roundRect(r, 2, s >= 1 ? alpha(purple(), 0.08) : white(0.01));
        d.text(QRectF(x, cy + 1, cellW, 10), s > 0 ? QString::number(s) : QStringLiteral("—"), sizeFont,
               s > 0 ? purple() : white(0.08), Qt::AlignCenter);
        d.text(QRectF(x, cy + 11, cellW, 8), QString::number(i), indexFont, white(0.1), Qt::AlignCenter);
        d.hit(r, "dsp-slot:" + QString::number(i), QString(), {}, false);
        x += cellW + 2;
    }
    cy += 20 + 8;
    const QFont foot = ZelvarFonts::themed(8);
    d.text(QRectF(x0 + kPad, cy, inner, RoutingDraw::lineHeight(foot)),
           "L1-resident 36–696B • Zero param memory traffic • BLR dispatch", foot, white(0.1));
    cy += RoutingDraw::lineHeight(foot);
    return cy + kPad;
}

} // namespace zv::routingsections
