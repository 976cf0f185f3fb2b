// The tab icons of panels, tools and transport buttons.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/theme/IconInk.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

using namespace icon;

void TabIconCanvas::drawAudioLibrary(IconInk& ink) {
    ink.outline(rectangle(2, 3, 10, 8), 1.2);
    ink.layer(0.4, [&] {
        QPainterPath dividers = line(5, 3, 5, 11);
        dividers.addPath(line(9, 3, 9, 11));
        ink.plain(dividers, 0.8);
    });
    ink.plain(circle(5, 5, 4), 1.2);
    ink.fill(circle(6.4, 6.4, 1.2));
}

void TabIconCanvas::drawChannelStrip(IconInk& ink) {
    ink.roundLine(line(7, 2, 7, 12), 2);
    ink.layer(0.6, [&] { ink.fill(rrect(5, 5, 4, 3, 1)); });
    ink.fill(circle(6, 5.5, 2), ZelvarColors::bgPrimary());
}

namespace {

QPainterPath speakerBody() { return poly({{2, 5}, {2, 9}, {5, 11.5}, {5, 2.5}}, true); }

} // namespace

void TabIconCanvas::drawSound(IconInk& ink) {
    ink.layer(0.8, [&] { ink.fill(speakerBody()); });
    ink.roundLine(arc(7, 7, 1.5, -40, 40), 1.3);
    ink.roundLine(arc(7, 7, 3.5, -50, 50), 1.3);
}

void TabIconCanvas::drawVolume(IconInk& ink, float level) {
    ink.layer(0.8, [&] { ink.fill(speakerBody()); });
    if (level > 0) {
        ink.roundLine(arc(7, 7, 1.5, -40, 40), 1.3);
        if (level > 0.35f) ink.roundLine(arc(7, 7, 3.5, -50, 50), 1.3);
    } else {
        QPainterPath cross = line(8, 5, 11, 9);
        cross.addPath(line(11, 5, 8, 9));
        ink.roundLine(cross, 1.3);
    }
}

void TabIconCanvas::drawArcade(IconInk& ink) {
    const QPainterPath cabinet =
        poly({{3.5, 1}, {10.5, 1}, {11, 3}, {11, 11}, {11.5, 13}, {2.5, 13}, {3, 11}, {3, 3}}, true);
    ink.fill(cabinet, ink.at(0.12));
    ink.outline(cabinet, 1.3);
    ink.plain(line(3.2, 3.5, 3.2, 10.5), 0.6, ink.at(0.25));
    const QPainterPath marquee = rectangle(4, 1.5, 6, 1.8);
    ink.fill(marquee, ink.at(0.6));
    ink.plain(marquee, 0.7);
    ink.glow(QRectF(4.2, 4, 5.6, 3), 0.4, false, 2, ink.at(0.3));
    const QPainterPath screen = rrect(4.2, 4, 5.6, 3, 0.4);
    ink.fill(screen, ink.at(0.45));
    ink.plain(screen, 0.8);
    ink.plain(line(4.5, 5.5, 9.5, 5.5), 0.5, ink.at(0.15));
    ink.plain(line(3.2, 7.5, 10.8, 7.5), 0.7, ink.at(0.4));
    ink.roundLine(line(5.2, 9, 5.2, 7.8), 1.2);
    ink.fill(ellipse(4.5, 7.2, 1.4, 1.2));
    const QPainterPath b1 = ellipse(7.5, 8, 1.4, 1.2);
    ink.fill(b1, ink.at(0.8));
    ink.plain(b1, 0.6);
    const QPainterPath b2 = ellipse(9, 8.3, 1.2, 1);
    ink.fill(b2, ink.at(0.55));
    ink.plain(b2, 0.6);
    const QPainterPath slot = rrect(5.5, 10.5, 3, 0.8, 0.4);
    ink.fill(slot, ink.at(0.15));
    ink.plain(slot, 0.6, ink.at(0.5));
}

