#include "views/main/ContentArea.h"

#include <QEvent>
#include <QPainter>

#include "state/EngineState.h"
#include "views/main/ContentViewState.h"
#include "views/main/DividerBar.h"
#include "views/main/FullWidthRouter.h"
#include "views/main/PanelHost.h"
#include "views/main/PanelModeToggleBar.h"
#include "views/main/PanelOverWaveform.h"
#include "views/main/PanelTabs.h"
#include "views/main/RightPanelRouter.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {

using F = ViewFieldId;

// A region filled with a theme colour (the right-hand panel's background).
class Filled : public QWidget {
public:
    Filled(ThemeColor color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZelvarColors::of(color_)); }

private:
    ThemeColor color_;
};

qreal heightOf(const QWidget* w, qreal whenEmpty) { return w ? w->sizeHint().height() : whenEmpty; }

} // namespace

ContentArea::ContentArea(EngineState& engine, ContentViewState& view, const PanelRegistry& registry,
                         std::function<void(const std::string&)> featureAction, QWidget* parent)
    : QWidget(parent), engine_(engine), view_(view), registry_(registry), featureAction_(std::move(featureAction)),
      work_(new QWidget(this)), rightPanel_(new Filled(&ThemePalette::bgSecondary, work_)),
      toggleBar_(new PanelModeToggleBar(rightPanel_)), rightContent_(new PanelHost(rightPanel_)) {
    timeline_ = buildRegion(region::timeline, work_);
    waveform_ = buildRegion(region::waveformEditor, work_);
    meters_ = buildRegion(region::meters, work_);
    printBar_ = buildRegion(region::printToTrackBar, rightPanel_);
    splitDivider_ = new DividerBar(Qt::Horizontal, view_.isDraggingSplit, view_.isDividerHovered,
                                   [this](QPointF t, bool began) { dragSplit(t, began); }, work_);
    rightDivider_ = new DividerBar(Qt::Vertical, view_.isDraggingRightPanel, view_.isRightDividerHovered,
                                   [this](QPointF t, bool began) { dragWidth(t, began); }, work_);
    connect(toggleBar_, &PanelModeToggleBar::toggled, this, [this] { view_.panelMode.set(!view_.panelMode.get()); });

    connect(&view_, &ContentViewState::fieldChanged, this, [this](ViewFieldId f) {
        switch (f) {
        case F::rightTab:
        case F::panelMode: routeTab(); break;
        case F::showAutomation: syncAutomation(); break;
        case F::splitRatio:
        case F::rightPanelWidth: relayout(); break;
        case F::isDraggingSplit:
        case F::isDividerHovered: splitDivider_->update(); break;
        case F::isDraggingRightPanel:
        case F::isRightDividerHovered: rightDivider_->update(); break;
        default: break;
        }
    });
    connect(&engine_, &EngineState::changed, this, [this] { syncEngine(); });
    printing_ = engine_.isPrintingToTrack.get();
    routeTab();
}

PanelContext ContentArea::context() const {
    return PanelContext{.engine = engine_, .view = view_, .tab = view_.rightTab.get(), .featureAction = featureAction_};
}

QWidget* ContentArea::buildRegion(const QString& type, QWidget* parent) const {
    QWidget* w = registry_.build(type, context());
    if (w) {
        w->setParent(parent);
        w->show();
    }
    return w;
}

PanelOverWaveform* ContentArea::fullWidthLayer() const { return fullWidth_.data(); }

bool ContentArea::workColumnTakesInput() const { return !work_->testAttribute(Qt::WA_TransparentForMouseEvents); }

void ContentArea::routeTab() {
    const std::string& tab = view_.rightTab.get();
    const bool panelMode = view_.panelMode.get();

    rightContent_->setRoute(RightPanelRouter::route(tab, panelMode), context(), registry_);

    // The full-width layer: a new layer builds afresh; the same layer replaces only its panel.
    const PanelRoute full = FullWidthRouter::route(tab, panelMode);
    const bool buildable = full.showsPanel() && registry_.has(full.panel);
    if (fullWidth_ && (!buildable || fullWidth_->content()->route().row != full.row)) delete fullWidth_;
    if (buildable) {
        if (!fullWidth_) {
            fullWidth_ = new PanelOverWaveform(full.container, full.background, this);
            if (full.container == LayerContainer::overWaveform) {
                fullWidth_->setPitchStrip(registry_.build(region::pitchRibbon, context()));
                fullWidth_->setWaveformEditor(registry_.build(region::waveformEditor, context()));
            }
            fullWidth_->show();
        }
        fullWidth_->content()->setRoute(full, context(), registry_);
    }

    // The readout over a covering panel.
    const bool readout = PanelTabs::coversWaveform(tab, panelMode);
    if (readout && !readout_) readout_ = buildRegion(region::pipelineReadout, this);
    if (!readout && readout_) {
        delete readout_;
        readout_ = nullptr;
    }

    toggleBar_->setTab(tab);
    toggleBar_->setPanelMode(panelMode);
    syncEngine();
    relayout();
}

