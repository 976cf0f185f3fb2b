#pragma once
// The timeline's markers and regions: add a marker or a five-second region at the playhead, go
// to an entry, step to the previous or next marker, delete entries. The lists live in
// EngineState (saved with the project); the panel keeps only its name fields and tab.
#include <QRectF>

#include <vector>

#include "state/TimelineTypes.h"
#include "views/StateView.h"

class QLineEdit;

namespace zv {

struct MarkersSnapshot {
    std::vector<TimelineMarker> markers;
    std::vector<TimelineRegion> regions;
    bool operator==(const MarkersSnapshot&) const = default;
};

class MarkersView : public StateView<MarkersSnapshot> {
public:
    enum class MarkerTab { markers, regions };
    static constexpr qreal kTabHeight = 28;
    static constexpr qreal kAddRowHeight = 42;
    static constexpr qreal kNavRowHeight = 29;
    static constexpr qreal kRowHeight = 38;
    static constexpr int64_t kRegionLength = 240000;

    explicit MarkersView(EngineState& s, QWidget* parent = nullptr);

    // "m:ss.mmm" of a sample count at 48 kHz; a negative count keeps its sign ("-0:01.000").
    static QString formatSamples(int64_t samples);

    MarkerTab selectedTab() const { return tab_; }
    QLineEdit* markerNameField() const { return markerName_; }
    QLineEdit* regionNameField() const { return regionName_; }

    // Hit areas in the panel's coordinates (for the shown tab).
    QRectF tabRect(MarkerTab t) const;
    QRectF addRect() const;
    QRectF prevRect() const;
    QRectF nextRect() const;
    QRectF rowRect(size_t i) const;
    QRectF goRect(size_t i) const;
    QRectF deleteRect(size_t i) const;

    void addMarker();
    void addRegion();

protected:
    MarkersSnapshot read(const EngineState& s) const override;
    void apply(const MarkersSnapshot& now, const MarkersSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    QSize sizeHint() const override;

private:
    void selectTab(MarkerTab t);
    void layoutChildren();
    void styleFields();
    qreal listTop() const;
    size_t rowCount() const;
    void updateHeight();

    MarkerTab tab_ = MarkerTab::markers;
    QLineEdit* markerName_ = nullptr;
    QLineEdit* regionName_ = nullptr;
};

} // namespace zv