void TabIconCanvas::drawGenerated(IconInk& ink) {
    ink.roundJoined(poly({{3, 2}, {5.5, 7}, {3, 12}}), 1.3);
    ink.roundLine(line(6, 7, 11, 7), 1.3);
    ink.plain(circle(9.5, 2.5, 3), 1.2);
    ink.plain(circle(9.5, 8.5, 3), 1.2);
}

void TabIconCanvas::drawLibrary(IconInk& ink) {
    QPainterPath spines = line(2, 2, 2, 12);
    spines.addPath(line(5, 2, 5, 12));
    spines.addPath(line(8, 2, 8, 12));
    ink.roundLine(spines, 1.5);
    ink.outline(poly({{10, 3}, {12, 4}, {12, 12}, {10, 11}}, true), 1.2);
}

void TabIconCanvas::drawPlugin(IconInk& ink) {
    QPainterPath p = line(5, 1, 5, 4);
    p.addPath(line(9, 1, 9, 4));
    p.moveTo(3, 4);
    p.lineTo(11, 4);
    p.quadTo(12, 4, 12, 5);
    p.lineTo(12, 11);
    p.quadTo(12, 12, 11, 12);
    p.lineTo(3, 12);
    p.quadTo(2, 12, 2, 11);
    p.lineTo(2, 5);
    p.quadTo(2, 4, 3, 4);
    ink.roundLine(p, 1.3);
}

void TabIconCanvas::drawMixer(IconInk& ink) {
    QPainterPath tracks = line(4, 1.5, 4, 9);
    tracks.addPath(line(10, 1.5, 10, 9));
    ink.roundLine(tracks, 1.2);
    ink.fill(rrect(2.5, 3.5, 3, 2, 0.5));
    ink.fill(rrect(8.5, 5.5, 3, 2, 0.5));
    ink.roundLine(line(2, 12, 12, 12), 1.2);
    ink.fill(rrect(7, 11, 3, 2, 0.5));
}

void TabIconCanvas::drawStems(IconInk& ink) {
    ink.roundLine(line(7, 2, 7, 12), 1.3);
    QPainterPath branches = line(7, 4, 11, 6);
    branches.addPath(line(7, 7, 11, 9));
    branches.addPath(line(7, 4, 3, 6));
    branches.addPath(line(7, 7, 3, 9));
    ink.roundLine(branches, 1.1);
}

void TabIconCanvas::drawKelmoOrFeatures(IconInk& ink, qreal width) {
    for (auto [x, y] : {std::pair{2.0, 2.0}, {8.0, 2.0}, {2.0, 8.0}, {8.0, 8.0}}) {
        ink.plain(rrect(x, y, 4, 4, 1), width);
    }
}

void TabIconCanvas::drawKelmo(IconInk& ink) { drawKelmoOrFeatures(ink, 1.2); }
void TabIconCanvas::drawFeatures(IconInk& ink) { drawKelmoOrFeatures(ink, 1.3); }

void TabIconCanvas::drawArpEditor(IconInk& ink) {
    for (auto [x, h] : arpSteps) ink.roundLine(line(x, 13, x, 13 - h), 0.8, ink.at(0.35));
    QPainterPath stairs;
    stairs.moveTo(2, 9);
    for (size_t i = 1; i < arpSteps.size(); ++i) {
        const qreal prevTop = 13 - arpSteps[i - 1].second;
        stairs.lineTo(arpSteps[i].first, prevTop);
        stairs.lineTo(arpSteps[i].first, 13 - arpSteps[i].second);
    }
    ink.roundLine(stairs, 0.6, ink.at(0.25));
    for (auto [x, h] : arpSteps) ink.fill(circle(x - 1.4, 13 - h - 1.4, 2.8));
}

