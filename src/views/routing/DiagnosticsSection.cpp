// The diagnostics: contradictory engine states, each with its fix, or "ALL CLEAR".
#include "state/EngineState.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

qreal diagnostics(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    const auto rows = routing::diagnostics(f);
    const bool clear = routing::allClear(f);
    const QFont titleFont = ZelvarFonts::themed(9, QFont::ExtraBold);
    const QFont detailFont = ZelvarFonts::themed(9);
    const QFont clearFont = ZelvarFonts::themed(9, QFont::ExtraBold, 1);
    const qreal labelH = RoutingDraw::lineHeight(ZelvarFonts::themed(9, QFont::ExtraBold, 1.5));
    const qreal rowH = 8 + std::max(RoutingDraw::lineHeight(titleFont) + 1 + RoutingDraw::lineHeight(detailFont),
                                    d.btnSize("Reset").height()) + 8;
    const qreal clearH = 6 + RoutingDraw::lineHeight(clearFont) + 6;
    qreal h = kPad + labelH + kPad;
    h += rows.size() * (8 + rowH);
    if (clear) h += 8 + clearH;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    d.label(kPad, cy, "DIAGNOSTICS");
    cy += labelH;
    const qreal inner = w - 2 * kPad;
    for (const RoutingDiagnostic& row : rows) {
        cy += 8;
        const QRectF r(kPad, cy, inner, rowH);
        d.roundRect(r, 5, alpha(orange(), 0.03), alpha(orange(), 0.12));
        d.symbol(QRectF(r.left() + 8, r.center().y() - 6, 12, 12), "exclamationmark.triangle.fill", orange());
        const QString fixLabel = QString::fromStdString(row.fix.label);
        const QSizeF bs = d.btnSize(fixLabel);
        const qreal tx = r.left() + 8 + 12 + 8, tw = r.right() - 8 - bs.width() - 8 - tx;
        const qreal th = RoutingDraw::lineHeight(titleFont);
        const qreal top = r.center().y() - (th + 1 + RoutingDraw::lineHeight(detailFont)) / 2;
        const QString title = QString::fromStdString(row.title);
        d.text(QRectF(tx, top, tw, th), title, titleFont, orange());
        d.text(QRectF(tx, top + th + 1, tw, RoutingDraw::lineHeight(detailFont)), QString::fromStdString(row.detail),
               detailFont, white(0.35));
        d.btn(r.right() - 8 - bs.width(), r.center().y() - bs.height() / 2, fixLabel, orange(), QString(),
              "diag:" + title, [es, fix = row.fix] { applyRoutingFix(*es, fix); });
        cy += rowH;
    }
    if (clear) {
        cy += 8;
        const QRectF r(kPad, cy, inner, clearH);
        d.roundRect(r, 4, alpha(green(), 0.03));
        d.symbol(QRectF(r.left() + 6, r.center().y() - 6.5, 13, 13), "checkmark.circle.fill", green());
        d.text(QRectF(r.left() + 6 + 13 + 6, cy, inner - 40, clearH), "ALL CLEAR", clearFont, green());
        d.hit(r, "diag:all-clear", QString(), {}, false);
    }
    return y + h;
}

} // namespace zv::routingsections
