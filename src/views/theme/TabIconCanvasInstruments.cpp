// The tab icons of sound generators, developer and tool panels, and the arpeggiators.
#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "views/theme/IconInk.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

using namespace icon;

namespace {

const QColor cyan = srgb(0, 0.83, 1);
const QColor violet = srgb(0.69, 0.44, 1);
const QColor pink = srgb(1, 0.27, 0.67);
const QColor gold = srgb(0.95, 0.85, 0.3);
const QColor mint = srgb(0.3, 0.9, 0.6);
// The named system colours orange, purple and white.
const QColor systemOrange = srgb(1, 0.584, 0);
const QColor systemPurple = srgb(0.686, 0.322, 0.871);
const QColor systemWhite = srgb(1, 1, 1);

} // namespace

// ---- sound generators -----------------------------------------------------------------------

void TabIconCanvas::drawChoir(IconInk& ink) {
    struct Singer {
        QColor c;
        QRectF head;
        QPointF mouth;
        QPointF robe[3];
    };
    const Singer singers[] = {
        {cyan, {5.5, 1.5, 3, 3}, {7, 3.5}, {{7, 4.5}, {5, 9.5}, {9, 9.5}}},
        {withOpacity(violet, 0.8), {1, 2.5, 3, 3}, {2.5, 4.5}, {{2.5, 5.5}, {0.5, 10.5}, {4.5, 10.5}}},
        {withOpacity(pink, 0.8), {10, 2.5, 3, 3}, {11.5, 4.5}, {{11.5, 5.5}, {9.5, 10.5}, {13.5, 10.5}}},
    };
    for (const Singer& s : singers) {
        const QPainterPath head = ellipse(s.head.x(), s.head.y(), s.head.width(), s.head.height());
        ink.fill(head, withOpacity(s.c, 0.2));
        ink.plain(head, 1, s.c);
        ink.plain(arc(s.mouth.x(), s.mouth.y(), 0.6, 0, 180), 0.7, s.c);
        ink.plain(poly({s.robe[0], s.robe[1], s.robe[2]}, true), 0.8, withOpacity(s.c, 0.5));
    }
    for (int i = 0; i < 2; ++i) {
        const QColor c = i == 0 ? cyan : srgb(0.5, 0.6, 1);
        ink.plain(arc(7, 1.5, 1.5 + 1.3 * i, -140, -40), 0.7, withOpacity(c, 0.7 - 0.2 * i));
    }
}

void TabIconCanvas::drawVoice(IconInk& ink) {
    const QColor blue = srgb(0.4, 0.7, 1);
    const QPainterPath head = ellipse(0.5, 2, 7.5, 8);
    QLinearGradient g(QPointF(0.5, 2), QPointF(8, 10));
    g.setColorAt(0, withOpacity(violet, 0.15));
    g.setColorAt(1, withOpacity(cyan, 0.1));
    ink.fill(head, QBrush(g));
    ink.plain(head, 1, blue);
    ink.plain(ellipse(6.5, 5.2, 2, 1.8), 0.8, blue);
    const QColor colours[] = {pink, gold, cyan};
    for (int i = 0; i < 3; ++i) {
        ink.plain(arc(7.5, 6.1, 2.2 + 1.4 * i, -30, 30), 0.8, withOpacity(colours[i], 0.9 - 0.2 * i));
    }
}

void TabIconCanvas::drawVintagePoly(IconInk& ink) {
    const QPainterPath panel = rrect(0.5, 1, 13, 12, 1);
    ink.fill(panel, srgb(0.08, 0.08, 0.1));
    ink.plain(panel, 0.8, ink.at(0.5));
    ink.plain(line(1, 5.5, 13, 5.5), 1, srgb(0.18, 0.35, 0.65));
    for (qreal x : {2.0, 4.5, 7.0, 9.5}) {
        const QPainterPath knob = circle(x, 2.5, 2);
        ink.fill(knob, srgb(0.15, 0.15, 0.17));
        ink.plain(knob, 0.5, ink.at(0.4));
    }
    for (qreal x : {2.4, 4.9, 7.9, 10.4}) ink.fill(circle(x, 8.4, 1.2), srgb(0.85, 0.55, 0.1));
    ink.fill(rectangle(0.5, 1, 1.5, 12), srgb(0.55, 0.38, 0.22, 0.6));
}