void TabIconCanvas::drawPatterns(IconInk& ink) {
    ink.roundJoined(poly({{1, 7}, {3, 7}, {4.5, 3}, {6.5, 11}, {8.5, 5}, {10, 9}, {12, 9}}), 1.3);
}

void TabIconCanvas::drawDsp(IconInk& ink) {
    QPainterPath p;
    p.moveTo(1, 10);
    p.quadTo(4, 10, 5, 7);
    p.quadTo(6, 4, 9, 4);
    p.quadTo(11, 4, 13, 4);
    ink.roundLine(p, 1.3);
    ink.plain(circle(9.5, 2.5, 3), 1.2);
}

void TabIconCanvas::drawInstrument(IconInk& ink) {
    QPainterPath body;
    body.moveTo(5, 2);
    body.cubicTo(3.5, 2.5, 3.5, 4, 4, 5);
    body.cubicTo(5, 5.5, 5, 6.5, 4, 7);
    body.cubicTo(3, 8, 3.5, 10.5, 5.5, 11);
    body.cubicTo(6, 12, 8, 12, 8.5, 11);
    body.cubicTo(10.5, 10.5, 11, 8, 10, 7);
    body.cubicTo(9, 6.5, 9, 5.5, 10, 5);
    body.cubicTo(10.5, 4, 10.5, 2.5, 9, 2);
    body.closeSubpath();
    ink.fill(body, srgb(0.58, 0.48, 0.38, 0.5));
    ink.outline(body, 1.1, srgb(0.58, 0.48, 0.38));
    QPainterPath strings = line(6.5, 2, 6.5, 0.5);
    strings.addPath(line(7.5, 2, 7.5, 0.5));
    ink.roundLine(strings, 0.8);
    QPainterPath left;
    left.moveTo(5.5, 6);
    left.cubicTo(6.2, 6.8, 4.8, 7.8, 5.5, 8.5);
    ink.roundLine(left, 0.7);
    QPainterPath right;
    right.moveTo(8.5, 6);
    right.cubicTo(7.8, 6.8, 9.2, 7.8, 8.5, 8.5);
    ink.roundLine(right, 0.7);
}

void TabIconCanvas::drawDrums(IconInk& ink) {
    QPainterPath sides = line(2, 4, 2, 10);
    sides.addPath(line(12, 4, 12, 10));
    ink.plain(sides, 1.2);
    const QPainterPath head = ellipse(2, 2, 10, 4);
    ink.plain(head, 1.2);
    ink.fill(head, ink.at(0.1));
    ink.plain(arc(7, 10, 5, 0, 180), 0.8, ink.at(0.5));
    QPainterPath shell = line(3, 4.5, 2.5, 9.5);
    shell.addPath(line(11, 4.5, 11.5, 9.5));
    ink.plain(shell, 0.6, ink.at(0.4));
}

void TabIconCanvas::drawDezavOrora(IconInk& ink) {
    for (qreal y : {1.0, 5.0, 9.0}) {
        const QPainterPath module = rrect(3, y, 8, 3, 0.8);
        ink.fill(module, ink.at(0.25));
        ink.plain(module, 0.8);
    }
    QPainterPath links = line(7, 4.2, 7, 4.8);
    links.addPath(line(7, 8.2, 7, 8.8));
    ink.plain(links, 0.7, ink.at(0.5));
    QPainterPath plus = line(12, 5.5, 12, 8.5);
    plus.addPath(line(10.5, 7, 13.5, 7));
    ink.plain(plus, 0.8, ink.at(0.6));
}

void TabIconCanvas::drawPluginBrowser(IconInk& ink) {
    for (auto [x, y] : {std::pair{1.0, 1.0}, {8.0, 1.0}, {1.0, 8.0}}) ink.plain(rrect(x, y, 5, 5, 1), 1.3);
    QPainterPath plus = line(9, 9.5, 12, 9.5);
    plus.addPath(line(10.5, 8, 10.5, 11));
    ink.roundLine(plus, 1.3);
}

