#include "views/arrangement/AutomationLaneView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "bridge/AutomationCurve.h"
#include "state/AutomationLanes.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr const char* kCurveLabels[] = {"S", "L", "B"};

} // namespace

AutomationLaneView::AutomationLaneView(EngineState& s, uint32_t trackIndex, std::string paramName,
                                       uint64_t visibleStart, uint64_t visibleEnd, qreal height, QWidget* parent)
    : StateView(s, parent), trackIndex_(trackIndex), paramName_(std::move(paramName)),
      visibleStart_(visibleStart), visibleEnd_(visibleEnd), height_(height)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(kHeaderHeight + height_));
}

const std::vector<std::pair<std::string, uint32_t>>& AutomationLaneView::synthParamIds()
{
    static const std::vector<std::pair<std::string, uint32_t>> table{
        {"fltCutoff", 1000},       {"fltResonance", 1001},    {"fltEnvAmount", 1002},
        {"envAttackTime", 1003},   {"envDecayTime", 1004},    {"envSustainLevel", 1005},
        {"envReleaseTime", 1006},  {"dynMasterLevel", 1007},  {"envVelocityDepth", 1008},
        {"fltVelocity", 1009},     {"fltKeyTrack", 1010},
    };
    return table;
}

void AutomationLaneView::setVisibleRange(uint64_t start, uint64_t end)
{
    if (start == visibleStart_ && end == visibleEnd_) return;
    visibleStart_ = start;
    visibleEnd_ = end;
    update();
}

QSize AutomationLaneView::sizeHint() const { return QSize(400, int(kHeaderHeight + height_)); }

QRectF AutomationLaneView::drawingArea() const { return QRectF(0, kHeaderHeight, width(), height_); }

QRectF AutomationLaneView::recordArmRect() const
{
    return QRectF(width() - 8 - 10, (kHeaderHeight - 10) / 2, 10, 10);
}

QRectF AutomationLaneView::curveButtonRect(uint32_t kind) const
{
    if (!selected_ || *selected_ >= points_.size() || kind > 2) return {};
    const QFontMetricsF fm(ZelvarFonts::themed(8, QFont::Bold));
    const qreal w = fm.horizontalAdvance(QStringLiteral("M")) + 8;
    const qreal h = fm.height() + 4;
    // S, L, B from left to right, 4 apart, 6 before the arm button.
    const qreal right = recordArmRect().left() - 6;
    const qreal x = right - (3 - kind) * w - (2 - kind) * 4;
    return QRectF(x, (kHeaderHeight - h) / 2, w, h);
}

double AutomationLaneView::xForTime(uint64_t t, double w) const
{
    if (visibleStart_ >= visibleEnd_) return 0;
    return (double(t) - double(visibleStart_)) / (double(visibleEnd_) - double(visibleStart_)) * w;
}

uint64_t AutomationLaneView::timeForX(double x, double w) const
{
    if (w <= 0) return visibleStart_;
    const double offset = x / w * (double(visibleEnd_) - double(visibleStart_));
    if (visibleStart_ >= visibleEnd_ || !(offset > 0)) return visibleStart_;
    return visibleStart_ + uint64_t(std::trunc(offset));
}

double AutomationLaneView::yForValue(float v, double h) { return double(1.0f - v) * h; }

float AutomationLaneView::valueForY(double y, double h) { return float(1.0 - y / h); }

QPointF AutomationLaneView::pointAt(size_t i, double w, double h) const
{
    return QPointF(xForTime(points_[i].time, w), yForValue(points_[i].value, h));
}

QPointF AutomationLaneView::handleAt(size_t i, double w, double h) const
{
    const auto [cx, cy] = parseBezierParams(points_[i].curve);
    return bezierControlPoints(pointAt(i, w, h), pointAt(i + 1, w, h), cx, cy).first;
}

std::optional<size_t> AutomationLaneView::hitTestPoint(QPointF at, double w, double h) const
{
    for (size_t i = 0; i < points_.size(); ++i)
        if (std::hypot(pointAt(i, w, h).x() - at.x(), pointAt(i, w, h).y() - at.y()) < 10) return i;
    return std::nullopt;
}