void TabIconCanvas::drawNOE(IconInk& ink) {
    ink.plain(circle(5, 5, 4), 1, ink.at(0.9));
    ink.plain(circle(3.2, 3.2, 7.6), 1, ink.at(0.6));
    ink.plain(circle(1.5, 1.5, 11), 1, ink.at(0.35));
    ink.fill(circle(6, 6, 2));
}

void TabIconCanvas::drawGBP(IconInk& ink) {
    QPainterPath wave;
    wave.moveTo(1, 7);
    wave.cubicTo(3, 2, 5, 2, 7, 7);
    wave.cubicTo(9, 12, 11, 12, 13, 7);
    ink.roundLine(wave, 1.4);
    for (qreal x : {4.0, 7.0, 10.0}) ink.plain(line(x, 5, x, 9), 0.8, ink.at(0.4));
}

void TabIconCanvas::drawHRS(IconInk& ink) {
    for (int i = 0; i < 4; ++i) {
        ink.fill(rrect(1.6 + 3 * i, 3 + 2 * i, 1.8, 9 - 2 * i, 0.5), ink.at(1 - 0.2 * i));
    }
}

void TabIconCanvas::drawACL(IconInk& ink) {
    ink.roundLine(arc(7, 7, 4.5, -90, 180), 1.3);
    QPainterPath head = line(7, 2.5, 5, 4.5);
    head.addPath(line(7, 2.5, 9, 4.5));
    ink.roundLine(head, 1.3);
    ink.plain(circle(5.5, 5.5, 3), 0.8, ink.at(0.5));
}

void TabIconCanvas::drawChaos(IconInk& ink) {
    QPainterPath eight;
    eight.moveTo(7, 7);
    eight.cubicTo(1, 1, 1, 13, 7, 7);
    eight.cubicTo(13, 1, 13, 13, 7, 7);
    ink.roundLine(eight, 1.2);
    ink.fill(circle(6, 6, 2));
}

void TabIconCanvas::drawGamma(IconInk& ink) {
    QPainterPath g = line(3, 3, 11, 3);
    g.moveTo(7, 3);
    g.cubicTo(7, 7, 6, 10, 5, 13);
    ink.roundLine(g, 1.5);
}