void ContentArea::syncEngine() {
    const bool covered = engine_.overlayCoversWaveform.get();
    const bool printing = engine_.isPrintingToTrack.get();
    // Only while a full-width panel is really drawn over it.
    const bool blocked = covered && fullWidth_;
    if (blocked != !workColumnTakesInput()) work_->setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
    if (printing != printing_) {
        printing_ = printing;
        relayout();
    }
}

void ContentArea::syncAutomation() {
    const bool shown = view_.showAutomation.get();
    if (shown == (automation_ != nullptr)) return;
    if (shown) {
        // The lane follows the selected track through the window's state (track 0 when none
        // is chosen).
        automation_ = buildRegion(region::automationLane, work_);
    } else {
        delete automation_;
        automation_ = nullptr;
    }
    relayout();
}

void ContentArea::relayout() {
    const std::string& tab = view_.rightTab.get();
    const bool bar = PanelTabs::overlayTabs().contains(tab) || PanelTabs::instrumentPanelTabs().contains(tab);
    const bool print = printBar_ && (PanelTabs::instrumentPanelTabs().contains(tab) || printing_);
    MainLayout::Input in;
    in.size = size();
    in.meterHeight = heightOf(meters_, MainLayout::emptyMeterHeight);
    in.splitRatio = view_.splitRatio.get();
    in.rightPanelWidth = view_.rightPanelWidth.get();
    in.showAutomation = view_.showAutomation.get();
    in.toggleBarHeight = bar ? toggleBar_->sizeHint().height() : 0;
    in.printBarHeight = print ? printBar_->sizeHint().height() : 0;
    layout_ = MainLayout::compute(in);
    const MainLayout& l = layout_;

    work_->setGeometry(rect());
    if (timeline_) timeline_->setGeometry(MainLayout::snap(l.timeline));
    if (automation_) automation_->setGeometry(MainLayout::snap(l.automation));
    if (waveform_) waveform_->setGeometry(MainLayout::snap(l.waveform));
    if (meters_) meters_->setGeometry(MainLayout::snap(l.meters));
    splitDivider_->setBarGeometry(l.splitDivider);
    rightDivider_->setBarGeometry(l.rightDivider);
    rightPanel_->setGeometry(MainLayout::snap(l.rightPanel));
    const QPointF origin = l.rightPanel.topLeft();
    toggleBar_->setVisible(bar);
    toggleBar_->setGeometry(MainLayout::snap(l.toggleBar.translated(-origin)));
    rightContent_->setGeometry(MainLayout::snap(l.rightContent.translated(-origin)));
    if (printBar_) {
        printBar_->setVisible(print);
        printBar_->setGeometry(MainLayout::snap(l.printBar.translated(-origin)));
    }
    // Dividers above the regions they part.
    splitDivider_->raise();
    rightDivider_->raise();
    if (fullWidth_) {
        fullWidth_->setGeometry(rect());
        fullWidth_->raise();
    }
    if (readout_) {
        const QSize s = readout_->sizeHint();
        readout_->setGeometry(width() - 8 - s.width(), height() - 8 - s.height(), s.width(), s.height());
        readout_->raise();
    }
}

void ContentArea::resizeEvent(QResizeEvent*) { relayout(); }

bool ContentArea::event(QEvent* e) {
    // A region's size hint changed (a meter strip or print bar of another height).
    if (e->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(e);
}

void ContentArea::dragSplit(QPointF translation, bool began) {
    if (began) splitStartTop_ = layout_.topPaneHeight;
    const qreal H = layout_.columnHeight;
    if (H <= 0) return;
    view_.splitRatio.set(MainLayout::clampSplitRatio((splitStartTop_ + translation.y()) / H));
}

void ContentArea::dragWidth(QPointF translation, bool began) {
    if (began) widthAtStart_ = view_.rightPanelWidth.get();
    // Dragging to the right narrows the panel.
    view_.rightPanelWidth.set(MainLayout::clampRightPanelWidth(widthAtStart_ - translation.x()));
}

} // namespace zv
