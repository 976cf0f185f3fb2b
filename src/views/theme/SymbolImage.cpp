#include "views/theme/SymbolImage.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

#include "views/theme/FaceCache.h"
#include "views/theme/IconInk.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using namespace icon;

namespace {

// Pen and colour of one symbol: strokes `w` wide (by weight) with round caps and joins.
struct Sym {
    QPainter& p;
    QColor color;
    qreal w;
    qreal phase; // < 0: no variable colour

    // Opacity of layer k of n under the variable colour effect.
    QColor layer(int k, int n) const {
        if (phase < 0 || n <= 0) return color;
        const int lit = int(std::floor(phase * n)) % n;
        return withOpacity(color, k == lit ? 1.0 : 0.35);
    }
    void stroke(const QPainterPath& path, qreal scale = 1) { stroke(path, color, scale); }
    void stroke(const QPainterPath& path, const QColor& c, qreal scale = 1) {
        QPen pen(c, w * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(path, pen);
    }
    void fill(const QPainterPath& path) { p.fillPath(path, color); }
    void fill(const QPainterPath& path, const QColor& c) { p.fillPath(path, c); }
    // Clears a shape (the cut-out around a badge or inside a filled symbol).
    void erase(const QPainterPath& path) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(path, Qt::black);
        p.restore();
    }
};

using Draw = std::function<void(Sym&)>;

QPainterPath chevron(QPointF a, QPointF tip, QPointF b) { return poly({a, tip, b}); }

// A single-headed arrow from `from` to `to`, head size `h`.
QPainterPath arrow(QPointF from, QPointF to, qreal h = 3) {
    QPainterPath p = line(from.x(), from.y(), to.x(), to.y());
    const QLineF l(to, from);
    const qreal a = qDegreesToRadians(-l.angle());
    for (qreal side : {-1.0, 1.0}) {
        const qreal b = a + side * qDegreesToRadians(40.0);
        p.moveTo(to);
        p.lineTo(to.x() + h * std::cos(b), to.y() + h * std::sin(b));
    }
    return p;
}

// A five-pointed star filling the 16-unit box.
QPainterPath starShape() {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 3.0 : 7.0;
        const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
        const QPointF pt(8 + r * std::cos(a), 8.6 + r * std::sin(a));
        if (i == 0) p.moveTo(pt); else p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// Cuts a stroked path out of what is drawn (the mark inside a filled circle).
void cutStroke(Sym& s, const QPainterPath& path) {
    QPainterPathStroker st;
    st.setWidth(s.w * 1.1);
    st.setCapStyle(Qt::RoundCap);
    s.erase(st.createStroke(path));
}

void magnifier(Sym& s, bool plus, bool minus) {
    s.stroke(circle(2, 2, 9.5));
    s.stroke(line(10, 10, 14, 14), 1.2);
    if (plus || minus) s.stroke(line(4.5, 6.75, 9, 6.75), 0.85);
    if (plus) s.stroke(line(6.75, 4.5, 6.75, 9), 0.85);
}

void waveBars(Sym& s, qreal x0, qreal x1, qreal cy, qreal scale) {
    const qreal heights[] = {0.35, 0.7, 1.0, 0.55, 0.85, 0.45, 0.25};
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        const qreal x = x0 + (x1 - x0) * i / (n - 1);
        const qreal h = heights[i] * scale;
        s.stroke(line(x, cy - h, x, cy + h), s.layer(i, n), 0.9);
    }
}

void badge(Sym& s, bool plus, bool minus, bool magnify) {
    // A small disc at the lower right, cut free of what lies under it.
    const QRectF disc(9, 9, 7, 7);
    QPainterPath ring;
    ring.addEllipse(disc.adjusted(-1.2, -1.2, 1.2, 1.2));
    s.erase(ring);
    if (magnify) {
        s.stroke(circle(9.6, 9.6, 4.4), 0.75);
        s.stroke(line(13.2, 13.2, 15.4, 15.4), 0.85);
        return;
    }
    QPainterPath d;
    d.addEllipse(disc);
    s.fill(d);
    QPainterPath cut;
    if (plus || minus) {
        cut.addRect(QRectF(10.6, 12.1, 3.8, 0.9));
        if (plus) cut.addRect(QRectF(12.05, 10.6, 0.9, 3.8));
    }
    s.erase(cut);
}

QPainterPath speakerCone() { return poly({{1.5, 6}, {4.5, 6}, {8.5, 2.5}, {8.5, 13.5}, {4.5, 10}, {1.5, 10}}, true); }

void speakerWaves(Sym& s, int count) {
    const qreal radii[] = {2.5, 5.0, 7.5};
    for (int i = 0; i < count; ++i) s.stroke(arc(8.5, 8, radii[i], -45, 45), s.layer(i, count), 0.9);
}

QPainterPath document(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath d;
    const qreal fold = 3;
    d.moveTo(x, y + 1);
    d.quadTo(x, y, x + 1, y);
    d.lineTo(x + w - fold, y);
    d.lineTo(x + w, y + fold);
    d.lineTo(x + w, y + h - 1);
    d.quadTo(x + w, y + h, x + w - 1, y + h);
    d.lineTo(x + 1, y + h);
    d.quadTo(x, y + h, x, y + h - 1);
    d.closeSubpath();
    return d;
}

QPainterPath gear(qreal cx, qreal cy, qreal outer, qreal inner, int teeth) {
    QPainterPath g;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a0 = 2 * M_PI * (i - 0.5) / (teeth * 2), a1 = 2 * M_PI * (i + 0.5) / (teeth * 2);
        const QPointF p0(cx + r * std::cos(a0), cy + r * std::sin(a0));
        const QPointF p1(cx + r * std::cos(a1), cy + r * std::sin(a1));
        if (i == 0) g.moveTo(p0);
        else g.lineTo(p0);
        g.lineTo(p1);
    }
    g.closeSubpath();
    return g;
}

