#pragma once
// The content area under the transport bar. At the bottom of its stack the work column: the
// left column (timeline, the optional automation lane, the split divider, the waveform editor),
// the right-panel divider, the right-hand panel (panel-mode bar, the panel the right-panel
// router picks, print-to-track bar) and the meter strip. Over it the full-width layer, when
// the full-width router shows a panel across the area, and over that the pipeline readout
// while an overlay tab covers the waveform. The work column ignores the pointer while a
// full-width panel covers it.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

#include "views/main/MainLayout.h"
#include "views/main/PanelRegistry.h"

namespace zv {

class ContentViewState;
class DividerBar;
class EngineState;
class PanelHost;
class PanelModeToggleBar;
class PanelOverWaveform;

class ContentArea : public QWidget {
    Q_OBJECT
public:
    ContentArea(EngineState& engine, ContentViewState& view, const PanelRegistry& registry,
                std::function<void(const std::string&)> featureAction, QWidget* parent = nullptr);

    // The geometry of the last layout, in this widget's coordinates.
    const MainLayout& layout() const { return layout_; }

    QWidget* workColumn() const { return work_; }
    PanelHost* rightPanelContent() const { return rightContent_; }
    QWidget* rightPanel() const { return rightPanel_; }
    PanelModeToggleBar* toggleBar() const { return toggleBar_; }
    DividerBar* splitDivider() const { return splitDivider_; }
    DividerBar* rightDivider() const { return rightDivider_; }
    // The full-width layer while one is shown.
    PanelOverWaveform* fullWidthLayer() const;
    QWidget* pipelineReadout() const { return readout_; }
    QWidget* timeline() const { return timeline_; }
    QWidget* waveformEditor() const { return waveform_; }
    QWidget* meters() const { return meters_; }
    QWidget* automationLane() const { return automation_; }
    QWidget* printBar() const { return printBar_; }
    bool workColumnTakesInput() const;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    PanelContext context() const;
    QWidget* buildRegion(const QString& type, QWidget* parent) const;
    void routeTab();
    void syncEngine();
    void syncAutomation();
    void relayout();
    void dragSplit(QPointF translation, bool began);
    void dragWidth(QPointF translation, bool began);

    EngineState& engine_;
    ContentViewState& view_;
    const PanelRegistry& registry_;
    std::function<void(const std::string&)> featureAction_;

    QWidget* work_;
    QWidget* timeline_ = nullptr;
    QWidget* automation_ = nullptr;
    QWidget* waveform_ = nullptr;
    QWidget* meters_ = nullptr;
    QWidget* rightPanel_;
    PanelModeToggleBar* toggleBar_;
    PanelHost* rightContent_;
    QWidget* printBar_ = nullptr;
    DividerBar* splitDivider_;
    DividerBar* rightDivider_;
    QPointer<PanelOverWaveform> fullWidth_;
    QWidget* readout_ = nullptr;

    MainLayout layout_;
    double splitStartTop_ = 0, widthAtStart_ = 0;
    bool printing_ = false;
};

} // namespace zv
