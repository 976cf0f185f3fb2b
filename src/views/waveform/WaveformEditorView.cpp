#include "views/waveform/WaveformEditorView.h"

#include <QFileDialog>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/waveform/EditorKeys.h"
#include "views/waveform/FileLoadingView.h"
#include "views/waveform/IdleStateView.h"
#include "views/waveform/MinimapView.h"
#include "views/waveform/VuzuVedaerScene.h"
#include "views/waveform/WaveGeometry.h"
#include "views/waveform/WaveformArea.h"
#include "views/waveform/WaveformToolbar.h"

namespace zv {

namespace {
using M = WaveformViewMode;
bool minimapMode(M m) { return m == M::waveform || m == M::spectrogram; }
bool readsScope(M m) { return m != M::spectrogram && m != M::threeD; }
} // namespace

const QStringList& WaveformEditorView::audioExtensions()
{
    static const QStringList list{"wav", "mp3", "aiff", "flac", "ogg", "aac", "m4a"};
    return list;
}

QString WaveformEditorView::importFilter()
{
    QStringList globs;
    for (const QString& e : audioExtensions()) globs << QStringLiteral("*.") + e;
    return QStringLiteral("Audio files (%1)").arg(globs.join(' '));
}

WaveformEditorView::WaveformEditorView(EngineState& engine, Binding<std::string> rightTab, Binding<bool> panelMode,
                                       QWidget* parent)
    : StateView(engine, parent), rightTab_(std::move(rightTab)), panelMode_(std::move(panelMode)), gesture_(engine, st_)
{
    clockBase_.start();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The editor fills the region it is given; a narrow toolbar gives way instead.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    toolbar_ = new WaveformToolbar(*this);
    area_ = new WaveformArea(*this);
    loading_ = new FileLoadingView(this);
    idle_ = new IdleStateView(*this);
    minimap_ = new MinimapView(
        engine, [this] { return std::pair{st_.selectionStart, st_.selectionEnd}; },
        [this](double x) { handleMinimapClick(x); }, this);
    column->addWidget(toolbar_);
    column->addWidget(area_, 1);
    column->addWidget(loading_, 1);
    column->addWidget(idle_, 1);
    column->addWidget(minimap_);
    area_->hide();
    loading_->hide();
    minimap_->hide();

    playheadTimer_.setInterval(1000 / 60);
    playheadTimer_.setTimerType(Qt::PreciseTimer);
    connect(&playheadTimer_, &QTimer::timeout, this, [this] { playheadTick(); });
    idleTimer_.setInterval(1000 / 30);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        st_.idleSinePhase += 0.06;
        if (idle_->isVisible()) idle_->update();
    });
    guideTimer_.setSingleShot(true);
    guideTimer_.setInterval(5000);
    connect(&guideTimer_, &QTimer::timeout, this, [this] { dismissGestureGuide(); });
    connect(&peaks_, &WaveformPeaks::ready, area_, qOverload<>(&QWidget::update));
    KeyMonitor::addScreenHandler(this, [this](const KeyInput& k) { return handleKey(k); });
}

WaveformEditorView::~WaveformEditorView() = default;

double WaveformEditorView::now() const { return clock_ ? clock_() : clockBase_.elapsed() / 1000.0; }

bool WaveformEditorView::hasContent() const
{
    return state_.loadedFileName.get().has_value() && state_.loadedDuration > 0;
}

int64_t WaveformEditorView::samplesPerPixel() const
{
    return WaveGeometry::samplesPerPixel(state_.loadedDuration, state_.loadedSampleRate, st_.waveformSize.width(), state_.zoom);
}

WaveformEditorSnapshot WaveformEditorView::read(const EngineState& e) const
{
    WaveformEditorSnapshot s;
    s.zoom = e.zoom;
    s.scroll = e.scrollOffset;
    s.gain = e.verticalGain;
    s.mode = e.viewMode;
    s.fileName = e.loadedFileName;
    s.rate = e.loadedSampleRate;
    s.channels = e.loadedChannels;
    s.duration = e.loadedDuration;
    s.loading = e.isLoadingFile;
    s.points = e.vuzuVedaPoints;
    s.canUndo = e.canUndoBend();
    s.canRedo = e.canRedoBend();
    s.playing = e.isPlaying;
    s.position = e.positionSamples;
    s.forth = e.forthInstrument;
    s.instrumentMode = e.instrumentMode.kind;
    const bool content = s.fileName.has_value() && s.duration > 0;
    if (content && readsScope(s.mode) && !(s.mode == M::spectrum)) s.modeData = e.displayScopeData();
    if (!content && s.mode == M::spectrum) s.modeData = e.displayScopeData();
    if (!content || minimapMode(s.mode)) s.scope = e.scopeData;
    if (!content) {
        s.hasTracks = !e.tracks.get().empty();
        s.leftPeak = e.leftPeak;
        s.rightPeak = e.rightPeak;
        s.instrumentSounding = e.instrumentAudioActive();
        s.showScopeMath = e.showScopeMath;
        if (s.instrumentSounding) {
            s.scopeLine = IdleStateView::statsLine(e);
            if (s.showScopeMath) s.mathLines = e.scopeMathLines();
        }
    }
    return s;
}

