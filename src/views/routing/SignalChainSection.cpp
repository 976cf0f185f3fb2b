// The signal chain of the current instrument, link by link, with the first broken link and its fix.
#include "state/EngineState.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

qreal signalChain(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    const auto chain = routing::activeChainLinks(f);
    const auto name = routing::activeInstrumentName(f);
    const bool allPass = routing::chainAllPass(f);
    const ChainLink* broken = chain ? routing::firstBrokenLink(*chain) : nullptr;

    const QFont idxFont = ZelvarFonts::themed(8, QFont::Black);
    const QFont nameFont = ZelvarFonts::themed(9, QFont::ExtraBold);
    const QFont detailFont = ZelvarFonts::themed(8, QFont::Medium);
    const QFont endFont = ZelvarFonts::themed(9, QFont::ExtraBold, 1);
    const qreal headerH = std::max(RoutingDraw::lineHeight(ZelvarFonts::themed(9, QFont::ExtraBold, 1.5)),
                                   d.pillSize("NO INSTRUMENT").height());
    const qreal btnH = d.btnSize("Set 100%").height();
    const qreal rowH = 4 + std::max(RoutingDraw::lineHeight(nameFont), btnH) + 4;
    const qreal endH = 6 + std::max(RoutingDraw::lineHeight(endFont), btnH) + 6;
    const qreal placeholderH = 8 + RoutingDraw::lineHeight(ZelvarFonts::system(9)) + 8;
    const qreal bodyH = chain ? chain->size() * rowH + (chain->size() - 1) * 2 + 10 + endH : placeholderH;
    const qreal h = kPad + headerH + 10 + bodyH + kPad;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    d.label(kPad, cy + 2, "SIGNAL CHAIN");
    if (name) {
        const QString n = QString::fromStdString(*name);
        d.pill(w - kPad - d.pillSize(n).width(), cy, n, allPass ? green() : red(), true);
    } else {
        d.pill(w - kPad - d.pillSize("NO INSTRUMENT").width(), cy, "NO INSTRUMENT", gray(), false);
    }
    cy += headerH + 10;
    const qreal inner = w - 2 * kPad;

    if (!chain) {
        const QRectF r(kPad, cy, inner, placeholderH);
        d.roundRect(r, 4, raised());
        d.text(r.adjusted(8, 0, -8, 0), "Select an instrument above to see its signal chain", ZelvarFonts::system(9),
               dim());
        return y + h;
    }

    int index = 1;
    for (const ChainLink& l : *chain) {
        const QRectF r(kPad, cy, inner, rowH);
        const QColor mark = l.pass ? green() : red();
        d.roundRect(r, 3, l.pass ? alpha(green(), 0.02) : alpha(red(), 0.03));
        qreal x = r.left() + 8;
        d.text(QRectF(x, cy, 12, rowH), QString::number(index), idxFont, mark);
        x += 12 + 8;
        d.symbol(QRectF(x, r.center().y() - 6, 12, 12), l.pass ? "checkmark.circle.fill" : "xmark.circle.fill", mark);
        x += 12 + 8;
        const QString linkName = QString::fromStdString(l.name);
        d.text(QRectF(x, cy, 80, rowH), linkName, nameFont, l.pass ? white(0.7) : red());
        x += 80 + 8;
        qreal right = r.right() - 8;
        if (l.fix) {
            const QString label = QString::fromStdString(l.fix->label);
            const QSizeF bs = d.btnSize(label);
            right -= bs.width();
            d.btn(right, r.center().y() - bs.height() / 2, label, red(), QString(), "fix:" + linkName,
                  [es, fix = *l.fix] { applyRoutingFix(*es, fix); });
            right -= 8;
        }
        d.text(QRectF(x, cy, std::max<qreal>(0, right - x), rowH), QString::fromStdString(l.detail), detailFont,
               l.pass ? white(0.35) : alpha(red(), 0.6));
        cy += rowH + 2;
        ++index;
    }
    cy += 10 - 2;

    const QRectF end(kPad, cy, inner, endH);
    const qreal mid = end.center().y();
    if (allPass) {
        d.roundRect(end, 4, alpha(green(), 0.03));
        d.symbol(QRectF(end.left() + 6, mid - 6, 12, 12), "speaker.wave.3.fill", green());
        const qreal tw = RoutingDraw::textWidth("READY TO PLAY", endFont) + 2;
        d.text(QRectF(end.left() + 24, end.top(), tw, endH), "READY TO PLAY", endFont, green());
        d.text(QRectF(end.left() + 24 + tw + 6, end.top(), inner - tw - 40, endH), "Press a MIDI key or click TEST",
               ZelvarFonts::system(8), white(0.3));
    } else if (broken) {
        d.roundRect(end, 4, alpha(red(), 0.03));
        d.symbol(QRectF(end.left() + 6, mid - 6, 12, 12), "xmark.circle.fill", red());
        const QString text = "BLOCKED AT: " + QString::fromStdString(broken->name);
        const qreal tw = RoutingDraw::textWidth(text, endFont) + 2;
        d.text(QRectF(end.left() + 24, end.top(), tw, endH), text, endFont, red());
        if (broken->fix) {
            const QString label = QString::fromStdString(broken->fix->label);
            d.btn(end.left() + 24 + tw + 6, mid - btnH / 2, label, red(), QString(), "blocked-fix",
                  [es, fix = *broken->fix] { applyRoutingFix(*es, fix); });
        }
    }
    return y + h;
}

} // namespace zv::routingsections
