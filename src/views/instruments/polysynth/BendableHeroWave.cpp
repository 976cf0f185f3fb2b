#include "views/instruments/polysynth/BendableHeroWave.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {
constexpr int kSteps = 300; // 301 points per curve
constexpr double kScale = 0.34;

float at(const std::vector<float>& bp, std::size_t i) { return i < bp.size() ? bp[i] : 0.0f; }
} // namespace

QColor BendableHeroWave::voiceColor(int voice)
{
    static const QColor colors[4] = {QColor::fromRgbF(0.3f, 0.8f, 0.9f), QColor::fromRgbF(0.95f, 0.5f, 0.4f),
                                     QColor::fromRgbF(0.4f, 0.85f, 0.5f), QColor::fromRgbF(0.95f, 0.78f, 0.3f)};
    return colors[std::clamp(voice, 0, 3)];
}

BendableHeroWave::BendableHeroWave(EngineState& engine, QColor color, QWidget* parent)
    : StateView(engine, parent), color_(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(160);
}

void BendableHeroWave::setMix(const Mix& mix)
{
    if (mix == mix_) return;
    mix_ = mix;
    update();
}

void BendableHeroWave::setBendPoints(const std::vector<float>& points)
{
    if (points == points_) return;
    points_ = points;
    update();
}

double BendableHeroWave::baseSample(const Mix& m, double t)
{
    double a = RiroDurevFormat::waveSample(m.oscAIdx, t) * m.aLevel;
    if (m.oscBOn) a += RiroDurevFormat::waveSample(m.oscBIdx, t) * m.bLevel * 0.5;
    if (m.subOn) a += std::sin(M_PI * t) * m.subLvl * 0.3;
    return a;
}

float BendableHeroWave::lerpBend(double t, const std::vector<float>& bp)
{
    const float x = static_cast<float>(t) * kPoints;
    const int i = std::isfinite(x) ? static_cast<int>(std::clamp(x, 0.0f, float(kPoints))) : 0;
    const int i0 = std::min(i, kPoints - 1);
    const int i1 = std::min(i, kPoints - 2) + 1;
    const float f = x - static_cast<float>(i0);
    return (1.0f - f) * at(bp, std::size_t(i0)) + f * at(bp, std::size_t(i1));
}

bool BendableHeroWave::isBent(const std::vector<float>& bp)
{
    return std::any_of(bp.begin(), bp.end(), [](float v) { return std::fabs(v) > 0.01f; });
}

std::optional<std::vector<float>> BendableHeroWave::applyBend(const std::vector<float>& start, BendAlgo algo, qreal x,
                                                              qreal translationY, QSizeF size)
{
    const float w = float(size.width()), h = float(size.height());
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const float rx = float(x) / w;
    float p = rx >= 0 ? 2.0f * std::min(rx, 1.0f) : 0.0f;
    p -= std::trunc(p);
    const float delta = -1.5f * (float(translationY) / h);
    const float r = BendAlgos::info(algo).radius;
    std::vector<float> out(kPoints, 0.0f);
    for (std::size_t k = 0; k < std::size_t(kPoints); ++k) {
        out[k] = at(start, k);
        const float d = std::fabs(p - (float(k) + 0.5f) / kPoints);
        if (!(d < r)) continue;
        const float wt = BendAlgos::weight(algo, d, r);
        if (wt > 0) out[k] = std::clamp(at(start, k) + delta * wt, -1.0f, 1.0f);
    }
    return out;
}