void WaveformEditorView::showContent()
{
    const bool content = hasContent();
    area_->setVisible(content);
    loading_->setVisible(!content && state_.isLoadingFile);
    idle_->setVisible(!content && !state_.isLoadingFile);
    minimap_->setVisible(content && minimapMode(state_.viewMode));
}

void WaveformEditorView::apply(const WaveformEditorSnapshot& now, const WaveformEditorSnapshot& was)
{
    peaks_.setSource(state_.loadedSamples());
    showContent();
    if (now.playing != was.playing || !playheadTimer_.isActive()) {
        if (now.playing) startPlayheadTimerIfNeeded();
        else playheadTimer_.stop();
    }
    // What changes at display rate (the playhead, the output block, the meters) redraws only
    // the parts that show it.
    WaveformEditorSnapshot light = was;
    light.position = now.position;
    light.scope = now.scope;
    light.leftPeak = now.leftPeak;
    light.rightPeak = now.rightPeak;
    light.scopeLine = now.scopeLine;
    light.mathLines = now.mathLines;
    if (light == now) {
        if (now.position != was.position) {
            if (!now.playing) ++st_.playheadTick; // a seek while stopped
            area_->updatePlayhead();
        }
        if (minimap_->isVisible()) minimap_->update();
        if (idle_->isVisible()) idle_->update();
        return;
    }
    refresh();
    idle_->sync();
}

void WaveformEditorView::refresh()
{
    if (!toolbar_ || !area_ || !minimap_) return; // still being built
    toolbar_->sync();
    area_->syncGuide();
    area_->syncScene();
    area_->update();
    minimap_->update();
}

void WaveformEditorView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    startPlayheadTimerIfNeeded();
}

void WaveformEditorView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    playheadTimer_.stop();
    stopIdleSineTimer();
    dismissGestureGuide();
}

void WaveformEditorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ZelvarColors::bgInset());
}

bool WaveformEditorView::handleKey(const KeyInput& key)
{
    // "h" puts the 3-D view's camera back, whichever view has the focus.
    if (area_ && area_->scene() && state_.viewMode.get() == M::threeD && !key.textEntry && key.characters == QLatin1String("h") &&
        !key.command && !key.control && !key.option) {
        area_->scene()->resetCamera();
        return true;
    }
    const bool used = EditorKeys::handle(key, state_, [this] { toggleGestureGuide(); });
    return used;
}

void WaveformEditorView::toggleGestureGuide()
{
    if (st_.showGestureGuide) {
        dismissGestureGuide();
        return;
    }
    st_.showGestureGuide = true;
    guideTimer_.start();
    refresh();
}

void WaveformEditorView::dismissGestureGuide()
{
    st_.showGestureGuide = false;
    guideTimer_.stop();
    refresh();
}

void WaveformEditorView::startPlayheadTimerIfNeeded()
{
    if (state_.isPlaying && isVisible() && !playheadTimer_.isActive()) playheadTimer_.start();
}

void WaveformEditorView::playheadTick()
{
    ++st_.playheadTick;
    if (const auto s = WaveGeometry::followScroll(state_.isPlaying, state_.zoom, state_.scrollOffset, state_.positionSamples,
                                                  state_.loadedSampleRate, state_.loadedDuration))
        state_.setScrollOffset(*s);
    area_->updatePlayhead();
}

void WaveformEditorView::startIdleSineTimer()
{
    if (!idleTimer_.isActive()) idleTimer_.start();
}

void WaveformEditorView::stopIdleSineTimer() { idleTimer_.stop(); }

void WaveformEditorView::handleMinimapClick(double x)
{
    const double w = st_.waveformSize.width();
    if (!(w > 0)) return;
    state_.setScrollOffset(static_cast<float>(std::max(state_.zoom * (x / w) - 0.5, 0.0)));
}

void WaveformEditorView::openFromFinder()
{
    auto* dialog = new QFileDialog(this, QStringLiteral("Import Audio File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(importFilter());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty()) state_.loadAudioFile(path.toStdString());
    });
    dialog->open();
}

void WaveformEditorView::importAudioFile() { rightTab_.set("audio-library"); }

void WaveformEditorView::setClipPitch(double semitones)
{
    st_.clipPitch = std::clamp(semitones, -24.0, 24.0);
    state_.setClipPitch(static_cast<float>(st_.clipPitch));
    refresh();
}

void WaveformEditorView::setClipStretch(double rate)
{
    st_.clipStretch = std::clamp(rate, 0.25, 4.0);
    state_.setClipStretch(static_cast<float>(st_.clipStretch));
    refresh();
}

void WaveformEditorView::resetPitchAndRate()
{
    st_.clipPitch = 0;
    st_.clipStretch = 1;
    state_.setClipPitch(0);
    state_.setClipStretch(1);
    refresh();
}

} // namespace zv