std::optional<size_t> AutomationLaneView::hitTestBezierHandle(QPointF at, double w, double h) const
{
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        if (!isBezierCurve(points_[i].curve)) continue;
        const QPointF hp = handleAt(i, w, h);
        if (std::hypot(hp.x() - at.x(), hp.y() - at.y()) < 10) return i;
    }
    return std::nullopt;
}

std::optional<QPointF> AutomationLaneView::tooltipLocation(double w, double h) const
{
    if (selected_ && *selected_ < points_.size() && !dragOffset_.isNull())
        return pointAt(*selected_, w, h) + dragOffset_;
    return hover_;
}

QString AutomationLaneView::tooltipText(QPointF at, double w, double h) const
{
    const float value = unit(valueForY(at.y(), h));
    const uint32_t rate = state_.loadedSampleRate.get();
    const double seconds = double(timeForX(at.x(), w)) / (rate < 44100 ? 44100.0 : double(rate));
    return QString::asprintf("%.3f @ %.2fs", double(value), seconds);
}

void AutomationLaneView::refreshPoints()
{
    points_ = AutomationLaneViewData::read(paramName_, automation::getAutomationJSON(state_, trackIndex_, paramName_))
                  .points;
    update();
}

AutomationLaneSnapshot AutomationLaneView::read(const EngineState& s) const
{
    return {automation::getAutomationJSON(s, trackIndex_, paramName_), s.loadedSampleRate.get()};
}

void AutomationLaneView::apply(const AutomationLaneSnapshot& now, const AutomationLaneSnapshot&)
{
    points_ = AutomationLaneViewData::read(paramName_, now.laneText).points;
    update();
}

std::optional<uint32_t> AutomationLaneView::resolveParamId() const
{
    for (const auto& entry : synthParamIds())
        if (entry.first == paramName_) return entry.second;
    // The engine lists no parameters of its own for a track.
    (void)state_.getAutomatableParams(trackIndex_);
    return std::nullopt;
}

void AutomationLaneView::toggleRecordArm()
{
    const std::optional<uint32_t> resolved = resolveParamId();
    if (!resolved) return;
    const uint32_t id = *resolved;
    if (armed_) automation::autoRecordDisarm(state_, id);
    else automation::autoRecordArm(state_, id);
    armed_ = !armed_;
    update();
}

void AutomationLaneView::setCurve(uint32_t kind)
{
    if (!selected_) return;
    // A bezier keeps the pair it has (a new one starts at the default shape).
    const auto [cx, cy] = *selected_ < points_.size() ? parseBezierParams(points_[*selected_].curve)
                                                      : std::pair<float, float>{0.5f, 0.0f};
    automation::setAutomationCurve(state_, trackIndex_, paramName_, uint32_t(*selected_), kind,
                                   kind == automation::kBezier ? cx : 0.0f, kind == automation::kBezier ? cy : 0.0f);
    refreshPoints();
}

void AutomationLaneView::handleDrag(QPointF start, QPointF translation, double w, double h)
{
    if (!selected_ && !draggingHandle_) {
        if (const auto handle = hitTestBezierHandle(start, w, h)) draggingHandle_ = handle;
        else selected_ = hitTestPoint(start, w, h);
    }
    if (!draggingHandle_) {
        if (selected_ && *selected_ < points_.size()) dragOffset_ = translation;
    } else {
        handleDragOffset_ = translation;
    }
    update();
}

