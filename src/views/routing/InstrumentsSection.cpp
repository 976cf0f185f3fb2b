// The instruments section: the current instrument, a grid of sixteen to choose from, and the
// poly synth and wavetable switches of the mono engine.
#include "state/EngineState.h"
#include "state/RoutingOperations.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

namespace {

struct Cell {
    const char* label;
    ForthInstrument instrument;
};
using I = ForthInstrument;
constexpr Cell kCells[16] = {
    {"RiroDurev", I::synth},  {"Drums", I::drums},      {"Arp", I::arp},        {"Analog Arp", I::analogArp},
    {"Quick Arp", I::quickArp}, {"Euclidean", I::euclideanArp}, {"Chord", I::chordArp}, {"Drone", I::droneArp},
    {"Random", I::randomArp}, {"Bass", I::bassArp},     {"FM", I::fm},          {"String", I::string},
    {"Pluck", I::pluck},      {"Reradi", I::arcade},    {"Choir", I::choir},    {"Sculptor", I::sculptor},
};

QRectF synthFlag(RoutingDraw& d, qreal x, qreal y, const QString& name, bool on, const QColor& color,
                 const QString& tip, std::function<void()> onAction, std::function<void()> offAction)
{
    const QFont f = ZelvarFonts::themed(8, QFont::Bold);
    const QRectF r(x, y, 8 + 4 + 3 + RoutingDraw::textWidth(name, f) + 1 + 8, RoutingDraw::lineHeight(f) + 8);
    d.roundRect(r, 3, on ? alpha(color, 0.08) : white(0.015), on ? alpha(color, 0.25) : white(0.03));
    d.dot(QPointF(r.left() + 8 + 2, r.center().y()), on, color, 4);
    d.text(QRectF(r.left() + 8 + 4 + 3, r.top(), r.width() - 23, r.height()), name, f, on ? color : white(0.2));
    d.hit(r, "synth:" + name, tip, on ? std::move(offAction) : std::move(onAction));
    return r;
}

} // namespace

qreal instruments(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    const QFont cellFont = ZelvarFonts::themed(10, QFont::Medium);
    const QFont noteFont = ZelvarFonts::themed(8, QFont::ExtraBold, 1);
    const qreal labelH = std::max(RoutingDraw::lineHeight(ZelvarFonts::themed(9, QFont::ExtraBold, 1.5)),
                                  d.pillSize("NONE").height());
    const qreal cellH = 6 + RoutingDraw::lineHeight(cellFont) + 6;
    constexpr int rows = 6;
    const qreal gridH = rows * cellH + (rows - 1) * 3;
    const qreal chipH = RoutingDraw::lineHeight(ZelvarFonts::themed(8, QFont::Bold)) + 8;
    const qreal monoH = RoutingDraw::lineHeight(noteFont) + 6 + chipH;
    const qreal h = kPad + labelH + 10 + gridH + 10 + monoH + kPad;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    d.label(kPad, cy + (labelH - RoutingDraw::lineHeight(noteFont)) / 2 - 1, "INSTRUMENTS");
    const bool any = f.forthInstrument != ForthInstrument::none;
    const QString pillText = any ? QString::fromUtf8(forthinstrument::caseName(f.forthInstrument)) : "NONE";
    d.pill(w - kPad - d.pillSize(pillText).width(), cy, pillText, any ? orange() : gray(), any);
    cy += labelH + 10;

    const qreal cellW = (w - 2 * kPad - 2 * 3) / 3;
    for (int i = 0; i < 16; ++i) {
        const Cell& cell = kCells[i];
        const bool active = cell.instrument == f.forthInstrument;
        const QRectF r(kPad + (i % 3) * (cellW + 3), cy + (i / 3) * (cellH + 3), cellW, cellH);
        d.roundRect(r, 4, active ? alpha(orange(), 0.15) : raised(), active ? alpha(orange(), 0.35) : faint());
        const QString label = QString::fromUtf8(cell.label);
        const QFont lf = ZelvarFonts::themed(10, active ? QFont::ExtraBold : QFont::Medium);
        const qreal lw = std::min(RoutingDraw::textWidth(label, lf) + 1, cellW - 20);
        const qreal left = r.center().x() - (5 + 4 + lw) / 2;
        d.dot(QPointF(left + 2.5, r.center().y()), active, orange(), 5);
        d.text(QRectF(left + 9, r.top(), lw, r.height()), label, lf, active ? QColor(Qt::white) : white(0.35));
        const ForthInstrument inst = cell.instrument;
        d.hit(r, "instrument:" + label, (active ? "Deactivate " : "Activate ") + label, [es, active, inst] {
            if (active) routingops::forthStop(*es);
            else es->selectInstrument(inst);
        });
    }
    cy += gridH + 10;

    const qreal nw = RoutingDraw::textWidth("MONO ENGINE", noteFont) + 2;
    d.text(QRectF(kPad, cy, nw, RoutingDraw::lineHeight(noteFont)), "MONO ENGINE", noteFont, dim());
    d.text(QRectF(kPad + nw + 6, cy, w - 2 * kPad - nw - 6, RoutingDraw::lineHeight(noteFont)),
           "Own AudioUnit, bypasses master gain", ZelvarFonts::system(8), white(0.12));
    cy += RoutingDraw::lineHeight(noteFont) + 6;
    const bool poly = f.riroDurevActive();
    const QRectF first = synthFlag(d, kPad, cy, "RiroDurev", poly, orange(),
                                   poly ? "Deactivate RiroDurev" : "Activate RiroDurev",
                                   [es] { es->activateRiroDurev(); }, [es] { es->deactivateRiroDurev(); });
    synthFlag(d, first.right() + 4, cy, "Wavetable", false, cyan(), "Activate Wavetable",
              [] { routingops::activateWavetableSynth(); }, [es] { es->deactivateWavetableSynth(); });
    return y + h;
}

} // namespace zv::routingsections
