// The MIDI side: activity, input devices, the last event, thru, output, learning, and TEST.
#include "state/EngineState.h"
#include "views/routing/RoutingSections.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::routingsections {

using namespace routingcolors;

qreal midi(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w)
{
    const RoutingFacts& f = c.f;
    EngineState* es = &c.es;
    const QFont devFont = ZelvarFonts::themed(9, QFont::Bold);
    const QFont emptyFont = ZelvarFonts::system(10);
    const QFont lastLabel = ZelvarFonts::themed(7, QFont::ExtraBold);
    const QFont lastFont = ZelvarFonts::themed(9, QFont::Bold);
    const QFont testFont = ZelvarFonts::themed(8, QFont::ExtraBold);
    const QFont thruFont = ZelvarFonts::themed(8, QFont::ExtraBold);
    const QFont outName = ZelvarFonts::themed(9, QFont::Medium);
    const int n = int(f.midiDeviceNames.size());
    const QString devices = QString::number(n) + " DEVICE" + (n == 1 ? "" : "S");

    const qreal headerH = d.pillSize(devices).height();
    const qreal devRowH = 5 + RoutingDraw::lineHeight(devFont) + 5;
    const qreal listH = n > 0 ? n * devRowH + (n - 1) * 4 : 8 + RoutingDraw::lineHeight(emptyFont) + 8;
    const qreal lastH = f.midiLastEventDesc ? RoutingDraw::lineHeight(lastFont) + 8 : 0;
    const qreal testH = RoutingDraw::lineHeight(testFont) + 8;
    const qreal h = kPad + headerH + 8 + listH + 8 + lastH + testH + kPad;
    sectionBackground(d, y, w, h);

    qreal cy = y + kPad;
    const QRectF cap = d.label(kPad, cy + 1, "MIDI");
    d.circle(QPointF(cap.right() + 8 + 3, cy + headerH / 2), 6, f.midiActivityFlash ? green() : alpha(green(), 0.15));
    d.pill(w - kPad - d.pillSize(devices).width(), cy, devices, green(), n > 0);
    cy += headerH + 8;

    const qreal inner = w - 2 * kPad;
    if (n > 0) {
        for (const std::string& name : f.midiDeviceNames) {
            const QRectF r(kPad, cy, inner, devRowH);
            d.roundRect(r, 4, alpha(green(), 0.05), alpha(green(), 0.15));
            d.symbol(QRectF(r.left() + 8, r.center().y() - 4.5, 9, 9), "pianokeys", green());
            d.text(QRectF(r.left() + 8 + 9 + 4, cy, inner - 29, devRowH), QString::fromStdString(name), devFont,
                   white(0.6));
            cy += devRowH + 4;
        }
        cy -= 4;
    } else {
        const QRectF r(kPad, cy, inner, listH);
        d.roundRect(r, 4, raised());
        d.symbol(QRectF(r.left() + 8, r.center().y() - 6, 12, 12), "pianokeys", dim());
        d.text(QRectF(r.left() + 8 + 12 + 6, cy, inner - 34, listH), "No MIDI devices connected", emptyFont, dim());
        cy += listH;
    }
    cy += 8;

    if (f.midiLastEventDesc) {
        const qreal lw = RoutingDraw::textWidth("LAST", lastLabel) + 1;
        const qreal lh = RoutingDraw::lineHeight(lastFont);
        d.text(QRectF(kPad, cy, lw, lh), "LAST", lastLabel, dim());
        d.text(QRectF(kPad + lw + 6, cy, inner - lw - 6, lh), QString::fromStdString(*f.midiLastEventDesc), lastFont,
               alpha(green(), 0.7));
        cy += lastH;
    }

    // The controls row: TEST, THRU, OUT and LEARNING.
    const qreal tw = RoutingDraw::textWidth("TEST", testFont) + 1;
    const QRectF test(kPad, cy, 8 + 8 + 3 + tw + 8, testH);
    d.roundRect(test, 3, alpha(cyan(), 0.08), alpha(cyan(), 0.2));
    d.symbol(QRectF(test.left() + 8, test.center().y() - 4, 8, 8), "speaker.wave.2", cyan());
    d.text(QRectF(test.left() + 8 + 8 + 3, cy, tw, testH), "TEST", testFont, cyan());
    d.hit(test, "midi:test", "Send a test MIDI note to the active instrument", [es] { es->testMidiNote(); });
    qreal x = test.right() + 8;
    const qreal mid = test.center().y();
    d.circle(QPointF(x + 2.5, mid), 5, f.midiThruEnabled ? green() : white(0.06));
    const qreal thw = RoutingDraw::textWidth("THRU", thruFont) + 1;
    d.text(QRectF(x + 5 + 4, cy, thw, testH), "THRU", thruFont, f.midiThruEnabled ? green() : dim());
    x += 5 + 4 + thw + 8;
    if (f.midiOutputDeviceName) {
        const qreal ow = RoutingDraw::textWidth("OUT", lastLabel) + 1;
        d.text(QRectF(x, cy, ow, testH), "OUT", lastLabel, dim());
        const QString name = QString::fromStdString(*f.midiOutputDeviceName);
        const qreal nw = std::min(RoutingDraw::textWidth(name, outName) + 2, std::max<qreal>(0, w - kPad - x - ow - 90));
        d.text(QRectF(x + ow + 4, cy, nw, testH), name, outName, white(0.4));
        x += ow + 4 + nw + 8;
    }
    if (f.isLearningNoteAction) d.pill(x, mid - d.pillSize("LEARNING").height() / 2, "LEARNING", yellow(), true);
    return y + h;
}

} // namespace zv::routingsections
