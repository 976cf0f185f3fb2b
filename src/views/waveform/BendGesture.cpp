#include "views/waveform/BendGesture.h"

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/waveform/BendMath.h"
#include "views/waveform/WaveGeometry.h"

namespace zv {

double BendGesture::positionAt(double x) const
{
    return WaveGeometry::positionAt(x, s_.waveformSize.width(), engine_.zoom, engine_.scrollOffset);
}

std::optional<int> BendGesture::findNearestBendPoint(double x, double threshold) const
{
    const double w = s_.waveformSize.width();
    if (!(w > 0)) return std::nullopt;
    std::optional<int> best;
    double bestD = threshold;
    const auto& points = engine_.vuzuVedaPoints.get();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::fabs(x - WaveGeometry::xOf(points[i].normalizedTime, w, engine_.zoom, engine_.scrollOffset));
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void BendGesture::deleteBendPoint(int index)
{
    auto points = engine_.vuzuVedaPoints.get();
    if (index < 0 || index >= static_cast<int>(points.size())) return;
    engine_.pushBendSnapshot();
    points.erase(points.begin() + index);
    engine_.vuzuVedaPoints = std::move(points);
    engine_.syncAllBendCurves();
}

void BendGesture::seekTo(double x)
{
    if (!(s_.waveformSize.width() > 0)) return;
    const uint32_t rate = engine_.loadedSampleRate;
    const double duration = engine_.loadedDuration;
    if (rate == 0 || !(duration > 0)) return;
    const double total = duration * rate;
    const double sample = std::clamp(positionAt(x) * total, 0.0, total);
    engine_.seek(static_cast<uint64_t>(sample));
}

void BendGesture::updateCursorReadout(QPointF p)
{
    const double w = s_.waveformSize.width(), h = s_.waveformSize.height();
    if (!(w > 0) || !(h > 0)) return;
    const double d = engine_.loadedDuration;
    s_.cursorTimeString = d > 0 ? WaveGeometry::formatDuration(std::max(positionAt(p.x()) * d, 0.0)) : QStringLiteral("--:--");
    const double u = h - WaveGeometry::rulerHeight;
    if (u > 0) {
        const double a = std::fabs(1 - ((p.y() - WaveGeometry::rulerHeight) / u) * 2);
        s_.cursorAmplitudeString = a > 0.0001 ? QString::asprintf("%.1f dB", 20 * std::log10(a)) : QStringLiteral("-inf dB");
    } else {
        s_.cursorAmplitudeString = QStringLiteral("--");
    }
}

QPointF BendGesture::dotPosition(const VuzuVedaPoint& p) const
{
    const double w = s_.waveformSize.width(), h = s_.waveformSize.height();
    return {WaveGeometry::xOf(p.normalizedTime, w, engine_.zoom, engine_.scrollOffset),
            h * 0.5 + h * 0.5 * (1 - p.amplitudeScale) * -0.3};
}

void BendGesture::hover(std::optional<QPointF> p)
{
    if (!p) {
        s_.cursorPosition.reset();
        s_.hoveredBendInfo.reset();
        return;
    }
    s_.cursorPosition = *p;
    updateCursorReadout(*p);
    if (const auto i = findNearestBendPoint(p->x(), 12)) {
        const VuzuVedaPoint& point = engine_.vuzuVedaPoints.get()[static_cast<std::size_t>(*i)];
        s_.hoveredBendInfo = WaveformEditorState::HoveredBend{dotPosition(point), BendMath::formatBendValue(point)};
    } else {
        s_.hoveredBendInfo.reset();
    }
}

void BendGesture::startBend(QPointF press)
{
    s_.bendDragPhase = BendDragPhase::active;
    const auto p = static_cast<float>(positionAt(press.x()));
    const double w = s_.waveformSize.width();
    const float tolerance = static_cast<float>((8 / std::max(w, 1.0)) * (1 / std::max<double>(engine_.zoom, 0.1)));
    beginBendAt(p, tolerance);
}

void BendGesture::beginBendAt(float p, float tolerance)
{
    s_.isBending = true;
    engine_.pushBendSnapshot();
    auto points = engine_.vuzuVedaPoints.get();
    for (const VuzuVedaPoint& point : points)
        if (std::fabs(point.normalizedTime - p) < tolerance) {
            s_.activeBendPointId = point.id;
            s_.bendDragStartAmpScale = point.amplitudeScale;
            s_.bendDragStartDrive = point.driveAmount;
            s_.bendDragStartSpectral = point.spectralAlpha;
            s_.bendDragStartWarp = point.timeWarpRate;
            return;
        }
    VuzuVedaPoint fresh;
    fresh.normalizedTime = p;
    s_.activeBendPointId = fresh.id;
    s_.bendDragStartAmpScale = s_.bendDragStartDrive = s_.bendDragStartSpectral = s_.bendDragStartWarp = 1;
    points.push_back(fresh);
    engine_.vuzuVedaPoints = std::move(points);
}

void BendGesture::updateBend(QPointF press, QPointF current)
{
    const auto dx = static_cast<float>(current.x() - press.x()), dy = static_cast<float>(current.y() - press.y());
    const float angle = std::atan2(-dy, dx), r = std::hypot(dx, -dy);
    const float m = std::min(r / (static_cast<float>(std::max(s_.waveformSize.height(), 1.0)) * 0.5f), 1.0f);
    applyBend(angle, m);
}

void BendGesture::applyBend(float angle, float magnitude)
{
    if (!s_.activeBendPointId) return;
    auto points = engine_.vuzuVedaPoints.get();
    const auto it = std::find_if(points.begin(), points.end(),
                                 [&](const VuzuVedaPoint& p) { return p.id == *s_.activeBendPointId; });
    if (it == points.end()) return;
    s_.bendAngle = angle;
    s_.bendMagnitude = magnitude;
    BendMath::apply(*it, {s_.bendDragStartAmpScale, s_.bendDragStartDrive, s_.bendDragStartSpectral, s_.bendDragStartWarp},
                    angle, magnitude);
    engine_.vuzuVedaPoints = std::move(points);
    engine_.syncAllBendCurves();
}

void BendGesture::start3DBend(float t)
{
    if (!std::isfinite(t)) return;
    beginBendAt(std::clamp(t, 0.0f, 1.0f), 0.02f / std::max<float>(engine_.zoom, 0.1f));
}

void BendGesture::update3DBend(float angle, float magnitude) { applyBend(angle, magnitude); }

void BendGesture::end3DBend()
{
    engine_.syncAllBendCurves();
    s_.activeBendPointId.reset();
    s_.isBending = false;
    s_.bendAngle = 0;
    s_.bendMagnitude = 0;
    s_.bendDragStartAmpScale = s_.bendDragStartDrive = s_.bendDragStartSpectral = s_.bendDragStartWarp = 1;
}

void BendGesture::dragChanged(QPointF press, QPointF current, bool alt, double now)
{
    if (!s_.dragStartX) {
        s_.dragStartX = press.x();
        s_.mouseDownTime = now;
    }
    if (alt) {
        if (std::fabs(current.x() - press.x()) > 3) {
            const auto a = static_cast<float>(positionAt(press.x())), b = static_cast<float>(positionAt(current.x()));
            s_.selectionStart = std::min(a, b);
            s_.selectionEnd = std::max(a, b);
        }
    } else {
        const double d = std::hypot(current.x() - press.x(), current.y() - press.y());
        switch (s_.bendDragPhase) {
        case BendDragPhase::idle:
            if (d > 1) {
                s_.bendDragPhase = BendDragPhase::detecting;
                s_.bendDragOrigin = press;
            }
            break;
        case BendDragPhase::detecting:
            if (d >= 3) startBend(press);
            break;
        case BendDragPhase::active: updateBend(press, current); break;
        }
    }
    s_.cursorPosition = current;
    updateCursorReadout(current);
}

void BendGesture::dragEnded(QPointF press, QPointF release, double now)
{
    if (s_.isBending) {
        engine_.syncAllBendCurves();
        s_.activeBendPointId.reset();
        s_.isBending = false;
        s_.bendDragPhase = BendDragPhase::idle;
        s_.bendDragStartAmpScale = s_.bendDragStartDrive = s_.bendDragStartSpectral = s_.bendDragStartWarp = 1;
        s_.dragStartX.reset();
        s_.mouseDownTime.reset();
        s_.bendAngle = 0;
        s_.bendMagnitude = 0;
        return;
    }
    const bool click = std::fabs(release.x() - press.x()) < 3 && s_.mouseDownTime && now - *s_.mouseDownTime < 0.3;
    if (click) {
        if (s_.lastClickTime && s_.lastClickPosition && now - *s_.lastClickTime < 0.4 &&
            std::fabs(press.x() - *s_.lastClickPosition) < 3) {
            if (const auto i = findNearestBendPoint(press.x(), 8)) {
                deleteBendPoint(*i);
                s_.lastClickTime.reset();
                s_.lastClickPosition.reset();
                s_.dragStartX.reset();
                s_.mouseDownTime.reset();
                return;
            }
        }
        s_.lastClickTime = now;
        s_.lastClickPosition = press.x();
        s_.selectionStart.reset();
        s_.selectionEnd.reset();
        seekTo(release.x());
    } else if (s_.selectionStart && s_.selectionEnd && *s_.selectionStart < *s_.selectionEnd) {
        const float start = *s_.selectionStart, span = *s_.selectionEnd - *s_.selectionStart;
        engine_.setZoom(std::clamp(1 / span, EngineState::kMinZoom, EngineState::kMaxZoom));
        engine_.setScrollOffset(std::max(start / span, 0.0f));
        s_.selectionStart.reset();
        s_.selectionEnd.reset();
    }
    s_.dragStartX.reset();
    s_.mouseDownTime.reset();
    s_.bendDragPhase = BendDragPhase::idle;
}

} // namespace zv