QPainterPath cubeOutline(QPainterPath* inner) {
    const QPointF top(8, 1.5), left(2, 4.8), right(14, 4.8), centre(8, 8.1), bl(2, 11.2), br(14, 11.2),
        bottom(8, 14.5);
    QPainterPath o = poly({top, right, br, bottom, bl, left}, true);
    if (inner) {
        *inner = line(left.x(), left.y(), centre.x(), centre.y());
        inner->lineTo(right);
        inner->moveTo(centre);
        inner->lineTo(bottom);
    }
    return o;
}

QPainterPath linkPart(qreal cx, qreal cy) {
    // One rounded oblong link at 45°.
    QPainterPath p = continuousRoundedRect(QRectF(-4.5, -2, 9, 4), 2);
    QTransform t;
    t.translate(cx, cy);
    t.rotate(-45);
    return t.map(p);
}

const QHash<QString, Draw>& drawings() {
    static const QHash<QString, Draw> table = {
        // ---- marks and arrows ----
        {"xmark", [](Sym& s) { QPainterPath x = line(3.5, 3.5, 12.5, 12.5); x.addPath(line(12.5, 3.5, 3.5, 12.5)); s.stroke(x); }},
        {"xmark.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13)); QPainterPath x = line(5.5, 5.5, 10.5, 10.5); x.addPath(line(10.5, 5.5, 5.5, 10.5)); s.stroke(x, 0.9); }},
        {"arrow.up.left", [](Sym& s) { s.stroke(arrow({13, 13}, {3, 3})); }},
        {"pencil", [](Sym& s) {
             s.stroke(poly({{3, 13}, {3.6, 10.2}, {11.2, 2.6}, {13.4, 4.8}, {5.8, 12.4}, {3, 13}}), 0.85);
             s.stroke(line(9.6, 4.2, 11.8, 6.4), 0.7); }},
        {"eraser", [](Sym& s) {
             s.stroke(poly({{2.5, 10}, {8.5, 4}, {13.5, 9}, {9, 13.5}, {6, 13.5}, {2.5, 10}}), 0.85);
             s.stroke(line(5.5, 7, 10.5, 12), 0.7); s.stroke(line(9, 13.5, 14, 13.5), 0.6); }},
        {"note.text", [](Sym& s) {
             QPainterPath n = line(6.5, 3, 6.5, 11); n.addPath(line(6.5, 3, 11.5, 2)); s.stroke(n, 0.85);
             s.fill(circle(2.5, 9.5, 4.5)); QPainterPath t = line(10, 7, 14, 7); t.addPath(line(10, 10, 14, 10));
             t.addPath(line(8.5, 13, 14, 13)); s.stroke(t, 0.6); }},
        {"record.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13), 0.85); s.fill(circle(4.5, 4.5, 7)); }},
        {"checkmark", [](Sym& s) { s.stroke(poly({{2.5, 8.5}, {6.3, 12.5}, {13.5, 3.5}})); }},
        {"plus", [](Sym& s) { QPainterPath x = line(8, 2.5, 8, 13.5); x.addPath(line(2.5, 8, 13.5, 8)); s.stroke(x); }},
        {"chevron.down", [](Sym& s) { s.stroke(chevron({2.5, 5.5}, {8, 11}, {13.5, 5.5})); }},
        {"chevron.left", [](Sym& s) { s.stroke(chevron({10.5, 2.5}, {5, 8}, {10.5, 13.5})); }},
        {"chevron.right", [](Sym& s) { s.stroke(chevron({5.5, 2.5}, {11, 8}, {5.5, 13.5})); }},
        {"chevron.up.chevron.down", [](Sym& s) { s.stroke(chevron({4.5, 6}, {8, 2.5}, {11.5, 6})); s.stroke(chevron({4.5, 10}, {8, 13.5}, {11.5, 10})); }},
        {"arrow.right.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13)); s.stroke(arrow({4.5, 8}, {11.5, 8}, 2.8), 0.9); }},
        {"exclamationmark.triangle.fill", [](Sym& s) {
             s.fill(poly({{8, 1.5}, {15, 14}, {1, 14}}, true));
             QPainterPath mark = line(8, 5.5, 8, 9.5);
             s.p.save();
             s.p.setCompositionMode(QPainter::CompositionMode_Clear);
             s.p.strokePath(mark, QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
             s.p.restore();
             s.erase(circle(7.1, 11, 1.8)); }},
        {"mic.fill", [](Sym& s) {
             s.fill(rrect(5.5, 1, 5, 9, 2.5));
             QPainterPath cup;
             cup.moveTo(3.5, 7.5);
             cup.cubicTo(3.5, 13, 12.5, 13, 12.5, 7.5);
             cup.addPath(line(8, 12, 8, 14.5));
             cup.addPath(line(5.5, 14.5, 10.5, 14.5));
             s.stroke(cup, 0.85); }},
        {"arrow.left.and.right", [](Sym& s) { QPainterPath a = arrow({8, 8}, {1.5, 8}); a.addPath(arrow({8, 8}, {14.5, 8})); s.stroke(a); }},
        {"arrow.up.and.down", [](Sym& s) { QPainterPath a = arrow({8, 8}, {8, 1.5}); a.addPath(arrow({8, 8}, {8, 14.5})); s.stroke(a); }},
        {"arrow.up.left.and.arrow.down.right", [](Sym& s) { QPainterPath a = arrow({6.5, 6.5}, {2, 2}, 3.5); a.addPath(arrow({9.5, 9.5}, {14, 14}, 3.5)); s.stroke(a); }},
        {"arrow.uturn.backward", [](Sym& s) {
             QPainterPath p; p.moveTo(3, 6); p.lineTo(10, 6); p.cubicTo(15, 6, 15, 13.5, 10, 13.5); p.lineTo(6, 13.5);
             p.addPath(chevron({6, 2.5}, {2.5, 6}, {6, 9.5})); s.stroke(p); }},
        {"arrow.uturn.forward", [](Sym& s) {
             QPainterPath p; p.moveTo(13, 6); p.lineTo(6, 6); p.cubicTo(1, 6, 1, 13.5, 6, 13.5); p.lineTo(10, 13.5);
             p.addPath(chevron({10, 2.5}, {13.5, 6}, {10, 9.5})); s.stroke(p); }},
        {"arrow.down.doc", [](Sym& s) { s.stroke(document(3, 1.5, 10, 13)); s.stroke(arrow({8, 5}, {8, 11.5}, 2.8), 0.9); }},
        {"repeat", [](Sym& s) {
             QPainterPath p; p.moveTo(2.5, 8.5); p.lineTo(2.5, 7); p.quadTo(2.5, 4.5, 5, 4.5); p.lineTo(13, 4.5);
             p.addPath(chevron({10.5, 2}, {13, 4.5}, {10.5, 7}));
             p.moveTo(13.5, 7.5); p.lineTo(13.5, 9); p.quadTo(13.5, 11.5, 11, 11.5); p.lineTo(3, 11.5);
             p.addPath(chevron({5.5, 9}, {3, 11.5}, {5.5, 14})); s.stroke(p); }},
        {"point.topleft.down.to.point.bottomright.curvepath", [](Sym& s) {
             s.fill(circle(1, 1, 4)); s.fill(circle(11, 11, 4));
             QPainterPath c; c.moveTo(5, 3); c.cubicTo(15, 3, 1, 13, 11, 13); s.stroke(c, 0.8); }},
        // ---- sample player ----
        {"1.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13), 0.85); s.stroke(poly({{6.3, 6}, {8.4, 4.6}, {8.4, 11.5}}), 0.9);
             s.stroke(line(6.4, 11.5, 10.2, 11.5), 0.9); }},
        {"arrow.left", [](Sym& s) { s.stroke(arrow({14, 8}, {2, 8}, 4.5)); }},
        {"arrow.left.arrow.right", [](Sym& s) { QPainterPath a = arrow({14, 5}, {2, 5}, 3.2); a.addPath(arrow({2, 11}, {14, 11}, 3.2)); s.stroke(a, 0.9); }},
        {"arrow.counterclockwise", [](Sym& s) {
             QPainterPath a = arc(8, 8.5, 5.5, 200, 470); s.stroke(a);
             s.stroke(chevron({0.6, 5.2}, {2.8, 8.6}, {6.1, 6.5}), 0.9); }},
        {"folder", [](Sym& s) { s.stroke(poly({{1.5, 4}, {1.5, 13}, {14.5, 13}, {14.5, 5.5}, {7.5, 5.5}, {6, 3}, {1.5, 3}}, true), 0.85); }},
        {"cloud", [](Sym& s) {
             QPainterPath c; c.moveTo(4.5, 12.5); c.cubicTo(1.2, 12.5, 1.2, 8, 4.3, 7.9); c.cubicTo(4.5, 4, 9.8, 3, 11, 6.8);
             c.cubicTo(14.8, 6.6, 15.5, 12.5, 11.8, 12.5); c.closeSubpath(); s.stroke(c, 0.85); }},
        {"speaker.slash", [](Sym& s) { s.stroke(speakerCone(), 0.8); s.stroke(line(2, 2, 14, 14), 0.9); }},
        {"arrow.right.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); cutStroke(s, arrow({4.5, 8}, {11.5, 8}, 3)); }},
        // ---- transport ----
        {"play.fill", [](Sym& s) { s.fill(poly({{3.5, 2}, {13.5, 8}, {3.5, 14}}, true)); }},
        {"pause.fill", [](Sym& s) { s.fill(rrect(3, 2, 3.6, 12, 1)); s.fill(rrect(9.4, 2, 3.6, 12, 1)); }},
        {"stop.fill", [](Sym& s) { s.fill(rrect(2.5, 2.5, 11, 11, 2)); }},
        {"play.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); s.erase(poly({{6.3, 4.5}, {11.8, 8}, {6.3, 11.5}}, true)); }},
        {"pause.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13)); QPainterPath b = line(6.3, 5.3, 6.3, 10.7); b.addPath(line(9.7, 5.3, 9.7, 10.7)); s.stroke(b, 1.1); }},
        {"pause.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); QPainterPath b = rrect(5.3, 4.8, 2.1, 6.4, 0.6); b.addPath(rrect(8.6, 4.8, 2.1, 6.4, 0.6)); s.erase(b); }},
        {"power", [](Sym& s) { s.stroke(arc(8, 8.8, 5.8, -60, 240)); s.stroke(line(8, 1.8, 8, 7.5)); }},
        // ---- sound ----
        {"speaker.wave.2", [](Sym& s) { s.stroke(speakerCone(), 0.8); speakerWaves(s, 2); }},
        {"speaker.wave.2.fill", [](Sym& s) { s.fill(speakerCone()); speakerWaves(s, 2); }},
        {"speaker.wave.3.fill", [](Sym& s) { QTransform t; t.translate(-0.5, 0); t.scale(0.8, 1); s.fill(t.map(speakerCone()));
             const qreal radii[] = {2.3, 4.4, 6.5};
             for (int i = 0; i < 3; ++i) s.stroke(arc(6.8, 8, radii[i], -45, 45), s.layer(i, 3), 0.85); }},
        {"speaker.slash.fill", [](Sym& s) {
             s.fill(speakerCone()); speakerWaves(s, 1);
             QPen gap(Qt::black, s.w * 2.2, Qt::SolidLine, Qt::RoundCap);
             s.p.save(); s.p.setCompositionMode(QPainter::CompositionMode_Clear); s.p.strokePath(line(2, 2, 14, 14), gap); s.p.restore();
             s.stroke(line(2, 2, 14, 14), 0.9); }},
        {"waveform", [](Sym& s) { waveBars(s, 2, 14, 8, 6); }},
        {"waveform.path", [](Sym& s) {
             QPainterPath w; w.moveTo(1, 8);
             for (int i = 1; i <= 56; ++i) { const qreal t = i / 56.0; const qreal env = std::sin(M_PI * t);
                 w.lineTo(1 + 14 * t, 8 - 5.5 * env * std::sin(2 * M_PI * 4 * t)); }
             s.stroke(w, 0.8); }},
        {"waveform.path.ecg", [](Sym& s) { s.stroke(poly({{1, 8.5}, {4.5, 8.5}, {6, 5.5}, {7.5, 13}, {9.5, 2.5}, {11, 10}, {12, 8.5}, {15, 8.5}}), 0.9); }},
        {"waveform.badge.plus", [](Sym& s) { waveBars(s, 1.5, 11, 7, 5.5); badge(s, true, false, false); }},
        {"waveform.badge.minus", [](Sym& s) { waveBars(s, 1.5, 11, 7, 5.5); badge(s, false, true, false); }},
        {"waveform.badge.magnifyingglass", [](Sym& s) { waveBars(s, 1.5, 11, 7, 5.5); badge(s, false, false, true); }},
        {"water.waves", [](Sym& s) {
             for (int k = 0; k < 3; ++k) { QPainterPath w; const qreal y = 4 + 4 * k; w.moveTo(1.5, y);
                 for (int i = 0; i < 3; ++i) { const qreal x = 1.5 + i * 4.33; w.cubicTo(x + 1.1, y - 2, x + 3.2, y + 2, x + 4.33, y); }
                 s.stroke(w, s.layer(k, 3), 0.85); } }},
        {"music.note.list", [](Sym& s) {
             QPainterPath l = line(1.5, 3, 8, 3); l.addPath(line(1.5, 7, 8, 7)); l.addPath(line(1.5, 11, 6, 11)); s.stroke(l, 0.85);
             s.fill(ellipse(8.2, 10.6, 3.6, 2.8)); s.stroke(line(11.4, 12, 11.4, 2.2), 0.8); s.stroke(line(11.4, 2.2, 14.5, 3.6), 0.8); }},
        {"flame.fill", [](Sym& s) {
             QPainterPath f; f.moveTo(8, 0.8); f.cubicTo(9, 4, 13.5, 6, 13, 10.5); f.cubicTo(12.6, 13.5, 10.5, 15, 8, 15);
             f.cubicTo(5, 15, 3, 13, 3, 10.5); f.cubicTo(3, 8, 4.5, 7, 5.5, 5.5); f.cubicTo(6, 7.5, 6.8, 8, 7.2, 8.2);
             f.cubicTo(7.8, 6, 8.6, 3.8, 8, 0.8); f.closeSubpath(); s.fill(f);
             QPainterPath core; core.moveTo(8, 9); core.cubicTo(9.5, 10.5, 10.5, 11.5, 10, 13); core.cubicTo(9.6, 14, 6.4, 14, 6, 13);
             core.cubicTo(5.6, 11.5, 7, 10.5, 8, 9); core.closeSubpath(); s.erase(core); }},
        // ---- charts and layout ----
        {"chart.bar.fill", [](Sym& s) { s.fill(rrect(2, 8, 3, 6, 0.8)); s.fill(rrect(6.5, 4.5, 3, 9.5, 0.8)); s.fill(rrect(11, 2, 3, 12, 0.8)); }},
        {"chart.line.uptrend.xyaxis", [](Sym& s) { s.stroke(poly({{2, 1.5}, {2, 14}, {14.5, 14}})); s.stroke(poly({{4.5, 11}, {7.5, 7.5}, {10, 9.5}, {14, 4}}), 0.9); }},
        {"chart.line.flattrend.xyaxis", [](Sym& s) { s.stroke(poly({{2, 1.5}, {2, 14}, {14.5, 14}})); s.stroke(poly({{4.5, 8}, {8, 7}, {11, 8.5}, {14, 7.5}}), 0.9); }},
        {"line.3.horizontal.decrease", [](Sym& s) { QPainterPath l = line(1.5, 4, 14.5, 4); l.addPath(line(4, 8, 12, 8)); l.addPath(line(6.5, 12, 9.5, 12)); s.stroke(l); }},
        {"slider.horizontal.3", [](Sym& s) {
             const qreal ys[] = {3.5, 8, 12.5}, knobs[] = {10, 5, 8.5};
             for (int i = 0; i < 3; ++i) { s.stroke(line(1.5, ys[i], 14.5, ys[i]), 0.75); s.fill(circle(knobs[i] - 2, ys[i] - 2, 4)); } }},
        {"rectangle.split.1x2", [](Sym& s) { s.stroke(rrect(1.5, 2, 13, 12, 2), 0.85); s.stroke(line(1.5, 8, 14.5, 8), 0.85); }},
        {"sidebar.left", [](Sym& s) { s.stroke(rrect(1.5, 2.5, 13, 11, 2), 0.85); s.stroke(line(6, 2.5, 6, 13.5), 0.85);
             QPainterPath t = line(3.3, 5.2, 4.3, 5.2); t.addPath(line(3.3, 7.2, 4.3, 7.2)); s.stroke(t, 0.6); }},
        {"sidebar.right", [](Sym& s) { s.stroke(rrect(1.5, 2.5, 13, 11, 2), 0.85); s.stroke(line(10, 2.5, 10, 13.5), 0.85);
             QPainterPath t = line(11.7, 5.2, 12.7, 5.2); t.addPath(line(11.7, 7.2, 12.7, 7.2)); s.stroke(t, 0.6); }},
        {"square.grid.3x3", [](Sym& s) { for (int r = 0; r < 3; ++r) for (int c = 0; c < 3; ++c) s.stroke(rrect(1.5 + c * 4.6, 1.5 + r * 4.6, 3.6, 3.6, 0.8), 0.55); }},
        {"square.grid.2x2", [](Sym& s) { for (int r = 0; r < 2; ++r) for (int c = 0; c < 2; ++c) s.stroke(rrect(2 + c * 6.5, 2 + r * 6.5, 5.5, 5.5, 1.2), 0.8); }},
        {"rectangle.3.group", [](Sym& s) {
             s.stroke(rrect(1.5, 2, 13, 5, 1.2), 0.8); s.stroke(rrect(1.5, 9, 5.8, 5, 1.2), 0.8); s.stroke(rrect(8.7, 9, 5.8, 5, 1.2), 0.8); }},
        {"pianokeys", [](Sym& s) {
             s.stroke(rrect(1.5, 2.5, 13, 11, 1.5), 0.8);
             for (qreal x : {5.8, 10.2}) s.stroke(line(x, 8.5, x, 13.5), 0.7);
             for (qreal x : {4.6, 9.0}) s.fill(rrect(x, 2.5, 2.4, 6, 0.4));
             s.fill(rrect(12.0, 2.5, 1.9, 6, 0.4)); }},
        {"star.fill", [](Sym& s) {
             QPolygonF star;
             for (int k = 0; k < 10; ++k) {
                 const qreal a = qDegreesToRadians(-90.0 + 36.0 * k), r = k % 2 ? 3.0 : 7.0;
                 star << QPointF(8 + r * std::cos(a), 8.6 + r * std::sin(a));
             }
             QPainterPath path; path.addPolygon(star); path.closeSubpath(); s.fill(path); }},
        {"square.grid.4x3.fill", [](Sym& s) { for (int r = 0; r < 3; ++r) for (int c = 0; c < 4; ++c) s.fill(rrect(1 + c * 3.6, 3 + r * 3.6, 2.8, 2.8, 0.6)); }},
        {"circle.hexagongrid", [](Sym& s) {
             s.stroke(circle(1.5, 1.5, 13), 0.85);
             const QPointF dots[] = {{8, 8}, {8, 4.6}, {8, 11.4}, {5, 6.3}, {11, 6.3}, {5, 9.7}, {11, 9.7}};
             for (const QPointF& d : dots) s.fill(circle(d.x() - 1.1, d.y() - 1.1, 2.2)); }},
        {"dial.medium", [](Sym& s) {
             s.stroke(circle(3.5, 3.5, 9), 0.85); s.stroke(line(8, 8, 8, 4.8), 0.9);
             for (int k = 0; k < 7; ++k) { const qreal a = qDegreesToRadians(135.0 + 45.0 * k); if (k == 6) break;
                 s.stroke(line(8 + 6.2 * std::cos(a), 8 + 6.2 * std::sin(a), 8 + 7.3 * std::cos(a), 8 + 7.3 * std::sin(a)), 0.6); } }},
        {"cube", [](Sym& s) { QPainterPath inner; s.stroke(cubeOutline(&inner), 0.85); s.stroke(inner, 0.85); }},
        {"cube.fill", [](Sym& s) { QPainterPath inner; s.fill(cubeOutline(&inner));
             QPen pen(Qt::black, s.w * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
             s.p.save(); s.p.setCompositionMode(QPainter::CompositionMode_Clear); s.p.strokePath(inner, pen); s.p.restore(); }},
        {"a.square", [](Sym& s) { s.stroke(rrect(1.5, 1.5, 13, 13, 3), 0.85); QPainterPath a = poly({{5, 12}, {8, 4}, {11, 12}}); a.addPath(line(6.1, 9.2, 9.9, 9.2)); s.stroke(a, 0.85); }},
        {"b.square", [](Sym& s) { s.stroke(rrect(1.5, 1.5, 13, 13, 3), 0.85);
             QPainterPath b; b.moveTo(5.5, 4); b.lineTo(5.5, 12); b.lineTo(9, 12); b.cubicTo(11.5, 12, 11.5, 8, 9, 8); b.lineTo(5.5, 8);
             b.moveTo(5.5, 4); b.lineTo(8.6, 4); b.cubicTo(10.8, 4, 10.8, 8, 8.6, 8); s.stroke(b, 0.85); }},
        // ---- objects ----
        {"gearshape.fill", [](Sym& s) { s.fill(gear(8, 8, 7, 5.4, 8)); s.erase(circle(5.6, 5.6, 4.8)); }},
        {"cpu", [](Sym& s) { s.stroke(rrect(3.5, 3.5, 9, 9, 1.5), 0.85); s.fill(rrect(6, 6, 4, 4, 0.6));
             QPainterPath pins; for (qreal c : {5.8, 8.0, 10.2}) { pins.addPath(line(c, 1, c, 3.5)); pins.addPath(line(c, 12.5, c, 15));
                 pins.addPath(line(1, c, 3.5, c)); pins.addPath(line(12.5, c, 15, c)); } s.stroke(pins, 0.6); }},
        {"keyboard", [](Sym& s) { s.stroke(rrect(0.8, 3.5, 14.4, 9, 1.5), 0.8);
             QPainterPath keys; for (int r = 0; r < 2; ++r) for (int c = 0; c < 5; ++c) keys.addRect(QRectF(2.6 + c * 2.3, 5.3 + r * 2.2, 1.2, 1));
             keys.addRect(QRectF(4.5, 9.9, 7, 1)); s.fill(keys); }},
        {"cable.connector", [](Sym& s) { s.stroke(rrect(4, 1.5, 8, 6.5, 1.2), 0.85); QPainterPath pins = line(6.5, 3.5, 6.5, 5.5); pins.addPath(line(9.5, 3.5, 9.5, 5.5)); s.stroke(pins, 0.7);
             s.stroke(poly({{5.5, 8}, {6.5, 10.5}, {9.5, 10.5}, {10.5, 8}}), 0.85); s.stroke(line(8, 10.5, 8, 15), 0.9); }},
        {"doc.on.doc", [](Sym& s) { s.stroke(document(5.5, 1.5, 9, 11), 0.85); QPainterPath back = document(1.5, 4, 9, 11); s.erase(back); s.stroke(back, 0.85); }},
        {"trash", [](Sym& s) { s.stroke(line(1.5, 3.8, 14.5, 3.8), 0.85); s.stroke(poly({{6, 3.8}, {6.3, 1.8}, {9.7, 1.8}, {10, 3.8}}), 0.85);
             s.stroke(poly({{3.2, 3.8}, {4.2, 14.2}, {11.8, 14.2}, {12.8, 3.8}}), 0.85);
             QPainterPath r = line(6.2, 6.5, 6.4, 11.8); r.addPath(line(9.8, 6.5, 9.6, 11.8)); s.stroke(r, 0.6); }},
        {"arrow.right", [](Sym& s) { s.stroke(line(2, 8, 13.5, 8), 1); s.stroke(poly({{9, 3.5}, {13.5, 8}, {9, 12.5}}), 1); }},
        {"hand.tap", [](Sym& s) {
             QPainterPath h; h.moveTo(6, 14.5); h.lineTo(4, 10); h.cubicTo(3.4, 8.6, 5, 8, 5.8, 9.2); h.lineTo(6.6, 10.4);
             h.lineTo(6.6, 4); h.cubicTo(6.6, 2.8, 8.4, 2.8, 8.4, 4); h.lineTo(8.4, 8); h.cubicTo(8.4, 7, 10, 7, 10, 8);
             h.cubicTo(10, 7.2, 11.6, 7.2, 11.6, 8.4); h.cubicTo(11.6, 7.8, 13, 7.8, 13, 9); h.lineTo(13, 11.5); h.lineTo(12, 14.5);
             s.stroke(h, 0.85); s.stroke(poly({{4.6, 3.4}, {3.4, 2.2}}), 0.7); s.stroke(poly({{10.4, 3.4}, {11.6, 2.2}}), 0.7); }},
        {"shuffle", [](Sym& s) {
             QPainterPath a; a.moveTo(1.5, 4.5); a.lineTo(4.5, 4.5); a.cubicTo(8, 4.5, 8, 11.5, 11.5, 11.5); a.lineTo(13.5, 11.5);
             QPainterPath b; b.moveTo(1.5, 11.5); b.lineTo(4.5, 11.5); b.cubicTo(8, 11.5, 8, 4.5, 11.5, 4.5); b.lineTo(13.5, 4.5);
             s.stroke(a, 0.9); s.stroke(b, 0.9); s.stroke(poly({{11.5, 2.5}, {13.8, 4.5}, {11.5, 6.5}}), 0.9);
             s.stroke(poly({{11.5, 9.5}, {13.8, 11.5}, {11.5, 13.5}}), 0.9); }},
        {"scissors", [](Sym& s) { s.stroke(circle(1.5, 9.5, 4.5), 0.8); s.stroke(circle(10, 9.5, 4.5), 0.8);
             QPainterPath b = line(5.3, 10, 11.5, 1.5); b.addPath(line(10.7, 10, 4.5, 1.5)); s.stroke(b, 0.8); }},
        {"link", [](Sym& s) { s.stroke(linkPart(5.6, 10.4), 0.85); s.stroke(linkPart(10.4, 5.6), 0.85); }},
        {"link.slash", [](Sym& s) { s.stroke(linkPart(5.6, 10.4), 0.85); s.stroke(linkPart(10.4, 5.6), 0.85); s.erase(line(2, 2, 14, 14)); s.stroke(line(2.5, 2.5, 13.5, 13.5), 0.85); }},
        {"link.badge.plus", [](Sym& s) { s.stroke(linkPart(5, 9), 0.8); s.stroke(linkPart(9.4, 4.6), 0.8); badge(s, true, false, false); }},
        {"puzzlepiece.extension.fill", [](Sym& s) {
             QPainterPath pz; pz.moveTo(2, 5); pz.lineTo(5.8, 5); pz.cubicTo(5, 1.5, 10, 1.5, 9.2, 5); pz.lineTo(13, 5); pz.lineTo(13, 8.4);
             pz.cubicTo(16.2, 7.6, 16.2, 12.4, 13, 11.6); pz.lineTo(13, 14.5); pz.lineTo(2, 14.5); pz.closeSubpath(); s.fill(pz); }},
        {"questionmark.circle", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13), 0.85);
             QPainterPath q; q.moveTo(5.8, 6.2); q.cubicTo(5.8, 3.6, 10.4, 3.6, 10.2, 6.3); q.cubicTo(10, 8, 8, 8, 8, 9.8); s.stroke(q, 0.9); s.fill(circle(7.1, 11.2, 1.8)); }},
        {"brain.head.profile", [](Sym& s) {
             QPainterPath h; h.moveTo(4.5, 15); h.lineTo(4.5, 12); h.cubicTo(1.5, 10.5, 1.5, 6, 2.5, 4.5); h.cubicTo(4, 1, 10, 0.5, 12.5, 3.5);
             h.cubicTo(14, 5.5, 13.5, 7, 13.5, 8); h.lineTo(15, 10.5); h.lineTo(13.5, 11); h.lineTo(13.5, 12.5); h.quadTo(13.5, 13.5, 12, 13.5); h.lineTo(10.5, 13.5); h.lineTo(10.5, 15);
             s.stroke(h, 0.8); QPainterPath b; b.moveTo(5.5, 8); b.cubicTo(5, 4.5, 8.5, 3.5, 10, 5.5); b.cubicTo(11.5, 7, 9, 9, 8, 7.5); s.stroke(b, 0.6); }},
        {"calendar.badge.clock", [](Sym& s) { s.stroke(rrect(1, 2.5, 11.5, 10.5, 1.8), 0.8); s.stroke(line(1, 5.5, 12.5, 5.5), 0.8);
             QPainterPath rings = line(4, 1, 4, 3.5); rings.addPath(line(9.5, 1, 9.5, 3.5)); s.stroke(rings, 0.8);
             QPainterPath disc; disc.addEllipse(QRectF(7.2, 7.2, 8.6, 8.6)); s.erase(disc); s.stroke(circle(8.2, 8.2, 6.6), 0.75);
             s.stroke(poly({{11.5, 9.7}, {11.5, 11.5}, {12.9, 12.4}}), 0.65); }},
        {"wand.and.stars", [](Sym& s) { s.stroke(line(2, 14, 10, 6), 1.1);
             auto star = [&](qreal x, qreal y, qreal r) { QPainterPath st; st.moveTo(x, y - r);
                 st.quadTo(x, y, x + r, y); st.quadTo(x, y, x, y + r); st.quadTo(x, y, x - r, y); st.quadTo(x, y, x, y - r); s.fill(st); };
             star(11.5, 4.5, 3.2); star(5.5, 3.5, 1.8); star(13, 10, 1.6); }},
        {"function", [](Sym& s) {
             QPainterPath f; f.moveTo(9.5, 2.3); f.cubicTo(7.5, 1.6, 6.6, 2.8, 6.3, 5); f.lineTo(5.2, 12); f.cubicTo(4.9, 14, 3.8, 14.6, 2, 14);
             f.addPath(line(4, 6.5, 9, 6.5)); s.stroke(f, 0.8);
             QPainterPath x = line(9.5, 8.5, 14, 13.5); x.addPath(line(14, 8.5, 9.5, 13.5)); s.stroke(x, 0.7); }},
        {"wind", [](Sym& s) { QPainterPath w; w.moveTo(1.5, 6); w.lineTo(10, 6); w.cubicTo(13, 6, 13, 2, 10.5, 2.2);
             w.moveTo(1.5, 9.5); w.lineTo(12, 9.5); w.cubicTo(15.5, 9.5, 15.5, 14, 12.5, 14); w.moveTo(1.5, 12.5); w.lineTo(7, 12.5); s.stroke(w, 0.85); }},
        {"plus.magnifyingglass", [](Sym& s) { magnifier(s, true, false); }},
        {"magnifyingglass", [](Sym& s) { magnifier(s, false, false); }},
        {"star", [](Sym& s) { s.stroke(starShape()); }},
        {"arrow.right.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); cutStroke(s, arrow({4.5, 8}, {11.5, 8}, 3)); }},
        {"plus.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); QPainterPath x = line(8, 4.5, 8, 11.5); x.addPath(line(4.5, 8, 11.5, 8)); cutStroke(s, x); }},
        {"xmark.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); QPainterPath x = line(5.5, 5.5, 10.5, 10.5); x.addPath(line(10.5, 5.5, 5.5, 10.5)); cutStroke(s, x); }},
        {"drop.fill", [](Sym& s) { QPainterPath d; d.moveTo(8, 1.5); d.cubicTo(8, 1.5, 3, 7.5, 3, 10); d.cubicTo(3, 12.9, 5.2, 14.5, 8, 14.5); d.cubicTo(10.8, 14.5, 13, 12.9, 13, 10); d.cubicTo(13, 7.5, 8, 1.5, 8, 1.5); s.fill(d); }},
        {"clock.arrow.2.circlepath", [](Sym& s) { QPainterPath a; a.arcMoveTo(1.5, 1.5, 13, 13, 100); a.arcTo(1.5, 1.5, 13, 13, 100, 250); s.stroke(a); s.stroke(arrow({3.2, 4.2}, {2.2, 1.8}, 2.5)); s.stroke(poly({{8, 4.5}, {8, 8}, {10.5, 9.5}})); }},
        {"waveform.circle", [](Sym& s) { s.stroke(circle(1, 1, 14)); waveBars(s, 4.5, 11.5, 8, 0.55); }},
        {"bolt.fill", [](Sym& s) { s.fill(poly({{9.5, 1}, {3.5, 9}, {7.5, 9}, {6.5, 15}, {12.5, 7}, {8.5, 7}, {9.5, 1}}, true)); }},
        {"wrench.fill", [](Sym& s) { s.stroke(line(3, 13, 9, 7), 1.8); QPainterPath h; h.arcMoveTo(7.5, 1.5, 7, 7, 200); h.arcTo(7.5, 1.5, 7, 7, 200, 250); s.stroke(h, 1.3); }},
        {"arrow.up.arrow.down", [](Sym& s) { s.stroke(arrow({5, 13.5}, {5, 2.5})); s.stroke(arrow({11, 2.5}, {11, 13.5})); }},
        {"minus.magnifyingglass", [](Sym& s) { magnifier(s, false, true); }},
        {"checkmark.circle.fill", [](Sym& s) { s.fill(circle(1, 1, 14)); cutStroke(s, poly({{4.5, 8.2}, {7, 10.8}, {11.5, 5.2}})); }},
        {"chevron.up", [](Sym& s) { s.stroke(chevron({2.5, 10.5}, {8, 5}, {13.5, 10.5})); }},
        {"target", [](Sym& s) { s.stroke(circle(1.5, 1.5, 13), 0.85); s.stroke(circle(4.5, 4.5, 7), 0.85); s.fill(circle(6.6, 6.6, 2.8)); }},
        {"memorychip", [](Sym& s) { s.stroke(rrect(2.5, 4, 11, 8, 1.2), 0.85);
             QPainterPath pins; for (qreal c : {4.5, 7.0, 9.5, 12.0}) { pins.addPath(line(c, 1.5, c, 4)); pins.addPath(line(c, 12, c, 14.5)); } s.stroke(pins, 0.6); }},
        {"arrow.left.arrow.right", [](Sym& s) { s.stroke(arrow({13.5, 5}, {2.5, 5})); s.stroke(arrow({2.5, 11}, {13.5, 11})); }},
        {"shield.lefthalf.filled", [](Sym& s) { QPainterPath sh; sh.moveTo(8, 1.5); sh.lineTo(14, 3.5); sh.cubicTo(14, 9.5, 12, 12.5, 8, 14.5);
             sh.cubicTo(4, 12.5, 2, 9.5, 2, 3.5); sh.closeSubpath(); s.stroke(sh, 0.85);
             QPainterPath half; half.moveTo(8, 1.5); half.lineTo(2, 3.5); half.cubicTo(2, 9.5, 4, 12.5, 8, 14.5); half.closeSubpath(); s.fill(half); }},
    };
    return table;
}

// Stroke width on the 16-unit grid for a text weight.
qreal strokeFor(QFont::Weight weight) {
    if (weight <= QFont::Light) return 1.2;
    if (weight <= QFont::Normal) return 1.45;
    if (weight <= QFont::Medium) return 1.6;
    if (weight <= QFont::DemiBold) return 1.75;
    if (weight <= QFont::Bold) return 1.95;
    return 2.15;
}

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, ColorRef color, QFont::Weight weight)
        : name_(std::move(name)), color_(color), weight_(weight) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = color_.resolve();
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.4f);
        const qreal side = std::min(rect.width(), rect.height());
        SymbolImage::paint(*p, QRectF(rect.center().x() + 0.5 - side / 2, rect.center().y() + 0.5 - side / 2, side, side),
                           name_, c, weight_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new SymbolIconEngine(name_, color_, weight_); }
    QString key() const override { return QStringLiteral("zelvar-symbol"); }

private:
    QString name_;
    ColorRef color_;
    QFont::Weight weight_;
};

} // namespace

bool SymbolImage::has(const QString& name) { return drawings().contains(name); }

const QStringList& SymbolImage::names() {
    static const QStringList list = [] {
        QStringList l = drawings().keys();
        l.sort();
        return l;
    }();
    return list;
}

void SymbolImage::paint(QPainter& p, const QRectF& box, const QString& name, const QColor& color,
                        QFont::Weight weight, qreal variablePhase) {
    const auto it = drawings().constFind(name);
    if (it == drawings().cend() || box.isEmpty() || color.alpha() == 0) return;
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const int step = variablePhase < 0 ? -1 : int(std::floor(variablePhase * 60)) % 60;
    // A symbol is drawn on a layer of its own (its cut-outs clear only the symbol, never what
    // lies beneath): the cached face where it lies on whole device pixels, else a layer made
    // for this paint.
    auto draw = [&](QPainter& lp, const QRectF& r) {
        lp.save();
        lp.translate(r.topLeft());
        lp.scale(r.width() / 16.0, r.height() / 16.0);
        Sym s{lp, color, strokeFor(weight), step < 0 ? -1.0 : step / 60.0};
        it.value()(s);
        lp.restore();
    };
    if (FaceCache::cacheable(p, square)) {
        const FaceKey key{{5, FaceCache::part(name), qint64(color.rgba()), int(weight), step}};
        FaceCache::paint(p, square, key, draw);
        return;
    }
    const QTransform t = p.deviceTransform();
    const qreal scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    const int px = std::max(1, int(std::ceil(side * scale)));
    QImage layer(px, px, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        draw(lp, QRectF(0, 0, px, px));
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(square, layer);
    p.restore();
}

QIcon SymbolImage::icon(const QString& name, ColorRef color, QFont::Weight weight) {
    return QIcon(new SymbolIconEngine(name, color, weight));
}

} // namespace zv
