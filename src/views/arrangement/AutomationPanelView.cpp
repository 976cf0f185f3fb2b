#include "views/arrangement/AutomationPanelView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "state/AutomationLanes.h"
#include "views/arrangement/AutomationLaneView.h"
#include "views/controls/Popover.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

// The popover's list: its title and one row per offered parameter; a click on a row chooses it.
class AddLaneList : public QWidget {
public:
    static constexpr qreal kRowHeight = 18;
    static constexpr qreal kTitleHeight = 18;

    AddLaneList(std::vector<std::string> names, std::function<void(const std::string&)> choose)
        : names_(std::move(names)), choose_(std::move(choose))
    {
        setFixedSize(180, int(8 + kTitleHeight + 4 + names_.size() * (kRowHeight + 2) + 8));
    }

    QRectF rowRect(size_t i) const { return QRectF(8, 8 + kTitleHeight + 4 + i * (kRowHeight + 2), 164, kRowHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ZelvarColors::bgElevated());
        p.setFont(ZelvarFonts::themed(10, QFont::DemiBold));
        p.setPen(ZelvarColors::chrome());
        p.drawText(QRectF(8, 8, 164, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Add Automation Lane"));
        p.setFont(ZelvarFonts::themed(9));
        p.setPen(ZelvarColors::chromeBright());
        for (size_t i = 0; i < names_.size(); ++i)
            p.drawText(rowRect(i).adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(names_[i]));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (rowRect(i).contains(e->position())) {
                const std::string name = names_[i];
                choose_(name);
                return;
            }
        }
    }

private:
    std::vector<std::string> names_;
    std::function<void(const std::string&)> choose_;
};

} // namespace

AutomationPanelView::AutomationPanelView(EngineState& s, uint32_t trackIndex, uint64_t visibleStart,
                                         uint64_t visibleEnd, QWidget* parent)
    : StateView(s, parent), trackIndex_(trackIndex), visibleStart_(visibleStart), visibleEnd_(visibleEnd)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, int(kHeaderHeight) + 1, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lanesBox_ = new QWidget;
    lanesBox_->setAutoFillBackground(false);
    lanesLayout_ = new QVBoxLayout(lanesBox_);
    lanesLayout_->setContentsMargins(0, 0, 0, 0);
    lanesLayout_->setSpacing(1);
    scroll_->setWidget(lanesBox_);
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_);
    addAnchor_ = new QWidget(this);
    addAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(int(kHeaderHeight + 41));
}

void AutomationPanelView::setTrackIndex(uint32_t trackIndex)
{
    if (trackIndex == trackIndex_) return;
    trackIndex_ = trackIndex;
    // The lane views belong to the old track: build them anew.
    laneNames_ = state_.getAutomationLanes(trackIndex_);
    rebuildLanes();
    update();
}

void AutomationPanelView::setVisibleRange(uint64_t start, uint64_t end)
{
    visibleStart_ = start;
    visibleEnd_ = end;
    for (AutomationLaneView* lane : lanes()) lane->setVisibleRange(start, end);
}

std::vector<AutomationLaneView*> AutomationPanelView::lanes() const
{
    std::vector<AutomationLaneView*> out;
    for (int i = 0; i < lanesLayout_->count(); ++i)
        if (auto* lane = dynamic_cast<AutomationLaneView*>(lanesLayout_->itemAt(i)->widget())) out.push_back(lane);
    return out;
}

std::vector<std::string> AutomationPanelView::offeredParams() const
{
    std::vector<std::string> out;
    for (const std::string& name : availableParams_)
        if (std::find(laneNames_.begin(), laneNames_.end(), name) == laneNames_.end()) out.push_back(name);
    return out;
}

bool AutomationPanelView::isAddLaneShown() const { return popover_ && popover_->isVisible(); }

QRectF AutomationPanelView::addButtonRect() const { return QRectF(width() - 8 - 14, 3, 14, 14); }

QRectF AutomationPanelView::recordButtonRect() const
{
    const QFontMetricsF fm(ZelvarFonts::themed(8, QFont::Bold));
    const qreal w = 8 + 3 + fm.horizontalAdvance(QStringLiteral("STOP"));
    return QRectF(addButtonRect().left() - 8 - w, 3, w, 14);
}