std::optional<QPainterPath> BendableHeroWave::scopePath(const std::vector<float>& scope, QSizeF size)
{
    if (scope.size() < 2) return std::nullopt;
    const std::size_t frames = scope.size() / 2;
    float peak = 0;
    for (std::size_t n = 0; n < frames; ++n) peak = std::max(peak, std::fabs(scope[2 * n] + scope[2 * n + 1]) * 0.5f);
    if (!(peak > 0.001f)) return std::nullopt;
    const double w = size.width(), h = size.height();
    const double step = double(frames) / 301.0;
    QPainterPath path;
    for (int j = 0; j <= kSteps; ++j) {
        const std::size_t n = std::min(frames - 1, std::size_t(step * j));
        const QPointF pt(double(j) / kSteps * w, h / 2 - kScale * h * (scope[2 * n] + scope[2 * n + 1]) / 2);
        if (j == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    return path;
}

void BendableHeroWave::drawWave(QPainter& p, QSizeF size, const Mix& mix, const std::vector<float>& bp,
                                const std::vector<float>& scope, const QColor& color)
{
    const double w = size.width(), h = size.height();
    auto y = [h](double v) { return h / 2 - kScale * h * v; };
    const bool bent = isBent(bp);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(withOpacity(color, 0.12), 0.5));
    p.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));

    // Each voice's phase at every point, and its unbent and bent values.
    QPainterPath ghost, voices[4], average;
    for (int i = 0; i <= kSteps; ++i) {
        const double t0 = double(i) / kSteps, x = t0 * w;
        double base = 0, sum = 0;
        for (int v = 0; v < 4; ++v) {
            double tv = 2.0 * t0 * voiceRatios[v];
            tv -= std::floor(tv);
            const double b = baseSample(mix, tv);
            const double value = b + lerpBend(tv, bp);
            base += b;
            sum += value;
            const QPointF pt(x, y(std::clamp(value, -1.0, 1.0)));
            if (i == 0) voices[v].moveTo(pt);
            else voices[v].lineTo(pt);
        }
        const QPointF g(x, y(std::clamp(base / 4, -1.0, 1.0)));
        const QPointF a(x, y(std::clamp(sum * 0.25, -1.0, 1.0)));
        if (i == 0) {
            ghost.moveTo(g);
            average.moveTo(a);
        } else {
            ghost.lineTo(g);
            average.lineTo(a);
        }
    }
    p.setBrush(Qt::NoBrush);
    if (bent) {
        QPen dash(withOpacity(color, 0.15), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dash.setDashPattern({3, 3});
        dash.setMiterLimit(10);
        p.setPen(dash);
        p.drawPath(ghost);
    }
    for (int v = 0; v < 4; ++v) {
        p.setPen(QPen(withOpacity(voiceColor(v), 0.35), 0.8));
        p.drawPath(voices[v]);
    }
    p.setPen(QPen(color, 2.5));
    p.drawPath(average);
    QPainterPath fill = average;
    fill.lineTo(w, h / 2);
    fill.lineTo(0, h / 2);
    fill.closeSubpath();
    fill.setFillRule(Qt::WindingFill);
    p.fillPath(fill, withOpacity(color, 0.05));

    if (bent) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(color, 0.3));
        for (std::size_t k = 0; k < std::min<std::size_t>(bp.size(), kPoints); ++k) {
            const float m = std::fabs(bp[k]);
            if (!(m > 0.01f)) continue;
            const double r = 3.0 * m + 2.0;
            const double c = ((double(k) + 0.5) / kPoints) * 0.5 * w;
            p.drawEllipse(QRectF(c - r, 3 - r / 2, 2 * r, 2 * r));
            p.drawEllipse(QRectF(c + w / 2 - r, 3 - r / 2, 2 * r, 2 * r));
        }
        p.setBrush(Qt::NoBrush);
    }

    if (const auto path = scopePath(scope, size)) {
        p.setPen(QPen(withOpacity(color, 0.3), 2.5));
        p.drawPath(*path);
        p.setPen(QPen(withOpacity(Qt::white, 0.5), 0.8));
        p.drawPath(*path);
    }
}

void BendableHeroWave::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(frame, withOpacity(ZelvarColors::bgInset(), 0.5));
    p.setClipPath(frame);
    drawWave(p, size(), mix_, points_, scope(), color_);
}

// ---- the gesture -------------------------------------------------------------------------------

void BendableHeroWave::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    pressAt_ = e->position();
    e->accept();
}

void BendableHeroWave::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return QWidget::mouseMoveEvent(e);
    const QPointF by = e->position() - pressAt_;
    // A drag begins once the pointer has moved a point.
    if (!dragging_ && std::hypot(by.x(), by.y()) < 1.0) return;
    change(e->position());
}

void BendableHeroWave::change(QPointF at)
{
    if (!dragging_) {
        dragging_ = true;
        startBend_ = points_;
        emit dragStarted();
    }
    if (auto next = applyBend(startBend_, algo_, at.x(), at.y() - pressAt_.y(), size())) {
        points_ = std::move(*next);
        emit bendChanged(points_);
    }
    update();
}

void BendableHeroWave::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    emit dragEnded();
}

void BendableHeroWave::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    points_.assign(kPoints, 0.0f);
    emit bendChanged(points_);
    update();
}

} // namespace zv