void AutomationLaneView::handleDragEnd(QPointF translation, double w, double h)
{
    if (draggingHandle_) {
        const size_t i = *draggingHandle_;
        draggingHandle_.reset();
        handleDragOffset_ = {};
        if (i + 1 < points_.size()) {
            const auto [cx, cy] = parseBezierParams(points_[i].curve);
            const double dx = xForTime(points_[i + 1].time, w) - xForTime(points_[i].time, w);
            const double dy = yForValue(points_[i + 1].value, h) - yForValue(points_[i].value, h);
            const float ncx = dx == 0 ? 0.5f : unit(float((dx * cx + translation.x()) / dx));
            const float ncy = dy == 0 ? 0.5f : unit(float((dy * cy + translation.y()) / dy));
            automation::setAutomationCurve(state_, trackIndex_, paramName_, uint32_t(i), automation::kBezier, ncx,
                                           ncy);
            refreshPoints();
        }
        update();
        return;
    }
    if (selected_ && *selected_ < points_.size()) {
        const AutomationPointData p = points_[*selected_];
        const uint64_t time = timeForX(xForTime(p.time, w) + translation.x(), w);
        const float value = unit(float(1.0 - (yForValue(p.value, h) + translation.y()) / h));
        dragOffset_ = {};
        // A drag that ends where it began records no step.
        if (time != p.time || value != p.value)
            automation::moveAutomationPoint(state_, trackIndex_, paramName_, uint32_t(*selected_), time, value);
        refreshPoints();
        return;
    }
    selected_.reset();
    update();
}

void AutomationLaneView::addPoint(QPointF at, double w, double h)
{
    automation::addAutomationPoint(state_, trackIndex_, paramName_, timeForX(at.x(), w), unit(valueForY(at.y(), h)));
    refreshPoints();
}

void AutomationLaneView::deletePoint(size_t index)
{
    if (index >= points_.size()) return;
    automation::removeAutomationPoint(state_, trackIndex_, paramName_, uint32_t(index));
    selected_.reset();
    refreshPoints();
}

void AutomationLaneView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPointF pos = e->position();
    if (recordArmRect().adjusted(-3, -3, 3, 3).contains(pos)) {
        toggleRecordArm();
        return;
    }
    for (uint32_t kind = 0; kind < 3; ++kind) {
        if (curveButtonRect(kind).contains(pos)) {
            setCurve(kind);
            return;
        }
    }
    if (drawingArea().contains(pos)) {
        pressAt_ = pos - drawingArea().topLeft();
        dragging_ = false;
    }
}

void AutomationLaneView::mouseMoveEvent(QMouseEvent* e)
{
    const QRectF area = drawingArea();
    const QPointF local = e->position() - area.topLeft();
    if (pressAt_ && (e->buttons() & Qt::LeftButton)) {
        dragging_ = true;
        handleDrag(*pressAt_, local - *pressAt_, area.width(), area.height());
        return;
    }
    const std::optional<QPointF> hover = area.contains(e->position()) ? std::optional(local) : std::nullopt;
    if (hover != hover_) {
        hover_ = hover;
        update();
    }
    setToolTip(recordArmRect().contains(e->position()) ? QStringLiteral("Arm for automation recording") : QString());
}

void AutomationLaneView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressAt_) return;
    const QRectF area = drawingArea();
    const QPointF start = *pressAt_;
    pressAt_.reset();
    if (dragging_) {
        dragging_ = false;
        handleDragEnd(e->position() - area.topLeft() - start, area.width(), area.height());
        return;
    }
    const auto hit = hitTestPoint(start, area.width(), area.height());
    if (e->modifiers() & Qt::AltModifier) {
        if (hit) deletePoint(*hit);
        return;
    }
    selected_ = hit;
    update();
}

void AutomationLaneView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QRectF area = drawingArea();
    if (e->button() != Qt::LeftButton || !area.contains(e->position())) return;
    pressAt_.reset();
    addPoint(e->position() - area.topLeft(), area.width(), area.height());
}

void AutomationLaneView::leaveEvent(QEvent*)
{
    if (!hover_) return;
    hover_.reset();
    update();
}

