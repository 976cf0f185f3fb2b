// The mixer slots: one compact strip per active instrument slot of the render callback.
#include <cstdio>

#include "state/EngineState.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

qreal mixerSlots(RoutingDraw& d, const RoutingContext& c, qreal x0, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    std::vector<int> active;
    if (f.callbackState)
        for (int i = 0; i < RoutingFacts::kSlots; ++i)
            if (f.slotStates[i].active) active.push_back(i);

    const QFont valFont = ZelvarFonts::themed(11, QFont::Bold);
    const qreal headerH = RoutingDraw::lineHeight(valFont);
    constexpr qreal stripH = 5 + 16 + 5;
    const qreal emptyH = 8 + RoutingDraw::lineHeight(ZelvarFonts::system(9)) + 8;
    const qreal listH = active.empty() ? emptyH : active.size() * stripH + (active.size() - 1) * 3;

    const qreal inner = w - 2 * kPad;
    qreal cy = y + kPad;
    d.label(x0 + kPad, cy + 1, "MIXER SLOTS");
    const int n = int(active.size());
    d.val(x0 + w - kPad, cy, QString::number(n) + "/16", n > 0 ? green() : QColor(Qt::white), 11, Qt::AlignRight);
    cy += headerH + 10;

    if (active.empty()) {
        const QRectF r(x0 + kPad, cy, inner, emptyH);
        d.roundRect(r, 4, raised());
        d.text(r.adjusted(8, 0, -8, 0), "No instruments loaded", ZelvarFonts::system(9), dim());
        return cy + emptyH + kPad;
    }

    const QFont slotFont = ZelvarFonts::themed(9, QFont::Black);
    const QFont abbrFont = ZelvarFonts::themed(9, QFont::ExtraBold);
    const QFont peakFont = ZelvarFonts::themed(8, QFont::Medium);
    const QFont gainFont = ZelvarFonts::themed(8, QFont::Bold);
    const QFont letterFont = ZelvarFonts::system(8, QFont::Black);
    for (int slot : active) {
        const RoutingSlot& s = f.slotStates[slot];
        const bool selected = f.selectedSlotIndex == slot;
        const QRectF r(x0 + kPad, cy, inner, stripH);
        d.roundRect(r, 4, selected ? alpha(accent(), 0.06) : raised(), selected ? alpha(accent(), 0.3) : faint());
        qreal x = r.left() + 8;
        d.text(QRectF(x, cy, 14, stripH), QString::number(slot), slotFont, selected ? accent() : dim(), Qt::AlignCenter);
        x += 14 + 6;
        d.text(QRectF(x, cy, 28, stripH), QString::fromStdString(EngineState::instrumentAbbreviation(s.instrument)),
               abbrFont, selected ? QColor(Qt::white) : white(0.6));
        x += 28 + 6;
        const qreal fixedRight = 6 + 30 + 6 + 30 + 6 + 16 + 6 + 16 + 6 + 12 + 8;
        const qreal meterW = std::max<qreal>(0, r.right() - fixedRight - x);
        const QColor level = s.peak > 0.9f ? red() : s.peak > 0.6f ? orange() : green();
        d.roundRect(QRectF(x, r.center().y() - 4, meterW, 8), 2, white(0.03));
        const qreal fill = meterW * std::clamp<qreal>(s.peak, 0, 1);
        if (fill > 0) d.roundRect(QRectF(x, r.center().y() - 4, fill, 8), 2, alpha(level, 0.5));
        x += meterW + 6;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.2f", double(s.peak));
        d.text(QRectF(x, cy, 30, stripH), buf, peakFont, s.peak > 0.9f ? red() : white(0.35),
               Qt::AlignRight | Qt::AlignVCenter);
        x += 30 + 6;
        d.text(QRectF(x, cy, 30, stripH), QString::fromStdString(routing::percentText(s.gain)), gainFont, white(0.4),
               Qt::AlignRight | Qt::AlignVCenter);
        x += 30 + 6;
        const QRectF m(x, r.center().y() - 8, 16, 16);
        d.roundRect(m, 2, s.muted ? alpha(red(), 0.15) : white(0.02));
        d.text(m, "M", letterFont, s.muted ? red() : dim(), Qt::AlignCenter);
        d.hit(m, "mute:" + QString::number(slot), s.muted ? "Unmute" : "Mute", [es, slot] { es->toggleInstrumentMute(slot); });
        x += 16 + 6;
        const QRectF so(x, r.center().y() - 8, 16, 16);
        d.roundRect(so, 2, s.solo ? alpha(yellow(), 0.15) : white(0.02));
        d.text(so, "S", letterFont, s.solo ? yellow() : dim(), Qt::AlignCenter);
        d.hit(so, "solo:" + QString::number(slot), s.solo ? "Unsolo" : "Solo", [es, slot] { es->toggleInstrumentSolo(slot); });
        x += 16 + 6;
        const QRectF t(x, r.center().y() - 6, 12, 12);
        d.symbol(t, "target", selected ? accent() : dim());
        d.hit(t, "select:" + QString::number(slot), "Select slot " + QString::number(slot),
              [es, slot] { es->selectInstrumentSlot(slot); });
        cy += stripH + 3;
    }
    return cy - 3 + kPad;
}

} // namespace zv::routingsections