void TabIconCanvas::drawGateway(IconInk& ink) {
    QPainterPath hex;
    bool first = true;
    for (qreal deg : {-30.0, 30.0, 90.0, 150.0, 210.0, 270.0}) {
        const qreal a = qDegreesToRadians(deg);
        const QPointF pt(7 + 5 * std::cos(a), 7 + 5 * std::sin(a));
        if (first) hex.moveTo(pt);
        else hex.lineTo(pt);
        first = false;
    }
    hex.closeSubpath();
    // Clockwise from the top; the gradient's own angles run the other way.
    QConicalGradient rainbow(QPointF(7, 7), 90);
    const QColor stops[] = {violet, cyan, mint, gold, pink, violet};
    for (int i = 0; i < 6; ++i) rainbow.setColorAt(1.0 - i / 5.0, stops[i]);
    QPen pen(QBrush(rainbow), 1.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    ink.p.strokePath(hex, pen);
    QRadialGradient core(QPointF(7, 7), 2.5);
    core.setColorAt(0, withOpacity(systemWhite, 0.9));
    core.setColorAt(1, withOpacity(violet, 0.3));
    ink.fill(circle(5, 5, 4), QBrush(core));
}

void TabIconCanvas::drawBullet(IconInk& ink) {
    ink.fill(rrect(2, 4, 7, 6, 1), srgb(0.55, 0.55, 0.58));
    ink.fill(poly({{13, 7}, {9, 4}, {9, 10}}, true), srgb(0.75, 0.75, 0.78));
    ink.roundLine(line(10, 5.5, 12, 7), 0.8, withOpacity(systemWhite, 0.5));
}

void TabIconCanvas::drawController(IconInk& ink) {
    ink.plain(rrect(0.5, 1, 13, 12, 1.5), 1);
    const qreal capY[] = {4, 5.5, 3.5};
    const QColor capColour[] = {srgb(0.2, 0.85, 0.4), srgb(0.4, 0.65, 1), srgb(1, 0.55, 0.2)};
    for (int i = 0; i < 3; ++i) {
        ink.plain(line(2.5 + 2 * i, 3, 2.5 + 2 * i, 10), 0.8, ink.at(0.3));
        ink.fill(rrect(1.7 + 2 * i, capY[i], 1.6, 2, 0.4), capColour[i]);
    }
    ink.fill(circle(8.5, 2.5, 2), srgb(0.85, 0.35, 1));
    ink.fill(circle(11, 2.5, 2), srgb(1, 0.75, 0.2));
    ink.fill(rrect(8.5, 7, 2, 2, 0.5), srgb(1, 0.3, 0.3));
    ink.fill(rrect(11, 7, 2, 2, 0.5), mint);
    ink.fill(rrect(8.5, 9.5, 2, 2, 0.5), srgb(0.3, 0.5, 1));
    ink.fill(rrect(11, 9.5, 2, 2, 0.5), srgb(1, 0.85, 0.2));
}

// ---- developer, documentation and tool panels -----------------------------------------------

void TabIconCanvas::drawMarketing(IconInk& ink) {
    const QPainterPath horn = poly({{2, 5}, {5, 4}, {11, 1.5}, {11, 10.5}, {5, 8}, {2, 7}}, true);
    ink.fill(horn, ink.at(0.25));
    ink.outline(horn, 1.2);
    const QPainterPath mouthpiece = rectangle(1, 4.5, 1.5, 3);
    ink.fill(mouthpiece, ink.at(0.6));
    ink.plain(mouthpiece, 0.8);
    ink.roundLine(arc(11, 6, 2, -40, 40), 1, ink.at(0.6));
    ink.roundLine(arc(11, 6, 3.5, -35, 35), 0.8, ink.at(0.35));
    QPainterPath handle;
    handle.moveTo(3.5, 8);
    handle.cubicTo(2, 9.5, 2.5, 11.5, 4.5, 12);
    ink.roundLine(handle, 1);
}

void TabIconCanvas::drawMidi(IconInk& ink) {
    ink.roundLine(arc(7, 8, 5, -180, 0), 1.2);
    ink.roundLine(line(2, 8, 12, 8), 1.2);
    for (auto [x, y] : {std::pair{4.3, 3.8}, {6.3, 2.8}, {8.3, 3.8}, {4.8, 5.8}, {7.8, 5.8}}) {
        ink.fill(circle(x, y, 1.4));
    }
}

void TabIconCanvas::drawSignalFlow(IconInk& ink) {
    for (qreal x : {1.0, 5.5, 10.0}) ink.roundJoined(rrect(x, 4.5, 3, 3, 0.5), 1.2);
    QPainterPath links = line(4, 6, 5.5, 6);
    links.addPath(line(8.5, 6, 10, 6));
    ink.roundJoined(links, 1.2);
    QPainterPath heads = poly({{5, 5}, {5.5, 6}, {5, 7}});
    heads.addPath(poly({{9.5, 5}, {10, 6}, {9.5, 7}}));
    ink.roundJoined(heads, 1.2);
}

void TabIconCanvas::drawRegisterArch(IconInk& ink) {
    const std::pair<QRectF, QColor> rows[] = {
        {{3, 3, 9, 2}, systemOrange},
        {{3, 6.5, 6, 2}, srgb(0.29, 0.56, 1)},
        {{3, 10, 9, 2}, systemPurple},
    };
    for (const auto& [r, c] : rows) {
        const QPainterPath row = rrect(r.x(), r.y(), r.width(), r.height(), 0.5);
        ink.fill(row, withOpacity(c, 0.7));
        ink.plain(row, 0.5, c);
    }
    ink.roundJoined(line(2, 3, 2, 12), 1.2, ink.at(0.5));
}

void TabIconCanvas::drawDev(IconInk& ink) {
    ink.roundJoined(poly({{5, 3}, {1.5, 7}, {5, 11}}), 1.4);
    ink.roundJoined(poly({{9, 3}, {12.5, 7}, {9, 11}}), 1.4);
    ink.roundJoined(line(8.5, 2.5, 5.5, 11.5), 1.4);
}

void TabIconCanvas::drawMAC(IconInk& ink) {
    const qreal d = 3.2 * std::sin(qDegreesToRadians(60.0));
    ink.roundJoined(line(0.8, 5.5, 7.2, 5.5), 1.8);
    ink.roundJoined(line(2.4, 5.5 - d, 5.6, 5.5 + d), 1.8);
    ink.roundJoined(line(5.6, 5.5 - d, 2.4, 5.5 + d), 1.8);
    ink.roundJoined(line(8, 8.5, 13, 8.5), 1.8);
    ink.roundJoined(line(10.5, 6, 10.5, 11), 1.8);
}

void TabIconCanvas::drawVuzuveda(IconInk& ink) {
    QPainterPath wave;
    for (int i = 0; i <= 28; ++i) {
        const qreal t = i / 28.0;
        const qreal x = 1 + 12 * t;
        const qreal bump = 6 * std::abs(t - 0.5);
        const qreal y = 7 + 3 * std::sin(-2 * M_PI * t) - 2.5 * std::exp(-bump * bump);
        if (i == 0) wave.moveTo(x, y);
        else wave.lineTo(x, y);
    }
    ink.roundJoined(wave, 1.5);
    ink.fill(circle(5.8, 0.8, 2.4));
}

void TabIconCanvas::drawForthUI(IconInk& ink) {
    ink.roundLine(line(2, 3, 11, 3), 1.3);
    ink.roundLine(line(2, 6.5, 9.5, 6.5), 1.3);
    ink.roundLine(line(2, 10, 8, 10), 1.3);
    ink.roundLine(line(12, 2, 12, 12), 1, ink.at(0.6));
    ink.roundJoined(poly({{10.5, 6}, {12, 7.5}, {10.5, 9}}), 1);
}

void TabIconCanvas::drawChat(IconInk& ink) {
    QPainterPath wave;
    wave.moveTo(0, 11);
    wave.cubicTo(3, 14, 10, 8, 14, 11);
    ink.roundLine(wave, 1.4, ink.at(0.5));
    ink.roundLine(line(4, 9.5, 10, 8), 1.6);
    ink.fill(circle(6, 1.5, 2.2));
    ink.roundJoined(line(7.1, 3.7, 7.1, 7), 1.2);
    ink.roundJoined(poly({{4, 5}, {7.1, 5.2}, {10.2, 4.5}}), 1.2);
    ink.roundJoined(poly({{5.5, 9}, {7.1, 7}, {8.8, 8.5}}), 1.2);
}

void TabIconCanvas::drawCCOverview(IconInk& ink) {
    const qreal ys[] = {3.5, 7, 10.5}, ends[] = {12.5, 10.5, 7.5}, alphas[] = {0.9, 0.65, 0.4};
    for (int k = 0; k < 3; ++k) {
        ink.roundLine(line(1.5, ys[k], ends[k], ys[k]), 1.2, ink.at(alphas[k]));
        ink.fill(circle(0.5, ys[k] - 1, 2), ink.at(alphas[k]));
    }
}

void TabIconCanvas::drawAlbumBrowser(IconInk& ink) {
    const QPainterPath disc = circle(1, 1, 12);
    ink.fill(disc, white(0.05));
    ink.plain(disc, 0.8, ink.at(0.6));
    const QPointF heads[] = {{3.5, 2.8}, {5.5, 5.3}, {7.5, 7.8}};
    const QLineF stems[] = {{5.3, 3.5, 5.3, 1}, {7.3, 6, 7.3, 3.5}, {9.3, 8.5, 9.3, 6}};
    for (int i = 0; i < 3; ++i) {
        ink.fill(ellipse(heads[i].x(), heads[i].y(), 2, 1.4));
        ink.plain(line(stems[i].x1(), stems[i].y1(), stems[i].x2(), stems[i].y2()), 0.7);
    }
}

void TabIconCanvas::drawTaskList(IconInk& ink) {
    const std::pair<qreal, bool> rows[] = {{2.5, true}, {6.0, false}, {9.5, false}};
    for (auto [y, done] : rows) {
        const QPainterPath box = rrect(1.5, y, 2.5, 2.5, 0.5);
        if (done) {
            ink.fill(box);
            ink.roundJoined(poly({{2, y + 1.3}, {2.7, y + 2}, {3.6, y + 0.6}}), 0.7, white(0.05));
            ink.fill(rrect(5.5, y + 0.7, 6, 1.2, 0.5), ink.at(0.3));
        } else {
            ink.plain(box, 0.6, ink.at(0.6));
            ink.fill(rrect(5.5, y + 0.7, 7, 1.2, 0.5), ink.at(0.6));
        }
    }
}

void TabIconCanvas::drawRoadmap(IconInk& ink) {
    QPainterPath route;
    route.moveTo(2, 12);
    route.cubicTo(4, 6, 10, 8, 12, 2);
    ink.stroke(route, 1, Qt::RoundCap, Qt::MiterJoin, ink.at(0.4), {2, 1.5});
    struct Milestone {
        qreal x, y;
        bool done;
    };
    for (const Milestone& m : {Milestone{2.5, 11.5, true}, {5.0, 8.5, true}, {8.0, 7.0, false}, {11.0, 3.0, false}}) {
        const QPainterPath dot = circle(m.x - 1.2, m.y - 1.2, 2.4);
        if (m.done) ink.fill(dot);
        else ink.plain(dot, 0.7, ink.at(0.6));
    }
}

void TabIconCanvas::drawDistribution(IconInk& ink) {
    ink.plain(rrect(2, 5, 10, 7, 1), 0.8);
    ink.roundJoined(poly({{1.5, 5}, {4, 2.5}, {12.5, 2.5}, {12, 5}}), 0.8);
    ink.stroke(line(7, 2.5, 7, 12), 0.6, Qt::FlatCap, Qt::MiterJoin, ink.at(0.5), {1.5, 1});
    QPainterPath arrow = line(7, 9, 7, 6.5);
    arrow.addPath(poly({{5.5, 7.5}, {7, 6.5}, {8.5, 7.5}}));
    ink.roundJoined(arrow, 0.8);
}

void TabIconCanvas::drawScissors(IconInk& ink) {
    ink.plain(line(2, 3, 9, 9), 1.2);
    ink.plain(line(2, 11, 9, 5), 1.2);
    ink.plain(circle(9, 3.5, 3.5), 0.8);
    ink.plain(circle(9, 7, 3.5), 0.8);
}

void TabIconCanvas::drawDatabase(IconInk& ink) {
    QPainterPath sides = line(2, 2, 2, 12);
    sides.addPath(line(12, 2, 12, 12));
    ink.plain(sides, 1);
    ink.plain(ellipse(2, 10.5, 10, 3), 1);
    ink.plain(ellipse(2, 5.5, 10, 3), 0.8, ink.at(0.6));
    const QPainterPath top = ellipse(2, 0.5, 10, 3);
    ink.fill(top);
    ink.plain(top, 1);
}

// ---- arpeggiators ---------------------------------------------------------------------------

void TabIconCanvas::drawArpBars(IconInk& ink, const QColor (&fills)[5], bool bass) {
    for (int i = 0; i < 5; ++i) {
        const auto [x, h] = arpSteps[size_t(i)];
        if (bass) ink.fill(rrect(x - 1.2, 13 - 0.7 * h, 2.4, 0.7 * h, 0.6), fills[i]);
        else ink.fill(rrect(x - 0.9, 13 - h, 1.8, h, 0.5), fills[i]);
    }
}

namespace {

qreal topOf(size_t i) { return 13 - TabIconCanvas::arpSteps[i].second; }
qreal xOf(size_t i) { return TabIconCanvas::arpSteps[i].first; }

} // namespace

void TabIconCanvas::drawMasterArp(IconInk& ink) {
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = QColor::fromHsvF(float(0.12 + 0.03 * i), 0.8f, 1.0f);
    drawArpBars(ink, fills);
    QPainterPath bounce;
    bounce.moveTo(xOf(0), topOf(0) - 1);
    for (size_t i = 0; i + 1 < 5; ++i) {
        bounce.lineTo((xOf(i) + xOf(i + 1)) / 2, std::min(topOf(i), topOf(i + 1)) - 2.2);
        bounce.lineTo(xOf(i + 1), topOf(i + 1) - 1);
    }
    ink.roundJoined(bounce, 0.7, withOpacity(QColor::fromHsvF(0.12f, 0.6f, 1.0f), 0.8));
}

void TabIconCanvas::drawAnalogArp(IconInk& ink) {
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = white(0.5 + 0.07 * i);
    drawArpBars(ink, fills);
    for (size_t i = 0; i < 5; ++i) {
        for (qreal y = 10.8; y > topOf(i) + 1; y -= 2.2) {
            ink.plain(line(xOf(i) - 0.7, y, xOf(i) + 0.7, y), 0.5, withOpacity(systemWhite, 0.35));
        }
    }
    QPainterPath tops;
    tops.moveTo(2, 9);
    for (size_t i = 1; i < 5; ++i) tops.lineTo(xOf(i), topOf(i));
    ink.roundJoined(tops, 0.6, white(0.7, 0.4));
}

void TabIconCanvas::drawQuickArp(IconInk& ink) {
    const QColor teal = srgb(0, 0.82, 0.78);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(teal, 0.6 + 0.08 * i);
    drawArpBars(ink, fills);
    ink.fill(circle(6, 0.5, 2.4), teal);
}

void TabIconCanvas::drawEuclideanArp(IconInk& ink) {
    const QColor purple = srgb(0.6, 0.3, 0.9);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(purple, 0.5 + 0.1 * i);
    drawArpBars(ink, fills);
    for (size_t i = 0; i < 5; i += 2) ink.fill(circle(xOf(i) - 1, topOf(i) - 3, 2), purple);
}

void TabIconCanvas::drawChordArp(IconInk& ink) {
    const QColor orange = srgb(1, 0.6, 0.2);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(orange, 0.5 + 0.1 * i);
    drawArpBars(ink, fills);
    for (size_t i = 0; i < 5; ++i) {
        ink.plain(line(xOf(i) - 0.9, topOf(i) - 1.5, xOf(i) + 0.9, topOf(i) - 1.5), 0.5, withOpacity(orange, 0.7));
        ink.plain(line(xOf(i) - 0.9, topOf(i) - 3, xOf(i) + 0.9, topOf(i) - 3), 0.5, withOpacity(orange, 0.5));
    }
}

void TabIconCanvas::drawDroneArp(IconInk& ink) {
    const QColor green = srgb(0.2, 0.8, 0.4);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(green, 0.4 + 0.12 * i);
    drawArpBars(ink, fills);
    QPainterPath drone;
    drone.moveTo(2, 8);
    for (size_t i = 0; i + 1 < 5; ++i) {
        drone.quadTo((xOf(i) + xOf(i + 1)) / 2, (topOf(i) + topOf(i + 1)) / 2 - 2.5, xOf(i + 1), topOf(i + 1) - 1);
    }
    ink.roundLine(drone, 0.7, withOpacity(green, 0.6));
}

void TabIconCanvas::drawRandomArp(IconInk& ink) {
    const QColor magenta = srgb(0.9, 0.2, 0.7);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(magenta, 0.5 + 0.1 * i);
    drawArpBars(ink, fills);
    for (auto [x, y] : {std::pair{3.0, 3.0}, {7.0, 1.5}, {10.5, 4.0}, {13.0, 2.0}}) {
        ink.fill(circle(x, y, 1.5), withOpacity(magenta, 0.7));
    }
}

void TabIconCanvas::drawBassArp(IconInk& ink) {
    const QColor blue = srgb(0.2, 0.5, 1);
    QColor fills[5];
    for (int i = 0; i < 5; ++i) fills[i] = withOpacity(blue, 0.5 + 0.1 * i);
    drawArpBars(ink, fills, true);
    ink.roundLine(line(1, 13.5, 13.4, 13.5), 1.2, withOpacity(blue, 0.6));
}

} // namespace zv