void AutomationLaneView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Header.
    p.fillRect(QRectF(0, 0, width(), kHeaderHeight), ZelvarColors::bgSecondary());
    p.setFont(ZelvarFonts::themed(9, QFont::DemiBold));
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QRectF(8, 0, width() / 2.0, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(paramName_));
    if (selected_ && *selected_ < points_.size()) {
        const std::string& curve = points_[*selected_].curve;
        const bool active[] = {curve == "step", curve == "linear", isBezierCurve(curve)};
        p.setFont(ZelvarFonts::themed(8, QFont::Bold));
        for (uint32_t kind = 0; kind < 3; ++kind) {
            const QRectF r = curveButtonRect(kind);
            QPainterPath clip;
            clip.addRoundedRect(r, 2, 2);
            if (active[kind]) p.fillPath(clip, withOpacity(ZelvarColors::accentPrimary(), 0.15));
            p.setPen(active[kind] ? ZelvarColors::accentPrimary() : ZelvarColors::metalLight());
            p.drawText(r, Qt::AlignCenter, QString::fromLatin1(kCurveLabels[kind]));
        }
    }
    const QRectF arm = recordArmRect();
    p.setPen(Qt::NoPen);
    p.setBrush(armed_ ? QColor(Qt::red) : withOpacity(QColor(Qt::red), 0.3));
    p.drawEllipse(arm);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(Qt::red), 1));
    p.drawEllipse(arm.adjusted(0.5, 0.5, -0.5, -0.5));

    // Drawing area.
    const QRectF area = drawingArea();
    QPainterPath areaClip;
    areaClip.addRoundedRect(area, 2, 2);
    p.fillPath(areaClip, ZelvarColors::bgInset());
    p.setClipPath(areaClip);
    p.translate(area.topLeft());
    const double w = area.width(), h = area.height();
    p.setPen(QPen(ZelvarColors::metalDark(), 0.5));
    for (const double v : {0.25, 0.5, 0.75}) p.drawLine(QPointF(0, (1 - v) * h), QPointF(w, (1 - v) * h));

    if (points_.size() >= 2) {
        QPainterPath path(pointAt(0, w, h));
        for (size_t i = 1; i < points_.size(); ++i) {
            const QPointF prev = pointAt(i - 1, w, h), now = pointAt(i, w, h);
            const std::string& curve = points_[i - 1].curve;
            if (isStepCurve(curve)) {
                path.lineTo(now.x(), prev.y());
                path.lineTo(now);
            } else if (isBezierCurve(curve)) {
                const auto [cx, cy] = parseBezierParams(curve);
                const auto [c1, c2] = bezierControlPoints(prev, now, cx, cy);
                path.cubicTo(c1, c2, now);
            } else {
                path.lineTo(now);
            }
        }
        QPainterPath fill = path;
        fill.lineTo(pointAt(points_.size() - 1, w, h).x(), h);
        fill.lineTo(pointAt(0, w, h).x(), h);
        fill.closeSubpath();
        p.fillPath(fill, withOpacity(ZelvarColors::accentPrimary(), 0.08));
        p.strokePath(path, QPen(withOpacity(ZelvarColors::accentPrimary(), 0.6), 1.5));
    }
    for (size_t i = 0; i < points_.size(); ++i) {
        const QPointF c = pointAt(i, w, h);
        p.setPen(Qt::NoPen);
        if (selected_ != i) {
            p.setBrush(ZelvarColors::accentPrimary());
            p.drawEllipse(c, 3.5, 3.5);
        } else {
            p.setBrush(ZelvarColors::accentHover());
            p.drawEllipse(c, 5, 5);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.4), 1));
            p.drawEllipse(c, 7, 7);
        }
        if (isBezierCurve(points_[i].curve) && i + 1 < points_.size()) {
            QPointF hp = handleAt(i, w, h);
            if (draggingHandle_ == i) hp += handleDragOffset_;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.35), 0.75));
            p.drawLine(c, hp);
            p.setBrush(withOpacity(ZelvarColors::accentPrimary(), 0.7));
            p.setPen(QPen(ZelvarColors::accentPrimary(), 0.75));
            p.drawEllipse(hp, 3.5, 3.5);
        }
    }
    if (const auto at = tooltipLocation(w, h)) {
        const QString text = tooltipText(*at, w, h);
        p.setFont(ZelvarFonts::themed(8, QFont::Medium));
        const QFontMetricsF fm(p.font());
        const QSizeF size(fm.horizontalAdvance(text) + 8, fm.height() + 4);
        const QPointF centre(std::min(w - 50, at->x() + 40), std::max(10.0, at->y() - 14));
        const QRectF r(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZelvarColors::bgElevated(), 0.9));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(ZelvarColors::chromeBright());
        p.drawText(r, Qt::AlignCenter, text);
    }
}

} // namespace zv
