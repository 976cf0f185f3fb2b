#pragma once
// Every automation lane of one track under a header that starts and stops automation recording
// and adds a lane for a parameter (a lane exists once it holds a point).
#include <QPointer>

#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/controls/Popover.h"

class QScrollArea;
class QVBoxLayout;

namespace zv {

class AutomationLaneView;

struct AutomationPanelSnapshot {
    std::vector<std::string> laneNames;
    bool recording = false;
    bool operator==(const AutomationPanelSnapshot&) const = default;
};

class AutomationPanelView : public StateView<AutomationPanelSnapshot> {
public:
    static constexpr qreal kHeaderHeight = 20;
    static inline const QString kEmptyText = QStringLiteral("No automation lanes. Click + to add.");

    AutomationPanelView(EngineState& s, uint32_t trackIndex, uint64_t visibleStart, uint64_t visibleEnd,
                        QWidget* parent = nullptr);

    void setTrackIndex(uint32_t trackIndex);
    void setVisibleRange(uint64_t start, uint64_t end);
    uint32_t trackIndex() const { return trackIndex_; }

    const std::vector<std::string>& laneNames() const { return laneNames_; }
    std::vector<AutomationLaneView*> lanes() const;
    // The names the add-lane popover offers: the available parameters not yet a lane.
    std::vector<std::string> offeredParams() const;
    QRectF recordButtonRect() const;
    QRectF addButtonRect() const;
    bool isAddLaneShown() const;
    Popover* addLanePopover() const { return popover_; }
    // What a click on a name of the popover does.
    void addLane(const std::string& param);

protected:
    AutomationPanelSnapshot read(const EngineState& s) const override;
    void apply(const AutomationPanelSnapshot& now, const AutomationPanelSnapshot& was) override;
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void refreshLanes();
    void refreshAvailableParams();
    void toggleRecording();
    void toggleAddLane();
    void rebuildLanes();

    uint32_t trackIndex_;
    uint64_t visibleStart_, visibleEnd_;
    std::vector<std::string> laneNames_;
    std::vector<std::string> availableParams_;
    QScrollArea* scroll_ = nullptr;
    QWidget* lanesBox_ = nullptr;
    QVBoxLayout* lanesLayout_ = nullptr;
    QWidget* addAnchor_ = nullptr;
    QPointer<Popover> popover_;
};

} // namespace zv
