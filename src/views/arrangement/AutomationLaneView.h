#pragma once
// One automation lane of one track over the visible timeline range: a header (parameter name,
// curve buttons for the selected point, record arm) and a drawing area where points are added
// (double click), selected (click), moved (drag), deleted (Alt-click) and bezier handles dragged.
// The view keeps only a copy for drawing: every edit is an engine call, then the lane is read
// again.
#include <QPointF>

#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/arrangement/AutomationLaneData.h"

namespace zv {

struct AutomationLaneSnapshot {
    std::optional<std::string> laneText;
    uint32_t sampleRate = 0;
    bool operator==(const AutomationLaneSnapshot&) const = default;
};

class AutomationLaneView : public StateView<AutomationLaneSnapshot> {
public:
    static constexpr qreal kHeaderHeight = 18;

    AutomationLaneView(EngineState& s, uint32_t trackIndex, std::string paramName, uint64_t visibleStart,
                       uint64_t visibleEnd, qreal height = 80, QWidget* parent = nullptr);

    // The automatable synthesizer parameters and their ids, in table order.
    static const std::vector<std::pair<std::string, uint32_t>>& synthParamIds();

    const std::string& paramName() const { return paramName_; }
    const std::vector<AutomationPointData>& points() const { return points_; }
    std::optional<size_t> selectedPointIndex() const { return selected_; }
    bool isRecordArmed() const { return armed_; }
    void setVisibleRange(uint64_t start, uint64_t end);

    // The drawing area inside the widget, and the controls of the header (empty when hidden).
    QRectF drawingArea() const;
    QRectF recordArmRect() const;
    QRectF curveButtonRect(uint32_t kind) const;

    // Coordinate mapping in the drawing area's own coordinates.
    double xForTime(uint64_t t, double w) const;
    uint64_t timeForX(double x, double w) const;
    static double yForValue(float v, double h);
    static float valueForY(double y, double h);

    std::optional<size_t> hitTestPoint(QPointF at, double w, double h) const;
    std::optional<size_t> hitTestBezierHandle(QPointF at, double w, double h) const;
    // The tooltip's text and centre, when one is shown.
    std::optional<QPointF> tooltipLocation(double w, double h) const;
    QString tooltipText(QPointF at, double w, double h) const;

    void refreshPoints();

protected:
    AutomationLaneSnapshot read(const EngineState& s) const override;
    void apply(const AutomationLaneSnapshot& now, const AutomationLaneSnapshot& was) override;
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    std::optional<uint32_t> resolveParamId() const;
    QPointF pointAt(size_t i, double w, double h) const;
    QPointF handleAt(size_t i, double w, double h) const;
    void handleDrag(QPointF start, QPointF translation, double w, double h);
    void handleDragEnd(QPointF translation, double w, double h);
    void addPoint(QPointF at, double w, double h);
    void deletePoint(size_t index);
    void toggleRecordArm();
    void setCurve(uint32_t kind);

    uint32_t trackIndex_;
    std::string paramName_;
    uint64_t visibleStart_, visibleEnd_;
    qreal height_;

    std::vector<AutomationPointData> points_;
    std::optional<size_t> selected_;
    QPointF dragOffset_;
    std::optional<QPointF> hover_;
    bool armed_ = false;
    std::optional<size_t> draggingHandle_;
    QPointF handleDragOffset_;

    // Pointer: where the press began (area coordinates) and whether it became a drag.
    std::optional<QPointF> pressAt_;
    bool dragging_ = false;
};

} // namespace zv
