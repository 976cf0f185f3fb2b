#include "views/main/ContentView.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>

#include "state/EngineState.h"
#include "views/main/ContentArea.h"
#include "views/main/ContentViewNotificationHandlers.h"
#include "views/main/KeyCommands.h"
#include "views/main/KeyMonitor.h"
#include "views/main/MainLayout.h"
#include "views/main/ModalLayer.h"
#include "views/main/NewDeviceBanner.h"
#include "views/main/PanelTabs.h"
#include "views/main/VersionStamp.h"
#include "views/main/WindowFont.h"
#include "views/main/WindowScreenshot.h"
#include "views/midi/MidiLearnLayer.h"

namespace zv {

ContentView::ContentView(EngineState& engine, QWidget* parent)
    : ContentView(engine, PanelRegistry::application(), parent) {}

ContentView::ContentView(EngineState& engine, const PanelRegistry& registry, QWidget* parent)
    : QWidget(parent), engine_(engine), registry_(registry), screenshot_(&WindowScreenshot::capture) {
    setAutoFillBackground(false);
    setAcceptDrops(true);
    setFont(WindowFont::current());
    // MIDI learn for every learnable control, before any panel is shown.
    new MidiLearnLayer(engine_, this);
    connect(&WindowFont::shared(), &WindowFont::changed, this, [this] { setFont(WindowFont::current()); });

    // The engine follows the tab and the panel mode (before any view reacts to them).
    connect(&state_, &ContentViewState::fieldChanged, this, [this](ViewFieldId f) {
        if (f == ViewFieldId::rightTab) tabChanged();
        if (f == ViewFieldId::panelMode) panelModeChanged();
    });
    connect(&engine_, &EngineState::changed, this, [this] { tracksChanged(); });
    trackCount_ = std::max(engine_.tracks.get().size(), engine_.arrangement.get().size());

    auto feature = [this](const std::string& id) { handleFeatureAction(id); };
    const PanelContext context{.engine = engine_, .view = state_, .tab = state_.rightTab.get(), .featureAction = feature};
    transport_ = registry_.build(region::transport, context);
    if (transport_) transport_->setParent(this);
    area_ = new ContentArea(engine_, state_, registry_, feature, this);
    modal_ = new ModalLayer(this, state_, engine_, registry_, feature);
    stamp_ = new VersionStamp(this);
    banner_ = new NewDeviceBanner(engine_, this);
    connect(modal_, &ModalLayer::restacked, this, &ContentView::restackTop);
    // Installed once for the life of the content, not at each appearance.
    keys_ = new KeyMonitor(this);
    commands_ = new KeyCommands(engine_, state_,
                                {.openAudioFile = [this] { openAudioFile(); },
                                 .saveProject = [this] { saveProject(); },
                                 .rebuildAndRelaunch = [this] { rebuildAndRelaunch(); },
                                 .closeTopModal = [this] { return closeTopModal(); }},
                                this);
    keys_->setKeyDownHandler([this](const KeyInput& k) { return commands_->keyDown(k); });
    keys_->setKeyUpHandler([this](const KeyInput& k) { return commands_->keyUp(k); });
    notifications_ = new ContentViewNotificationHandlers(engine_, state_,
                                                         {.openAudioFile = [this] { openAudioFile(); },
                                                          .saveProject = [this] { saveProject(); },
                                                          .captureGallery = [this] { captureGallery(); },
                                                          .releaseHeldNotes = [this] { commands_->releaseHeldNotes(); }},
                                                         this);
    relayout();
    restackTop();
}

ContentView::~ContentView() = default;

QRect ContentView::transportRect() const {
    const int h = transport_ ? transport_->sizeHint().height() : int(MainLayout::emptyTransportHeight);
    return QRect(0, 0, width(), std::min(h, height()));
}

void ContentView::relayout() {
    const QRect t = transportRect();
    if (transport_) transport_->setGeometry(t);
    area_->setGeometry(0, t.bottom() + 1, width(), std::max(0, height() - t.height()));
}

void ContentView::resizeEvent(QResizeEvent*) { relayout(); }

bool ContentView::event(QEvent* e) {
    // The transport bar's size hint changed.
    if (e->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(e);
}

void ContentView::restackTop() {
    stamp_->raise();
    banner_->raise();
}

void ContentView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateCover();
}

void ContentView::updateCover() {
    engine_.overlayCoversWaveform = PanelTabs::coversWaveform(state_.rightTab.get(), state_.panelMode.get());
}

void ContentView::tabChanged() {
    const std::string tab = state_.rightTab.get();
    engine_.activePanel = tab;
    updateCover();
    // The panel's instrument, once the views have followed the change; not for a panel already
    // left again: its instrument would call its panel back over the one now shown.
    QTimer::singleShot(0, this, [this, tab] {
        if (state_.rightTab.get() == tab) engine_.activateInstrumentForTab(tab);
    });
}

void ContentView::panelModeChanged() { updateCover(); }

void ContentView::tracksChanged() {
    // The engine's tracks, or the timeline's rows where there are more of them.
    const std::size_t count = std::max(engine_.tracks.get().size(), engine_.arrangement.get().size());
    if (count == trackCount_) return;
    trackCount_ = count;
    // The first track is selected when tracks appear; a selection is never changed here.
    if (count >= 1 && !state_.selectedTrackIndex.get()) state_.selectedTrackIndex.set(0u);
}

QFileDialog* ContentView::fileDialog() const { return dialog_.data(); }

bool ContentView::closeTopModal() { return modal_->closeTop(); }

// ---- Drops ------------------------------------------------------------------------------------

namespace {

bool hasFileUrl(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

} // namespace

void ContentView::dragEnterEvent(QDragEnterEvent* e) {
    if (!hasFileUrl(e->mimeData())) return e->ignore();
    e->acceptProposedAction();
    state_.isDropTargeted.set(true);
}

void ContentView::dragMoveEvent(QDragMoveEvent* e) {
    if (hasFileUrl(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent*) { state_.isDropTargeted.set(false); }

void ContentView::dropEvent(QDropEvent* e) {
    state_.isDropTargeted.set(false);
    // Reported as taken only when a file was loaded from it.
    if (handleFileDrop(e->mimeData() ? e->mimeData()->urls() : QList<QUrl>()) > 0) e->acceptProposedAction();
    else e->ignore();
}

} // namespace zv