void TabIconCanvas::drawIdeas(IconInk& ink) {
    QPainterPath bulb;
    bulb.moveTo(7, 1);
    bulb.cubicTo(9.2, 1, 11, 5.5, 9.5, 8.1);
    bulb.lineTo(9, 9.2);
    bulb.lineTo(9, 10);
    bulb.lineTo(5, 10);
    bulb.lineTo(5, 9.2);
    bulb.cubicTo(3, 5.5, 4.8, 1, 7, 1);
    ink.plain(bulb, 1.3);
    QPainterPath base = line(5.5, 10.5, 8.5, 10.5);
    base.addPath(line(5.5, 12, 8.5, 12));
    ink.roundLine(base, 1.3);
}

void TabIconCanvas::drawSettings(IconInk& ink) {
    ink.plain(circle(5, 5, 4), 1.3);
    QPainterPath rays = line(7, 1, 7, 2.5);
    rays.addPath(line(7, 11.5, 7, 13));
    rays.addPath(line(1, 7, 2.5, 7));
    rays.addPath(line(11.5, 7, 13, 7));
    rays.addPath(line(2.8, 2.8, 3.9, 3.9));
    rays.addPath(line(10.1, 10.1, 11.2, 11.2));
    rays.addPath(line(11.2, 2.8, 10.1, 3.9));
    rays.addPath(line(3.9, 10.1, 2.8, 11.2));
    ink.roundLine(rays, 1.3);
}

void TabIconCanvas::drawLoop(IconInk& ink) {
    ink.roundLine(line(2, 4.5, 10, 4.5), 1.3);
    ink.roundJoined(poly({{8.5, 3}, {10.5, 4.5}, {8.5, 6}}), 1.3);
    ink.roundLine(line(12, 9.5, 4, 9.5), 1.3);
    ink.roundJoined(poly({{5.5, 8}, {3.5, 9.5}, {5.5, 11}}), 1.3);
    ink.roundLine(arc(11, 7, 2.5, -90, 90), 1.3);
    ink.roundLine(arc(3, 7, 2.5, 90, 270), 1.3);
}

void TabIconCanvas::drawMetronome(IconInk& ink) {
    ink.roundJoined(poly({{4, 13}, {10, 13}, {8.5, 2}, {5.5, 2}}, true), 1.2);
    ink.roundLine(line(7, 11, 9.5, 3.5), 1.4);
    ink.fill(circle(8.5, 2.5, 2.5));
    QPainterPath marks = line(5.2, 7, 8.8, 7);
    marks.addPath(line(5.5, 9.5, 8.5, 9.5));
    ink.roundLine(marks, 0.8);
}

void TabIconCanvas::drawHelp(IconInk& ink) {
    const QFont f = ZelvarFonts::system(11, QFont::Bold, FontDesign::standard);
    const QFontMetricsF m(f);
    const QString mark = QStringLiteral("?");
    // The text's box (advance by line height) centred on (7, 7).
    const qreal x = 7 - m.horizontalAdvance(mark) / 2;
    const qreal baseline = 7 - m.height() / 2 + m.ascent();
    ink.p.save();
    ink.p.setFont(f);
    ink.p.setPen(ink.color);
    ink.p.drawText(QPointF(x, baseline), mark);
    ink.p.restore();
}

void TabIconCanvas::drawPerf(IconInk& ink) {
    ink.roundLine(arc(7, 9, 5, -180, 0), 1.3);
    ink.roundLine(line(7, 9, 10.5, 5), 1.3);
    ink.fill(circle(6, 8, 2));
    for (int k = 0; k < 5; ++k) {
        const qreal a = qDegreesToRadians(180.0 + 45.0 * k);
        const qreal c = std::cos(a), s = std::sin(a);
        ink.roundLine(line(7 + 4.2 * c, 9 + 4.2 * s, 7 + 5.5 * c, 9 + 5.5 * s), 0.8);
    }
}

