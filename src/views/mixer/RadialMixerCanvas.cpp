#include "views/mixer/RadialMixerCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "views/mixer/RadialMixerState.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

QFont mono(qreal size, QFont::Weight w) { return ZelvarFonts::system(size, w, FontDesign::monospaced); }

void centredText(QPainter& p, QPointF at, const QString& text)
{
    const QFontMetricsF fm(p.font());
    const qreal w = fm.horizontalAdvance(text) + 2;
    p.drawText(QRectF(at.x() - w / 2, at.y() - fm.height() / 2, w, fm.height()), Qt::AlignCenter, text);
}

// Arc of radius r around c from angle a to b (screen degrees, increasing clockwise).
void arc(QPainter& p, QPointF c, qreal r, double a, double b)
{
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(std::lround(-a * 16)), int(std::lround(-(b - a) * 16)));
}

} // namespace

RadialMixerCanvas::RadialMixerCanvas(RadialMixerState& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setMouseTracking(true);
    setMinimumSize(240, 240);
}

qreal RadialMixerCanvas::maxR() const { return RadialMixerState::maxRadiusFraction * std::min(width(), height()); }

void RadialMixerCanvas::drawRadialMixer(QPainter& p, const RadialMixerState& m, QPointF c, qreal maxR)
{
    const int n = int(m.spokes.size());
    if (n == 0) return;
    using S = RadialMixerState;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(ZelvarColors::gridLine(), 0.3), 0.5));
    for (int k = 1; k <= 4; ++k) p.drawEllipse(c, 0.25 * k * maxR, 0.25 * k * maxR);
    p.setFont(mono(8, QFont::Medium));
    p.setPen(ZelvarColors::textDisabled());
    static const char* const ringLabels[] = {"-inf", "-18", "-6", "0"};
    const QFontMetricsF fm8(p.font());
    for (int k = 1; k <= 4; ++k) {
        const qreal y = c.y() - 0.25 * k * maxR - 10;
        p.drawText(QRectF(c.x() + 4, y - fm8.height() / 2, 40, fm8.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(ringLabels[k - 1]));
    }
    p.setFont(mono(10, QFont::Bold));
    p.setPen(withOpacity(ZelvarColors::textDisabled(), 0.5));
    centredText(p, {c.x() - maxR - 16, c.y()}, QStringLiteral("L"));
    centredText(p, {c.x() + maxR + 16, c.y()}, QStringLiteral("R"));

    const QFont labelFont = mono(9, QFont::Medium);
    const QFont levelFont = mono(8, QFont::Normal);
    for (int i = 0; i < n; ++i) {
        const SpokeState& s = m.spokes[size_t(i)];
        const double theta = S::spokeAngle(i, n) + S::maxSwingDeg * double(s.pan);
        const qreal r = S::minRadius + (maxR - S::minRadius) * qreal(s.volume);
        const QPointF h = S::pointOnCircle(c, r, theta);
        const bool hovered = m.hoveredSpoke == i, dragged = m.draggingSpoke == i;
        p.setPen(QPen(withOpacity(s.color, s.isMuted ? 0.15 : s.isSoloed ? 1.0 : 0.5), dragged ? 2.5 : 1.5));
        p.drawLine(S::pointOnCircle(c, S::minRadius, theta), S::pointOnCircle(c, maxR + 8, theta));
        if (s.peak > 0.01f && !s.isMuted) {
            const QColor pc = s.peak > 0.85f ? ZelvarColors::meterRed() : s.peak > 0.6f ? ZelvarColors::meterYellow() : ZelvarColors::meterGreen();
            p.setPen(QPen(withOpacity(pc, 0.8), 3));
            arc(p, c, S::minRadius + (maxR - S::minRadius) * qreal(s.peak), theta - 3, theta + 3);
        }
        const qreal hs = hovered || dragged ? S::handleRadius * 1.4 : S::handleRadius;
        p.setPen(Qt::NoPen);
        if (hovered || dragged) {
            p.setBrush(withOpacity(s.color, 0.25));
            p.drawEllipse(h, hs + 4, hs + 4);
        }
        p.setBrush(s.isMuted ? ZelvarColors::textDisabled() : s.isSoloed ? ZelvarColors::soloActive() : s.color);
        p.drawEllipse(h, hs, hs);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(s.color, hovered || dragged ? 1.0 : 0.6), dragged ? 2.5 : 1.5));
        p.drawEllipse(h, hs, hs);
        if (s.isInGroup) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(h, 3, 3);
        }
        p.setFont(labelFont);
        p.setPen(s.isMuted ? ZelvarColors::muteActive() : s.isSoloed ? ZelvarColors::soloActive() : ZelvarColors::textSecondary());
        centredText(p, S::pointOnCircle(c, maxR + 22, theta),
                    s.name + (s.isMuted ? QStringLiteral(" [M]") : s.isSoloed ? QStringLiteral(" [S]") : QString()));
        char level[32];
        if (s.volume <= 0.001f) std::snprintf(level, sizeof level, "-inf");
        else std::snprintf(level, sizeof level, "%.1f", 20.0 * std::log10(double(s.volume)));
        p.setFont(levelFont);
        p.setPen(ZelvarColors::textDisabled());
        centredText(p, S::pointOnCircle(c, r + 16, theta), QString::fromLatin1(level));
    }

    const float ml = m.masterLevel;
    const QColor mc = ml > 0.85f ? ZelvarColors::meterRed() : ml > 0.5f ? ZelvarColors::meterYellow() : ZelvarColors::accentPrimary();
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(mc, 0.12));
    const qreal glow = S::centerRadius + 6 + 8 * qreal(ml);
    p.drawEllipse(c, glow, glow);
    p.setBrush(ZelvarColors::bgElevated());
    p.drawEllipse(c, S::centerRadius, S::centerRadius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(mc, 0.7), 2));
    p.drawEllipse(c, S::centerRadius, S::centerRadius);
    if (ml > 0.01f) {
        p.setPen(QPen(mc, 3));
        arc(p, c, S::centerRadius + 3, -90, 360.0 * double(ml) - 90);
    }
    p.setFont(mono(10, QFont::Bold));
    p.setPen(ZelvarColors::textPrimary());
    centredText(p, c, QStringLiteral("OUT"));
}

void RadialMixerCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgInset());
    drawRadialMixer(p, model_, center(), maxR());
}

void RadialMixerCanvas::changed()
{
    update();
    if (onModelChanged) onModelChanged();
}

void RadialMixerCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    dragging_ = false;
    pressAt_ = e->position();
}

void RadialMixerCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed_) {
        const QPointF d = e->position() - pressAt_;
        if (!dragging_ && std::hypot(d.x(), d.y()) >= 1) dragging_ = true;
        if (dragging_) {
            model_.handleDrag(e->position(), center(), maxR());
            changed();
        }
        return;
    }
    const auto hover = model_.findNearestSpoke(e->position(), center(), maxR());
    if (hover != model_.hoveredSpoke) {
        model_.setHovered(hover);
        changed();
    }
}

void RadialMixerCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        model_.endDrag();
        changed();
        return;
    }
    // A click acts on the hovered spoke.
    if (const auto h = model_.hoveredSpoke; h && *h < int(model_.spokes.size())) {
        if (e->modifiers() & Qt::ShiftModifier) model_.toggleGroup(*h);
        else model_.toggleMute(*h);
        changed();
    }
}

void RadialMixerCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    pressAt_ = e->position();
    if (const auto h = model_.hoveredSpoke; h && *h < int(model_.spokes.size())) {
        model_.toggleSolo(*h);
        changed();
    }
}

void RadialMixerCanvas::leaveEvent(QEvent* e)
{
    if (model_.hoveredSpoke) {
        model_.setHovered(std::nullopt);
        changed();
    }
    QWidget::leaveEvent(e);
}

} // namespace zv
