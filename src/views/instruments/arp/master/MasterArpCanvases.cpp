#include "views/instruments/arp/master/MasterArpCanvases.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

#include "views/instruments/arp/master/MasterArpFormat.h"
#include "views/instruments/arp/master/MasterPanelControls.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using S = ArpPatternEditorState;

// ---- Euclidean ring ----------------------------------------------------------------------------

MasterEuclideanRing::MasterEuclideanRing(const S& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setFixedHeight(108); // 100 points and 4 above and below
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString MasterEuclideanRing::label() const
{
    const int64_t n = state_.euclideanSteps > 1 ? state_.euclideanSteps : 1;
    const int64_t k = std::clamp<int64_t>(state_.euclideanPulses, 0, n);
    return QStringLiteral("E(%1,%2)").arg(k).arg(n);
}

void MasterEuclideanRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 4, width(), 100);
    const QPointF c = area.center();
    const qreal r = std::min(area.width(), area.height()) * 0.5 - 8;
    const QColor gold = masterGold();
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    const std::vector<bool> on =
        masterarp::euclideanPulses(state_.euclideanSteps, state_.euclideanPulses, state_.euclideanRotation);
    const auto n = static_cast<int64_t>(on.size());
    std::vector<QPointF> pulses;
    for (int64_t i = 0; i < n; ++i) {
        const double a = double(i) / double(n) * 2 * M_PI - M_PI / 2;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (on[static_cast<std::size_t>(i)]) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(gold, 0.15));
            p.drawEllipse(pt, 7.5, 7.5);
            p.setBrush(gold);
            p.drawEllipse(pt, 4.5, 4.5);
            pulses.push_back(pt);
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withOpacity(ZelvarColors::textDisabled(), 0.4), 0.8));
            p.drawEllipse(pt, 2.5, 2.5);
        }
    }
    if (pulses.size() >= 2) {
        QPainterPath poly;
        poly.moveTo(pulses.front());
        for (std::size_t i = 1; i < pulses.size(); ++i) poly.lineTo(pulses[i]);
        poly.closeSubpath();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(gold, 0.3), 0.8));
        p.drawPath(poly);
    }
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(withOpacity(gold, 0.6));
    p.drawText(QRectF(c.x() - 40, c.y() - 10, 80, 20), Qt::AlignCenter, label());
}

// ---- envelope curve -----------------------------------------------------------------------------

AdsrCurve::AdsrCurve(const S& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setFixedHeight(64 + 14); // the curve and, under it, the segment letters
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::array<QPointF, 5> AdsrCurve::corners(const S& s, qreal w, qreal h)
{
    const double a = std::max(s.attackMs / 500, 0.05), d = std::max(s.decayMs / 2000, 0.05), su = 0.3,
                 q = std::max(s.releaseMs / 2000, 0.05);
    const double total = a + d + su + q;
    const qreal aw = a / total * w, dw = d / total * w, sw = su / total * w, qw = q / total * w;
    const qreal yb = h - 2, ys = (h - 4) * (1 - s.sustainLevel / 100) + 2;
    return {QPointF(0, yb), QPointF(aw, 2), QPointF(aw + dw, ys), QPointF(aw + dw + sw, ys),
            QPointF(aw + dw + sw + qw, yb)};
}

void AdsrCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), 64);
    p.fillPath(continuousRoundedRect(box, 4), ZelvarColors::bgInset());
    ZelvarEffects::controlInset(p, box, 4);
    const QColor gold = masterGold();
    const qreal w = width() - 8, h = box.height();
    p.translate(4, 0);
    const auto pt = corners(state_, w, h);
    QPainterPath outline;
    outline.moveTo(pt[0]);
    for (int i = 1; i < 5; ++i) outline.lineTo(pt[static_cast<std::size_t>(i)]);
    QPainterPath fill = outline;
    fill.lineTo(pt[0]);
    fill.closeSubpath();
    QLinearGradient g(QPointF(0, 2), QPointF(0, h - 2));
    g.setColorAt(0, withOpacity(gold, 0.2));
    g.setColorAt(1, withOpacity(gold, 0.02));
    p.fillPath(fill, g);
    p.setPen(QPen(withOpacity(gold, 0.8), 1.5));
    p.drawPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    for (const QPointF& c : pt) p.drawEllipse(c, 2.5, 2.5);
    p.setFont(ZelvarFonts::themed(7, QFont::Bold));
    p.setPen(ZelvarColors::textDisabled());
    static const char* letters[] = {"A", "D", "S", "R"};
    for (std::size_t i = 0; i < 4; ++i) {
        const qreal x = (pt[i].x() + pt[i + 1].x()) / 2;
        p.drawText(QRectF(x - 10, h + 4, 20, 10), Qt::AlignHCenter | Qt::AlignTop, letters[i]);
    }
}

// ---- LFO preview --------------------------------------------------------------------------------

LfoPreview::LfoPreview(const S& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double LfoPreview::level(int64_t shape, double t)
{
    static constexpr double hold[] = {0.6, -0.3, 0.9, -0.7, 0.2, -0.5, 0.8, -0.1};
    switch (shape) {
    case 1: return 1 - 2 * t;
    case 2: return t < 0.5 ? 1 : -1;
    case 3: return 2 * t - 1;
    case 4: return hold[static_cast<int64_t>(8 * t) % 8];
    case 5: return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    default: return std::sin(2 * M_PI * t);
    }
}

void LfoPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.fillPath(continuousRoundedRect(box, 4), ZelvarColors::bgInset());
    ZelvarEffects::controlInset(p, box, 4);
    const QColor gold = masterGold();
    const qreal w = width() - 8, h = height(), m = h * 0.5;
    p.translate(4, 0);
    p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
    p.drawLine(QPointF(0, m), QPointF(w, m));
    QPainterPath wave;
    for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        const QPointF pt(t * w, m - (m - 3) * level(state_.modLFOShape, t));
        if (i == 0) wave.moveTo(pt);
        else wave.lineTo(pt);
    }
    QPainterPath fill = wave;
    fill.lineTo(w, m);
    fill.lineTo(0, m);
    fill.closeSubpath();
    p.fillPath(fill, withOpacity(gold, 0.08));
    p.setPen(QPen(withOpacity(gold, 0.7), 1.5));
    p.drawPath(wave);
}

} // namespace zv