void TabIconCanvas::drawPunch(IconInk& ink) {
    ink.roundJoined(poly({{3, 2}, {1.5, 2}, {1.5, 12}, {3, 12}}), 1.5);
    ink.roundJoined(poly({{11, 2}, {12.5, 2}, {12.5, 12}, {11, 12}}), 1.5);
    ink.fill(circle(5.5, 5.5, 3));
}

void TabIconCanvas::drawPunchIn(IconInk& ink) {
    ink.roundJoined(poly({{4, 2}, {2, 2}, {2, 12}, {4, 12}}), 1.5);
    ink.roundLine(line(6, 7, 12, 7), 1.3);
    ink.roundJoined(poly({{10, 5}, {12.5, 7}, {10, 9}}), 1.3);
}

void TabIconCanvas::drawPunchOut(IconInk& ink) {
    ink.roundLine(line(8, 7, 2, 7), 1.3);
    ink.roundJoined(poly({{4, 5}, {1.5, 7}, {4, 9}}), 1.3);
    ink.roundJoined(poly({{10, 2}, {12, 2}, {12, 12}, {10, 12}}), 1.5);
}

void TabIconCanvas::drawVCPU(IconInk& ink) {
    ink.outline(rrect(4, 4, 6, 6, 0.8), 1.2);
    QPainterPath pins;
    for (qreal x : {5.5, 8.5}) {
        pins.addPath(line(x, 4, x, 2));
        pins.addPath(line(x, 10, x, 12));
    }
    for (qreal y : {5.5, 8.5}) {
        pins.addPath(line(4, y, 2, y));
        pins.addPath(line(10, y, 12, y));
    }
    ink.roundLine(pins, 1);
    ink.fill(circle(6, 6, 2));
}

void TabIconCanvas::drawSculptor(IconInk& ink) {
    const QColor lightClay = srgb(0.7, 0.6, 0.48), darkClay = srgb(0.55, 0.45, 0.35);
    QPainterPath bust;
    bust.moveTo(5.5, 5);
    bust.cubicTo(5, 3.5, 5.5, 1.2, 7, 1.2);
    bust.cubicTo(8.5, 1.2, 9, 3.5, 8.5, 5);
    bust.lineTo(8, 6.5);
    bust.cubicTo(9.5, 7, 11, 7.5, 11, 8.5);
    bust.lineTo(11, 9.5);
    bust.lineTo(11.5, 10);
    bust.lineTo(11.5, 12.5);
    bust.lineTo(2.5, 12.5);
    bust.lineTo(2.5, 10);
    bust.lineTo(3, 9.5);
    bust.lineTo(3, 8.5);
    bust.cubicTo(3, 7.5, 4.5, 7, 6, 6.5);
    bust.closeSubpath();
    ink.fill(bust, lightClay);
    QPainterPath shade;
    shade.moveTo(7.5, 1.8);
    shade.cubicTo(8.6, 2.3, 9, 3.8, 8.5, 5);
    shade.lineTo(8, 6.5);
    shade.cubicTo(9.5, 7, 11, 7.5, 11, 8.5);
    shade.lineTo(11, 9.5);
    shade.lineTo(11.5, 10);
    shade.lineTo(11.5, 12.5);
    shade.lineTo(7, 12.5);
    shade.lineTo(7, 1.8);
    shade.closeSubpath();
    ink.fill(shade, darkClay);
    QPainterPath highlight;
    highlight.moveTo(8.3, 3);
    highlight.cubicTo(8.6, 3.4, 8.8, 3.8, 8.8, 4.3);
    highlight.lineTo(8.3, 4.6);
    highlight.closeSubpath();
    ink.fill(highlight, lightClay);
    ink.fill(ellipse(5.8, 3, 1.2, 0.6), darkClay);
}

