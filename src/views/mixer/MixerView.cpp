#include "views/mixer/MixerView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bridge/AudioGraphState.h"
#include "views/controls/SideScrollArea.h"
#include "views/mixer/InputMonitorStripView.h"
#include "views/mixer/InstrumentChannelStripView.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MixerHeader.h"
#include "views/mixer/RuleLine.h"
#include "views/mixer/SectionMarker.h"
#include "views/mixer/SendReturnStripView.h"
#include "views/mixer/StereoMasterStripView.h"
#include "views/mixer/StripText.h"
#include "views/mixer/TrackDisplayName.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr uint32_t kOutputNode = 3;
// The id of a strip for a timeline track without a graph node (graph ids stay far below it).
constexpr uint32_t kTimelineOnlyId = 0x80000000u;

QWidget* emptyStateColumn(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFixedWidth(180);
    auto* col = new QVBoxLayout(w);
    col->setSpacing(8);
    col->addStretch(1);
    auto* title = new StripText(ZelvarFonts::themed(11, QFont::Medium), &ThemePalette::textDisabled, w);
    title->setText(QObject::tr("No tracks"));
    col->addWidget(title);
    auto* hint = new StripText(ZelvarFonts::themed(9), ColorRef(&ThemePalette::textDisabled, 0.6), w);
    hint->setText(QObject::tr("Load audio or select an instrument"));
    hint->setWordWrap(true);
    col->addWidget(hint);
    col->addStretch(1);
    return w;
}

} // namespace