AutomationPanelSnapshot AutomationPanelView::read(const EngineState& s) const
{
    return {s.getAutomationLanes(trackIndex_), s.isAutoRecording()};
}

void AutomationPanelView::apply(const AutomationPanelSnapshot& now, const AutomationPanelSnapshot&)
{
    if (now.laneNames != laneNames_) {
        laneNames_ = now.laneNames;
        rebuildLanes();
    }
    update();
}

void AutomationPanelView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e); // reads the lane names
    refreshAvailableParams();
}

void AutomationPanelView::refreshLanes()
{
    const auto names = state_.getAutomationLanes(trackIndex_);
    if (names != laneNames_) {
        laneNames_ = names;
        rebuildLanes();
    }
    update();
}

void AutomationPanelView::refreshAvailableParams()
{
    availableParams_.clear();
    // The engine lists no parameters of its own; the synthesizer's table stands in.
    (void)state_.getAutomatableParams(trackIndex_);
    for (const auto& [name, id] : AutomationLaneView::synthParamIds()) availableParams_.push_back(name);
}

void AutomationPanelView::rebuildLanes()
{
    for (AutomationLaneView* lane : lanes()) {
        lanesLayout_->removeWidget(lane);
        delete lane;
    }
    while (lanesLayout_->count() > 0) delete lanesLayout_->takeAt(0);
    for (const std::string& name : laneNames_)
        lanesLayout_->addWidget(new AutomationLaneView(state_, trackIndex_, name, visibleStart_, visibleEnd_));
    lanesLayout_->addStretch(1);
    scroll_->setVisible(!laneNames_.empty());
}

void AutomationPanelView::toggleRecording()
{
    if (state_.isAutoRecording()) {
        state_.autoRecordStop();
        refreshLanes();
    } else {
        state_.autoRecordSetTrack(trackIndex_);
        state_.autoRecordStart();
    }
    update();
}

void AutomationPanelView::toggleAddLane()
{
    if (isAddLaneShown()) {
        popover_->close();
        return;
    }
    addAnchor_->setGeometry(addButtonRect().toAlignedRect());
    auto* list = new AddLaneList(offeredParams(), [this](const std::string& name) { addLane(name); });
    popover_ = new Popover(addAnchor_, list);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->open();
}

void AutomationPanelView::addLane(const std::string& param)
{
    automation::addAutomationPoint(state_, trackIndex_, param, 0, 0.5f);
    if (popover_) popover_->close();
    refreshLanes();
}

void AutomationPanelView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (recordButtonRect().contains(e->position())) toggleRecording();
    else if (addButtonRect().contains(e->position())) toggleAddLane();
}

void AutomationPanelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgInset());
    const QRectF header(0, 0, width(), kHeaderHeight);
    p.fillRect(header, ZelvarColors::bgPanel());
    p.setFont(ZelvarFonts::themed(9, QFont::Bold, 1.2));
    p.setPen(ZelvarColors::chrome());
    p.drawText(header.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("AUTOMATION"));

    const bool recording = state_.isAutoRecording();
    const QRectF rec = recordButtonRect();
    QColor red(Qt::red);
    QColor dot = red;
    if (!recording) dot.setAlphaF(0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QRectF(rec.left(), rec.center().y() - 4, 8, 8));
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(recording ? red : ZelvarColors::metalLight());
    p.drawText(rec.adjusted(11, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               recording ? QStringLiteral("STOP") : QStringLiteral("REC"));
    SymbolImage::paint(p, addButtonRect().adjusted(1.5, 1.5, -1.5, -1.5), QStringLiteral("plus"),
                       ZelvarColors::metalLight(), QFont::Bold);

    if (laneNames_.empty()) {
        const QRectF body(0, kHeaderHeight + 1, width(), std::max<qreal>(40, height() - kHeaderHeight - 1));
        p.setFont(ZelvarFonts::themed(9));
        p.setPen(ZelvarColors::metalMid());
        p.drawText(body, Qt::AlignCenter, kEmptyText);
    }
}

} // namespace zv