void TabIconCanvas::drawFiber(IconInk& ink) {
    QPainterPath first;
    first.moveTo(0, 2);
    first.cubicTo(1, 2, 3, 10, 5, 10);
    first.cubicTo(7, 10, 7, 4, 9, 4);
    first.cubicTo(11, 4, 13, 12, 14, 12);
    ink.roundLine(first, 1.8, srgb(0.65, 0.5, 0.35));
    QPainterPath second;
    second.moveTo(0, 12);
    second.cubicTo(1, 12, 3, 4, 5, 4);
    second.cubicTo(7, 4, 7, 10, 9, 10);
    second.cubicTo(11, 10, 13, 2, 14, 2);
    ink.roundLine(second, 1.8, srgb(0.55, 0.42, 0.3));
}

void TabIconCanvas::drawArchDiagram(IconInk& ink) {
    const QPainterPath top = rrect(4, 1, 6, 3, 0.8);
    ink.fill(top, ink.at(0.15));
    ink.plain(top, 1);
    for (qreal x : {0.5, 8.5}) {
        const QPainterPath box = rrect(x, 9, 5, 3, 0.8);
        ink.fill(box, ink.at(0.1));
        ink.plain(box, 1);
    }
    QPainterPath links = line(7, 4, 3, 9);
    links.addPath(line(7, 4, 11, 9));
    ink.plain(links, 0.8, ink.at(0.5));
}

void TabIconCanvas::drawSpeakerOut(IconInk& ink) {
    const QPainterPath disc = circle(1, 1, 12);
    ink.fill(disc, ink.at(0.15));
    ink.plain(disc, 1.6);
    ink.roundLine(line(7, 0.5, 7, 5), 2);
    ink.roundLine(arc(7, 7, 3.2, -35, 35), 1.3, ink.at(0.9));
    ink.roundLine(arc(7, 7, 5, -30, 30), 1.1, ink.at(0.55));
    ink.glow(QRectF(5.2, 5.8, 3.6, 3.6), 0, true, 1.5, ink.at(0.6));
    ink.fill(circle(5.2, 5.8, 3.6));
}

void TabIconCanvas::drawBookset(IconInk& ink) {
    ink.outline(rectangle(1, 1, 2.2, 11), 1.2);
    ink.outline(rectangle(3.8, 2.5, 2.5, 9.5), 1.2);
    ink.outline(rectangle(7, 3.5, 2.2, 8.5), 1.2);
    ink.outline(poly({{10, 2}, {12.5, 3}, {12.5, 12}, {10, 12}}, true), 1.2);
    ink.roundLine(line(0, 12.5, 14, 12.5), 1);
}

void TabIconCanvas::drawRegister(IconInk& ink) {
    ink.outline(rrect(1, 1, 12, 12, 1.5), 1.2);
    for (qreal y : {3.0, 8.0}) {
        for (int k = 0; k < 4; ++k) {
            const QPainterPath cell = rectangle(37.0 / 14 + k * 18.0 / 7, y, 2, 3);
            ink.fill(cell, ink.at(0.5));
            ink.outline(cell, 1);
        }
    }
}

void TabIconCanvas::drawRiroDurev(IconInk& ink) {
    const std::pair<QPointF, QColor> knobs[] = {
        {{1.6, 1.1}, srgb(0.65, 0.4, 0.4)},
        {{7.6, 1.1}, srgb(0.4, 0.55, 0.7)},
        {{1.6, 8.1}, srgb(0.65, 0.58, 0.35)},
        {{7.6, 8.1}, srgb(0.4, 0.6, 0.45)},
    };
    for (const auto& [at, c] : knobs) {
        const QPainterPath knob = circle(at.x(), at.y(), 4.8);
        QColor tint = c;
        tint.setAlphaF(0.4f);
        ink.fill(knob, tint);
        ink.plain(knob, 1, c);
    }
}

} // namespace zv