MixerView::MixerView(EngineState& state, QWidget* parent)
    : StateView<ConsoleSnapshot>(state, parent),
      header_(new MixerHeader(this)),
      list_(new QWidget),
      row_(new QHBoxLayout(list_)),
      input_(new InputMonitorStripView(list_)),
      instMarker_(new SectionMarker(QStringLiteral("INST"), list_)),
      trackMarker_(new SectionMarker(QStringLiteral("TRACKS"), list_)),
      sendMarker_(new SectionMarker(QStringLiteral("SENDS"), list_)),
      empty_(emptyStateColumn(list_)),
      sendA_(new SendReturnStripView(QStringLiteral("SND A"), list_)),
      sendB_(new SendReturnStripView(QStringLiteral("SND B"), list_)),
      master_(new StereoMasterStripView(state, this))
{
    scroll_ = new SideScrollArea(list_, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(header_);
    auto* strips = new QHBoxLayout;
    strips->setSpacing(0);
    strips->setContentsMargins(0, 0, 0, 0);
    row_->setContentsMargins(10, 8, 10, 8);
    row_->setSpacing(4);
    strips->addWidget(scroll_, 1);
    auto* divider = new QVBoxLayout;
    divider->setContentsMargins(0, 12, 0, 12);
    auto* rule = new RuleLine(this);
    rule->setFixedWidth(1);
    divider->addWidget(rule);
    strips->addLayout(divider);
    auto* masterBox = new QVBoxLayout;
    masterBox->setContentsMargins(8, 8, 10, 8);
    masterBox->addWidget(master_, 0, Qt::AlignVCenter);
    strips->addLayout(masterBox);
    col->addLayout(strips, 1);
    setMinimumHeight(header_->sizeHint().height() + master_->sizeHint().height() + 16);

    input_->onMonitoringToggle = [this] { state_.setInputMonitoring(!state_.inputMonitoring.get()); };
    sendA_->onReturnChange = [this](float v) { state_.setSendReturnLevel(0, v); };
    sendB_->onReturnChange = [this](float v) { state_.setSendReturnLevel(1, v); };
    master_->onGainChange = [this](float v) { state_.setMasterGain(v); };
    rebuild(ConsoleSnapshot{});
}

std::vector<TrackState> MixerView::audioTracks(const std::vector<TrackState>& tracks)
{
    std::vector<TrackState> out;
    for (const TrackState& t : tracks)
        if (t.nodeType != kOutputNode) out.push_back(t);
    return out;
}

std::vector<TrackState> MixerView::consoleTracks(const std::vector<TrackState>& graph,
                                                const std::vector<ArrangementTrack>& timeline,
                                                std::vector<QString>* names,
                                                const std::optional<std::string>& loadedFile)
{
    // A timeline track and the graph node of the same index share their mix settings.
    std::map<uint32_t, TrackState> byIndex;
    for (const TrackState& t : audioTracks(graph)) byIndex[t.index] = t;
    for (uint32_t i = 0; i < timeline.size(); ++i) {
        if (byIndex.contains(i)) continue;
        const ArrangementTrack& a = timeline[i];
        TrackState t;
        t.id = kTimelineOnlyId | i;
        t.index = i;
        t.gain = a.volume;
        t.pan = a.pan;
        t.bypass = a.muted;
        t.solo = a.soloed;
        byIndex[i] = t;
    }
    std::vector<TrackState> out;
    if (names) names->clear();
    for (const auto& [index, t] : byIndex) {
        out.push_back(t);
        if (!names) continue;
        if (index < timeline.size()) names->push_back(QString::fromStdString(timeline[index].name));
        else if (index == uint32_t(AudioGraphState::kLoadedFileNode) && loadedFile)
            names->push_back(QFileInfo(QString::fromStdString(*loadedFile)).completeBaseName());
        else names->push_back(QString());
    }
    return out;
}

ConsoleSnapshot MixerView::read(const EngineState& s) const
{
    ConsoleSnapshot m;
    m.tracks = consoleTracks(s.tracks.get(), s.arrangement.get(), &m.names, s.loadedFileName.get());
    m.channels = s.instrumentChannels.get();
    m.masterGain = s.masterGain;
    m.leftPeak = s.leftPeak;
    m.rightPeak = s.rightPeak;
    m.sendPeakA = s.sendPeakA;
    m.sendPeakB = s.sendPeakB;
    m.returnA = s.sendReturnALevel;
    m.returnB = s.sendReturnBLevel;
    m.inserts = s.masterInserts.get();
    m.monitoring = s.inputMonitoring;
    m.inputOpen = s.audioInputOpen;
    m.inputLevel = s.inputPeak;
    return m;
}

int MixerView::channelCount() const { return channelCount_; }

InstrumentChannelStripView* MixerView::makeInstrumentStrip(int64_t slot)
{
    auto* strip = new InstrumentChannelStripView(list_);
    EngineState& s = state_;
    strip->onGainChange = [&s, slot](float v) { s.setInstrumentGain(slot, v); };
    strip->onPanChange = [&s, slot](float p) { s.setInstrumentPan(slot, p); };
    strip->onMuteToggle = [&s, slot] { s.toggleInstrumentMute(slot); };
    strip->onSoloToggle = [&s, slot] { s.toggleInstrumentSolo(slot); };
    strip->onSendAChange = [&s, slot](float v) { s.setInstrumentSend(slot, 0, v); };
    strip->onSendBChange = [&s, slot](float v) { s.setInstrumentSend(slot, 1, v); };
    strip->onSelect = [&s, slot] { s.selectInstrumentSlot(slot); };
    return strip;
}

LiveChannelStripView* MixerView::makeTrackStrip(uint32_t index)
{
    auto* strip = new LiveChannelStripView(list_);
    EngineState& s = state_;
    strip->onGainChange = [&s, index](float v) { s.setTrackGain(index, v); };
    strip->onPanChange = [&s, index](float p) { s.setTrackPan(index, p); };
    strip->onMuteToggle = [&s, index] { s.toggleTrackMute(index); };
    // Solo is heard: it goes to the engine, which silences the tracks that are not soloed.
    strip->onSoloToggle = [&s, index, strip] { s.setTrackSolo(index, !strip->track().solo); };
    strip->onOpenInspector = [this, index] {
        if (onOpenChannelStrip) onOpenChannelStrip(index);
    };
    return strip;
}

void MixerView::rebuild(const ConsoleSnapshot& now)
{
    while (row_->count() > 0) delete row_->takeAt(0);
    std::vector<QWidget*> order;
    order.push_back(input_);
    // Strips are matched by identity so that their own state (the fader) survives.
    std::map<int64_t, InstrumentChannelStripView*> inst;
    if (!now.channels.empty()) order.push_back(instMarker_);
    for (const InstrumentChannel& c : now.channels) {
        auto it = instStrips_.find(c.id);
        InstrumentChannelStripView* strip = it != instStrips_.end() ? it->second : makeInstrumentStrip(c.id);
        if (it != instStrips_.end()) instStrips_.erase(it);
        inst[c.id] = strip;
        order.push_back(strip);
    }
    std::map<uint32_t, LiveChannelStripView*> tracks;
    if (!now.tracks.empty()) order.push_back(trackMarker_);
    if (now.tracks.empty() && now.channels.empty()) order.push_back(empty_);
    for (const TrackState& t : now.tracks) {
        auto it = trackStrips_.find(t.id);
        // A strip's operations address the track by its index: a new index needs a new strip.
        if (it != trackStrips_.end() && it->second->track().index != t.index) {
            delete it->second;
            trackStrips_.erase(it);
            it = trackStrips_.end();
        }
        LiveChannelStripView* strip = it != trackStrips_.end() ? it->second : makeTrackStrip(t.index);
        if (it != trackStrips_.end()) trackStrips_.erase(it);
        tracks[t.id] = strip;
        order.push_back(strip);
    }
    if (!now.channels.empty()) {
        order.push_back(sendMarker_);
        order.push_back(sendA_);
        order.push_back(sendB_);
    }
    for (auto& entry : instStrips_) delete entry.second;
    for (auto& entry : trackStrips_) delete entry.second;
    instStrips_ = std::move(inst);
    trackStrips_ = std::move(tracks);
    for (QWidget* w : {static_cast<QWidget*>(instMarker_), static_cast<QWidget*>(trackMarker_),
                       static_cast<QWidget*>(sendMarker_), empty_, static_cast<QWidget*>(sendA_),
                       static_cast<QWidget*>(sendB_)})
        w->hide();
    for (QWidget* w : order) {
        row_->addWidget(w, 0, w == empty_ ? Qt::Alignment() : Qt::AlignVCenter);
        w->show();
    }
    row_->addStretch(1);
    // The row is as tall as its tallest strip: the console lays it out again for the strips it
    // holds now (it keeps the height it first asked otherwise, and cuts taller strips off).
    scroll_->updateGeometry();
}

void MixerView::apply(const ConsoleSnapshot& now, const ConsoleSnapshot& was)
{
    const auto ids = [](const ConsoleSnapshot& m) {
        std::vector<int64_t> v;
        for (const auto& c : m.channels) v.push_back(c.id);
        v.push_back(-1);
        for (const auto& t : m.tracks) v.push_back(int64_t(t.id) << 32 | t.index);
        return v;
    };
    if (ids(now) != ids(was) || stripOrder().empty()) rebuild(now);
    for (const InstrumentChannel& c : now.channels)
        instStrips_[c.id]->setChannel(c, QString::fromStdString(EngineState::instrumentAbbreviation(c.instrument)));
    for (std::size_t i = 0; i < now.tracks.size(); ++i) {
        const TrackState& t = now.tracks[i];
        const QString name = i < now.names.size() ? now.names[i] : QString();
        trackStrips_[t.id]->setTrack(t, name.isEmpty() ? trackDisplayName(t) : name);
    }
    channelCount_ = int(now.channels.size() + now.tracks.size()) + 1;
    header_->setChannelCount(channelCount_);
    header_->setPeaks(now.leftPeak, now.rightPeak);
    input_->setMonitoring(now.monitoring);
    input_->setInputAvailable(now.inputOpen);
    input_->setInputLevel(now.inputLevel);
    sendA_->setLevels(now.sendPeakA, now.returnA);
    sendB_->setLevels(now.sendPeakB, now.returnB);
    master_->setLevels(now.masterGain, now.leftPeak, now.rightPeak);
    master_->setInserts(now.inserts);
}

InstrumentChannelStripView* MixerView::instrumentStrip(int64_t slot) const
{
    const auto it = instStrips_.find(slot);
    return it == instStrips_.end() ? nullptr : it->second;
}

LiveChannelStripView* MixerView::trackStrip(uint32_t id) const
{
    const auto it = trackStrips_.find(id);
    return it == trackStrips_.end() ? nullptr : it->second;
}

std::vector<QWidget*> MixerView::stripOrder() const
{
    std::vector<QWidget*> out;
    for (int i = 0; i < row_->count(); ++i)
        if (QWidget* w = row_->itemAt(i)->widget()) out.push_back(w);
    return out;
}

void MixerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgSecondary());
}

} // namespace zv
