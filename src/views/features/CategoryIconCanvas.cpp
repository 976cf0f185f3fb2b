#include "views/features/CategoryIconCanvas.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "views/theme/IconInk.h"

namespace zv {

namespace {

using icon::ellipse;
using icon::line;
using icon::poly;

constexpr qreal stroke = 1.2;

QPainterPath quads(QPointF start, std::initializer_list<std::pair<QPointF, QPointF>> segments) {
    QPainterPath path(start);
    for (const auto& [control, end] : segments) path.quadTo(control, end);
    return path;
}

QPainterPath lines(std::initializer_list<QLineF> ls) {
    QPainterPath path;
    for (const QLineF& l : ls) {
        path.moveTo(l.p1());
        path.lineTo(l.p2());
    }
    return path;
}

using Drawing = std::function<void(IconInk&)>;

const std::map<QString, Drawing>& drawings() {
    static const std::map<QString, Drawing> d{
        {"transport", [](IconInk& k) { k.roundJoined(poly({{3, 2}, {12, 7}, {3, 12}}, true), stroke); }},
        {"waveform",
         [](IconInk& k) {
             k.roundJoined(poly({{1, 7}, {3, 3}, {5, 10}, {7, 2}, {9, 11}, {11, 5}, {13, 7}}), stroke);
         }},
        {"wave-bend",
         [](IconInk& k) {
             k.roundJoined(quads({2, 10}, {{{7, 1}, {12, 10}}}), stroke);
             k.fill(ellipse(6, 3, 2, 2));
         }},
        {"settings-io",
         [](IconInk& k) {
             QPainterPath star;
             for (int i = 0; i < 12; ++i) {
                 const qreal a = (i * 30 - 90) * std::numbers::pi / 180, r = i % 2 == 0 ? 5.5 : 3;
                 const QPointF v(7 + r * std::cos(a), 7 + r * std::sin(a));
                 if (i == 0) star.moveTo(v);
                 else star.lineTo(v);
             }
             star.closeSubpath();
             k.roundJoined(star, stroke);
             k.roundJoined(ellipse(5.5, 5.5, 3, 3), stroke);
         }},
        {"performance",
         [](IconInk& k) {
             k.roundJoined(icon::arc(7, 9, 5.5, -180, 0), stroke);
             k.roundJoined(line(7, 9, 10, 5), stroke);
             k.fill(ellipse(6, 8, 2, 2));
         }},
        {"forth-engine",
         [](IconInk& k) {
             k.roundJoined(poly({{2, 3}, {6, 7}, {2, 11}}), stroke);
             k.roundJoined(line(7, 11, 12, 11), stroke);
         }},
        {"project",
         [](IconInk& k) {
             k.roundJoined(poly({{3, 1}, {9, 1}, {11, 3}, {11, 13}, {3, 13}}, true), stroke);
             k.roundJoined(poly({{9, 1}, {9, 3}, {11, 3}}), stroke);
         }},
        {"audio-engine",
         [](IconInk& k) {
             k.roundJoined(poly({{2, 5}, {2, 9}, {5, 11.5}, {5, 2.5}}, true), stroke);
             k.roundJoined(icon::arc(7, 7, 1.5, -40, 40), stroke);
             k.roundJoined(icon::arc(7, 7, 3.5, -50, 50), stroke);
         }},
        {"instruments",
         [](IconInk& k) {
             k.roundJoined(icon::rectangle(1, 4, 3, 7), stroke);
             k.roundJoined(icon::rectangle(5.5, 2, 3, 9), stroke);
             k.roundJoined(icon::rectangle(10, 5, 3, 6), stroke);
         }},
        {"reverb", [](IconInk& k) { k.roundJoined(quads({1, 7}, {{{4, 2}, {7, 7}}, {{10, 12}, {13, 7}}}), stroke); }},
        {"delay",
         [](IconInk& k) {
             k.roundJoined(lines({{1, 7, 3, 7}, {5, 4, 5, 10}, {7, 7, 9, 7}, {9, 5, 9, 9}, {11, 7, 13, 7}}), stroke);
         }},
        {"eq-filters", [](IconInk& k) { k.roundJoined(poly({{1, 10}, {4, 7}, {7, 9}, {10, 4}, {13, 7}}), stroke); }},
        {"dynamics", [](IconInk& k) { k.roundJoined(poly({{1, 10}, {5, 3}, {8, 7}, {10, 4}, {13, 10}}), stroke); }},
        {"distortion",
         [](IconInk& k) {
             k.roundJoined(quads({1, 7}, {{{3, 3}, {5, 7}}, {{7, 11}, {9, 7}}, {{11, 3}, {13, 7}}}), stroke);
         }},
        {"modulation",
         [](IconInk& k) {
             k.roundJoined(
                 quads({1, 7}, {{{2.5, 4}, {4, 7}}, {{5.5, 10}, {7, 7}}, {{8.5, 4}, {10, 7}}, {{11.5, 10}, {13, 7}}}),
                 stroke);
         }},
        {"pitch-time",
         [](IconInk& k) {
             k.roundJoined(lines({{2, 11, 6, 3}, {6, 3, 10, 11}, {4, 7, 8, 7}, {10, 3, 10, 11}, {10, 3, 13, 3}}),
                           stroke);
         }},
        {"spatial",
         [](IconInk& k) {
             k.roundJoined(line(7, 2, 7, 12), stroke);
             k.roundJoined(poly({{3, 4}, {7, 7}, {3, 10}}), stroke);
             k.roundJoined(poly({{11, 4}, {7, 7}, {11, 10}}), stroke);
         }},
        {"creative",
         [](IconInk& k) {
             k.roundJoined(
                 poly({{7, 1}, {9, 5}, {13, 5}, {10, 8}, {11, 12}, {7, 10}, {3, 12}, {4, 8}, {1, 5}, {5, 5}}, true),
                 stroke);
         }},
        {"analysis",
         [](IconInk& k) {
             k.roundJoined(poly({{1, 7}, {3, 7}, {4.5, 3}, {6.5, 11}, {8.5, 4}, {10, 7}, {13, 7}}), stroke);
         }},
        {"ai-ml",
         [](IconInk& k) {
             k.roundJoined(lines({{7, 1, 7, 5},
                                  {3, 3, 5.5, 5.5},
                                  {11, 3, 8.5, 5.5},
                                  {1, 7, 5, 7},
                                  {9, 7, 13, 7},
                                  {3, 11, 5.5, 8.5},
                                  {11, 11, 8.5, 8.5},
                                  {7, 9, 7, 13}}),
                           stroke);
         }},
        {"mixing", [](IconInk& k) { k.roundJoined(lines({{3, 2, 3, 12}, {7, 2, 7, 12}, {11, 2, 11, 12}}), stroke); }},
        {"midi", [](IconInk& k) { k.roundJoined(ellipse(1.5, 1.5, 11, 11), stroke); }},
        {"arrangement",
         [](IconInk& k) { k.roundJoined(lines({{1, 3, 13, 3}, {1, 7, 9, 7}, {1, 11, 11, 11}}), stroke); }},
        {"automation",
         [](IconInk& k) { k.roundJoined(poly({{1, 11}, {4, 4}, {7, 9}, {10, 1}, {13, 7}}), stroke); }},
        {"library-design",
         [](IconInk& k) {
             k.roundJoined(lines({{2, 2, 2, 12}, {5, 2, 5, 12}, {8, 2, 8, 12}}), stroke);
             k.roundJoined(poly({{10, 3}, {12, 4}, {12, 12}, {10, 11}}, true), stroke);
         }},
    };
    return d;
}

} // namespace

CategoryIconCanvas::CategoryIconCanvas(QString category, QColor color, QWidget* parent)
    : QWidget(parent), category_(std::move(category)), color_(color) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CategoryIconCanvas::hasDrawing(const QString& category) { return drawings().contains(category); }

void CategoryIconCanvas::draw(QPainter& p, const QString& category, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    IconInk ink(p, color);
    if (auto it = drawings().find(category); it != drawings().end()) it->second(ink);
    else ink.roundJoined(ellipse(3, 3, 8, 8), stroke);
    p.restore();
}

void CategoryIconCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw(p, category_, color_);
}

} // namespace zv
