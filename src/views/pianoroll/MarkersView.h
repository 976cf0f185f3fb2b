#pragma once
// The marker and region list: two tabs. MARKERS: previous and next marker, a name field with an
// add button (a marker at the playhead) and the markers (a click jumps there, the cross removes
// one). REGIONS: a name field with an add button (a five-second region at the playhead) and the
// regions with GO and delete. Positions read as minutes, seconds and milliseconds at 48 kHz.
#include <QLineEdit>
#include <QUuid>

#include <vector>

#include "views/StateView.h"

namespace zv {

struct MarkersSnapshot {
    std::vector<TimelineMarker> markers;
    std::vector<TimelineRegion> regions;
    bool operator==(const MarkersSnapshot&) const = default;
};

class MarkersView : public StateView<MarkersSnapshot> {
    Q_OBJECT
public:
    enum class MarkerTab { markers, regions };
    static QString rawValue(MarkerTab t) { return t == MarkerTab::markers ? "MARKERS" : "REGIONS"; }
    static constexpr int64_t kRegionLength = 240000;

    // "%d:%02d.%03d" of minutes, seconds and truncated milliseconds at 48000 samples per second;
    // a negative count keeps its sign ("-0:01.000").
    static QString formatSamples(int64_t samples);

    explicit MarkersView(EngineState& state, QWidget* parent = nullptr);

    MarkerTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(MarkerTab t);
    QLineEdit* nameField() const { return name_; }
    void addMarker();
    void addRegion();

    // Hit areas (widget coordinates).
    QRectF tabRect(MarkerTab t) const;
    QRectF prevRect() const;
    QRectF nextRect() const;
    QRectF addRect() const;
    QRectF rowRect(std::size_t index) const;
    QRectF goRect(std::size_t index) const;
    QRectF deleteRect(std::size_t index) const;
    QSize sizeHint() const override { return {300, 320}; }

protected:
    MarkersSnapshot read(const EngineState& s) const override;
    void apply(const MarkersSnapshot&, const MarkersSnapshot&) override { update(); }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    qreal listTop() const;
    std::size_t rowCount() const;
    void layoutField();
    void paintNav(QPainter& p, const QRectF& r, const QString& icon, const QString& label, bool iconFirst) const;

    MarkerTab selectedTab_ = MarkerTab::markers;
    QLineEdit* name_;
    QString newMarkerName_, newRegionName_;
    qreal scroll_ = 0;
};

} // namespace zv
