#include "views/routing/AudioRoutingView.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "state/RoutingOperations.h"
#include "views/routing/RoutingCanvas.h"
#include "views/routing/VCPURegistryView.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"

namespace zv {

using namespace routingsections;

namespace {

// The header bar and the scrolled body draw the panel's sections from the panel's current read.
class RoutingPart : public RoutingCanvas {
public:
    RoutingPart(AudioRoutingView* panel, RoutingViewState& vs, qreal (*body)(RoutingDraw&, const RoutingContext&, qreal))
        : panel_(panel), vs_(vs), body_(body) {}
    qreal draw(RoutingDraw& d, qreal w) override {
        RoutingContext c{panel_->facts(), panel_->engineState(), vs_};
        return body_(d, c, w);
    }

private:
    AudioRoutingView* panel_;
    RoutingViewState& vs_;
    qreal (*body_)(RoutingDraw&, const RoutingContext&, qreal);
};

qreal drawHeader(RoutingDraw& d, const RoutingContext& c, qreal w) { return headerBar(d, c, 0, w); }

qreal drawBody(RoutingDraw& d, const RoutingContext& c, qreal w)
{
    qreal y = deviceStrip(d, c, 0, w);
    y = divider(d, y, w);
    y = engines(d, c, y, w);
    y = divider(d, y, w);
    y = signalFlow(d, c, y, w);
    y = divider(d, y, w);
    y = instruments(d, c, y, w);
    y = divider(d, y, w);
    y = signalChain(d, c, y, w);
    y = divider(d, y, w);
    // The mixer slots and the DSP host share one row, split by a vertical divider.
    {
        std::vector<RoutingHit> scratch;
        RoutingDraw measure(nullptr, scratch);
        const qreal half = std::floor((w - 1) / 2);
        const qreal h = std::max(mixerSlots(measure, c, 0, y, half), factorySlots(measure, c, half + 1, y, w - half - 1)) - y;
        sectionBackground(d, y, w, h);
        mixerSlots(d, c, 0, y, half);
        d.vline(half, y, h, routingcolors::alpha(routingcolors::accent(), 0.15));
        factorySlots(d, c, half + 1, y, w - half - 1);
        y += h;
    }
    y = divider(d, y, w);
    y = midi(d, c, y, w);
    y = divider(d, y, w);
    y = diagnostics(d, c, y, w);
    return y + 40;
}

} // namespace

AudioRoutingView::AudioRoutingView(EngineState& engine, QWidget* parent) : StateView<RoutingFacts>(engine, parent)
{
    facts_ = routingops::read(engine);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new RoutingPart(this, vs_, drawHeader);
    header_->setFixedHeight(int(std::ceil(header_->contentHeight(800))));
    layout->addWidget(header_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolls without indicators, by wheel or trackpad.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    body_ = new RoutingPart(this, vs_, drawBody);
    scroll_->setWidget(body_);
    body_->setAutoFillBackground(false); // setWidget turns it on; the panel paints its own
    layout->addWidget(scroll_, 1);
    for (RoutingCanvas* part : {header_, body_}) part->afterAction = [this] { refresh(); };
    setMinimumWidth(480);
}

RoutingFacts AudioRoutingView::read(const EngineState& es) const { return routingops::read(es); }

void AudioRoutingView::apply(const RoutingFacts& now, const RoutingFacts& was)
{
    // The load figures change on every engine tick and show only in the header.
    RoutingFacts bodyNow = now;
    bodyNow.cpuUsagePercent = was.cpuUsagePercent;
    bodyNow.callbackDurationMs = was.callbackDurationMs;
    bodyNow.xrunCount = was.xrunCount;
    const bool bodyChanged = !(bodyNow == was);
    facts_ = now;
    header_->update();
    if (bodyChanged) {
        body_->updateGeometry();
        body_->update();
    }
}

void AudioRoutingView::refresh()
{
    apply(routingops::read(state_), facts_);
    syncSheet();
}

void AudioRoutingView::syncSheet()
{
    if (vs_.showVCPURegistry == bool(sheet_)) return;
    if (!vs_.showVCPURegistry) {
        // Later: the dismissal may come from inside the scrim's own click.
        if (sheet_) sheet_->deleteLater();
        if (scrim_) scrim_->deleteLater();
        sheet_ = nullptr;
        scrim_ = nullptr;
        return;
    }
    QWidget* host = window();
    auto dismiss = [self = QPointer<AudioRoutingView>(this)] {
        if (!self) return;
        self->vs_.showVCPURegistry = false;
        self->syncSheet();
    };
    scrim_ = new ModalScrim(host, dismiss);
    scrim_->show();
    sheet_ = new VCPURegistryView(host);
    sheet_->onClose = dismiss;
    const QSize size = VCPURegistryView::sheetSize(host->size());
    sheet_->resize(size);
    sheet_->move((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
    new ModalEntryModifier(sheet_);
    sheet_->show();
    sheet_->raise();
    sheet_->setFocus(Qt::OtherFocusReason);
}

void AudioRoutingView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), routingcolors::bg());
}

} // namespace zv
