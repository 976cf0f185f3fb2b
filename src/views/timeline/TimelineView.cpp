#include "views/timeline/TimelineView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "models/PresetManager.h"
#include "platform/Notifications.h"
#include "state/ClipEditOps.h"
#include "state/project/ProjectFile.h"
#include "views/pianoroll/PianoRollView.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/timeline/TrackInstrumentStyle.h"

namespace zv {

namespace {

bool acceptedAudio(const QString& path)
{
    static const QStringList kExt{"wav", "mp3", "flac", "aiff", "aif", "m4a"};
    return kExt.contains(QFileInfo(path).suffix().toLower());
}

QStringList localFiles(const QMimeData* mime)
{
    QStringList out;
    if (!mime || !mime->hasUrls()) return out;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile()) out << u.toLocalFile();
    return out;
}

constexpr double kTempoLow = 20, kTempoHigh = 300;

} // namespace

const std::array<const char*, 32>& TimelineView::trackNames()
{
    static const std::array<const char*, 32> names{
        "Vovivov Edad",    "Silk Veil",      "Ember Drift",    "Glass Reverie",   "Lunar Moss",      "Velvet Undertow",
        "Pale Frequency",  "Hollow Sun",     "Moth Signal",    "Obsidian Hum",    "Feral Bloom",     "Ghost Lattice",
        "Amber Fugue",     "Salt Mirror",    "Iron Lullaby",   "Vapor Throne",    "Dusk Cartilage",  "Prism Wraith",
        "Coral Nerve",     "Void Petal",     "Sable Resonance", "Frost Meridian", "Bone Lantern",    "Tidal Séance",
        "Neon Mycelium",   "Ash Harmonic",   "Wax Cathedral",  "Deep Fossil",     "Storm Filament",  "Liquid Monolith",
        "Opal Murmur",     "Rust Hymn"};
    return names;
}

TimelineView::TimelineView(EngineState& state, QWidget* parent) : StateView(state, parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(400, 160);
    const auto& names = project::ProjectFile::projectNames;
    projectName_ = QString::fromUtf8(names[QRandomGenerator::global()->bounded(int(names.size()))]);
    errorTimer_.setSingleShot(true);
    errorTimer_.setInterval(4000);
    connect(&errorTimer_, &QTimer::timeout, this, [this] {
        dropError_.clear();
        update();
    });
    connect(&peaks_, &ClipPeaks::ready, this, qOverload<>(&QWidget::update));
    connect(&Notifications::shared(), &Notifications::zelvarSetupTemplate, this,
            [this](const QVariant& o) { applyTemplateNotification(o); });
}

void TimelineView::setAxis(const TimelineAxis& a)
{
    axis_ = a;
    axis_.zoom = TimelineAxis::clampZoom(a.zoom);
    axis_.scrollOffsetX = std::max(0.0, a.scrollOffsetX);
    update();
}

void TimelineView::setShowTempoLane(bool on)
{
    showTempoLane_ = on;
    update();
}

TimelineSnapshot TimelineView::read(const EngineState& s) const
{
    TimelineSnapshot n;
    n.tracks = s.arrangement.get();
    n.midiClips = s.timelineMidiClips.get();
    n.positionSamples = s.positionSamples.get();
    n.isPlaying = s.isPlaying.get();
    n.bpm = s.projectBPM.get();
    n.tempoPoints = s.tempoPoints.get();
    n.selectedInstrumentTrack = s.selectedInstrumentTrack.get();
    n.missingFiles = s.missingClipFiles.get();
    n.noticeCount = s.clipNoticeCount.get();
    if (!s.clipNotices.get().empty()) n.latestNotice = s.clipNotices.get().back();
    n.instrumentNotes = s.trackInstrumentNotes.get();
    return n;
}

void TimelineView::apply(const TimelineSnapshot& now, const TimelineSnapshot& was)
{
    if (editingMidiClip_ && now.midiClips != was.midiClips) {
        // The clip under edit: gone (deleted, or its creation undone) closes the roll; changed
        // by anything but the roll itself (an undo or redo) shows the clip as it now is.
        const MIDIClip* stored = nullptr;
        for (const auto& [track, clips] : now.midiClips)
            for (const MIDIClip& c : clips)
                if (c.sameClip(*editingMidiClip_)) stored = &c;
        if (!stored) {
            closePianoRoll();
        } else if (*stored != *editingMidiClip_) {
            editingMidiClip_ = *stored;
            if (pianoRoll_) pianoRoll_->reloadClip(*stored);
        }
    }
    axis_.bpm = now.bpm > 0 ? now.bpm : 120;
    if (now.tracks.size() != was.tracks.size() && selectedRow_ >= int(now.tracks.size()))
        selectedRow_ = std::max(0, int(now.tracks.size()) - 1);
    if (now.tracks != was.tracks) {
        // Clip indices shift with structural edits: keep only what still exists.
        std::erase_if(selectedClips_, [&](const auto& c) {
            return c.first >= int(now.tracks.size()) || c.second >= int(now.tracks[c.first].clips.size());
        });
    }
    if (now.selectedInstrumentTrack != was.selectedInstrumentTrack) {
        const int64_t n = now.selectedInstrumentTrack;
        if (n >= 0 && n < int64_t(now.tracks.size())) {
            selectTrack(int(n));
            armRow(int(n));
        }
    }
    // What went wrong with a clip's file shows in the status line.
    if (now.noticeCount != was.noticeCount && !now.latestNotice.empty())
        showError(QString::fromStdString(now.latestNotice));
    // The play position alone repaints only the ruler and the playhead's strips.
    TimelineSnapshot a = now, b = was;
    a.positionSamples = b.positionSamples = 0;
    if (a == b) updatePlayhead(was.positionSamples, now.positionSamples);
    else update();
}

bool TimelineView::fileMissing(const std::string& file) const
{
    const auto& missing = snapshot().missingFiles;
    return std::find(missing.begin(), missing.end(), file) != missing.end();
}

void TimelineView::updatePlayhead(uint64_t was, uint64_t now)
{
    update(rulerRect().toAlignedRect());
    for (uint64_t s : {was, now}) {
        const qreal x = kLaneLeft + axis_.xForSamples(s);
        update(QRectF(x - 12, 0, 24, height()).toAlignedRect());
    }
}

void TimelineView::showEvent(QShowEvent* e)
{
    StateView::showEvent(e);
    auto& s = engineState();
    // A fresh session starts with one synth track, as a new project does; it is no undo step.
    if (!seeded_ && s.arrangement.get().empty() && s.undoDepthCount() == 0) {
        seeded_ = true;
        if (s.addArrangementTrack("Silk Veil", ForthInstrument::synth, 0)) {
            s.clearUndoHistory();
            midiArmed_.insert(s.arrangement.get().front().id);
        }
    }
    seeded_ = true;
    // Armed tracks are armed in the engine.
    const auto& list = s.arrangement.get();
    for (const ArrangementTrack& t : list)
        if (midiArmed_.contains(t.id) && t.instrument && *t.instrument != ForthInstrument::none)
            if (s.armTrackInstrument(*t.instrument, t.midiChannel) < 0) midiArmed_.erase(t.id);
}

void TimelineView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    clampScrollY();
    if (nameEdit_) nameEdit_->setGeometry(QRect(6, 3, 120, 22));
    if (pianoRoll_) pianoRoll_->setGeometry(pianoRollRect());
}

QRect TimelineView::pianoRollRect() const
{
    const int top = int(kRulerHeight);
    return QRect(0, top, width(), std::max(0, height() - top));
}

void TimelineView::openPianoRoll(int row, int clip)
{
    if (row < 0 || row >= int(tracks().size())) return;
    const auto& all = engineState().timelineMidiClips.get();
    const auto it = all.find(tracks()[row].id);
    if (it == all.end() || clip < 0 || clip >= int(it->second.size())) return;
    closePianoRoll();
    editingMidiClip_ = it->second[clip];
    EngineState& s = engineState();
    pianoRoll_ = new PianoRollView(
        s, editingMidiClip_,
        [this, &s](const MIDIClip& edited) {
            if (replaceTimelineMidiClip(s, edited)) editingMidiClip_ = edited;
        },
        [this] { closePianoRoll(); }, this);
    pianoRoll_->setGeometry(pianoRollRect());
    pianoRoll_->show();
    pianoRoll_->raise();
}

PianoRollView* TimelineView::pianoRoll() const { return pianoRoll_.data(); }

void TimelineView::closePianoRoll()
{
    if (pianoRoll_) {
        pianoRoll_->hide();
        pianoRoll_->deleteLater();
    }
    pianoRoll_ = nullptr;
    editingMidiClip_.reset();
}

// ---- geometry -----------------------------------------------------------------------------------

QRectF TimelineView::rulerRect() const { return {kLaneLeft, 0, width() - kLaneLeft, kRulerHeight}; }
QRectF TimelineView::tempoLaneRect() const
{
    return showTempoLane_ ? QRectF(kLaneLeft, kRulerHeight, width() - kLaneLeft, kTempoLaneHeight) : QRectF();
}
QRectF TimelineView::headerRect(int row) const { return {0, rowTop(row), kHeaderWidth, kLaneHeight}; }
QRectF TimelineView::laneRect(int row) const { return {kLaneLeft, rowTop(row), width() - kLaneLeft, kLaneHeight}; }

QRectF TimelineView::clipRect(int row, int clip) const
{
    const ArrangementClip& c = tracks()[row].clips[clip];
    const qreal x = kLaneLeft + axis_.xForSamples(c.startSample);
    const qreal w = std::max(TimelineAxis::secondsForSamples(c.lengthSamples()) * axis_.zoom, 4.0);
    return {x, rowTop(row) + 3, w, kLaneHeight - 6};
}

QRectF TimelineView::midiClipRect(int row, const MIDIClip& clip) const
{
    const qreal x = kLaneLeft + axis_.xForSeconds(axis_.secondsForBeats(clip.startBeat));
    const qreal w = std::max(axis_.secondsForBeats(clip.durationBeats) * axis_.zoom, 4.0);
    return {x, rowTop(row) + 3, w, kLaneHeight - 6};
}

QRectF TimelineView::toggleRect(int row, int which) const
{
    // Right-aligned in the name row: M, S, R, each 14 × 13 with 2 between.
    const qreal right = kHeaderWidth - 5;
    const qreal x = right - (3 - which) * 14 - (2 - which) * 2;
    return {x, rowTop(row) + 6, 14, 13};
}

QRectF TimelineView::instrumentBadgeRect(int row) const
{
    if (row < 0 || row >= int(tracks().size())) return {};
    const ArrangementTrack& t = tracks()[std::size_t(row)];
    if (!t.instrument || *t.instrument == ForthInstrument::none) return {};
    const qreal bw = QFontMetricsF(ZelvarFonts::themed(6, QFont::Bold)).horizontalAdvance(TrackInstrumentStyle::label(*t.instrument)) + 6;
    return {toggleRect(row, 0).left() - 3 - bw, rowTop(row) + 7.5, bw, 10};
}

QString TimelineView::instrumentBadgeTip(int row) const
{
    if (instrumentBadgeRect(row).isEmpty()) return {};
    const ArrangementTrack& t = tracks()[std::size_t(row)];
    QString tip = QString::fromStdString(EngineState::instrumentDisplayName(*t.instrument));
    const auto& notes = snapshot().instrumentNotes;
    if (std::size_t(row) < notes.size() && !notes[std::size_t(row)].empty())
        tip += QStringLiteral(" — ") + QString::fromStdString(notes[std::size_t(row)]);
    return tip;
}

bool TimelineView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        for (int row = 0; row < int(tracks().size()); ++row)
            if (instrumentBadgeRect(row).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), instrumentBadgeTip(row), this);
                return true;
            }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return StateView<TimelineSnapshot>::event(e);
}

QRectF TimelineView::muteRect(int row) const { return {16 + 5, rowTop(row) + 28, 12, 14}; }
QRectF TimelineView::faderRect(int row) const
{
    const qreal left = 16 + 5 + 12 + 3;
    const qreal right = kHeaderWidth - 5 - 34 - 3;
    return {left, rowTop(row) + 31, right - left, 8};
}

QRectF TimelineView::tempoButtonRect() const { return {kHeaderWidth - 8 - 28 - 4 - 16, 7, 16, 14}; }
QRectF TimelineView::addTrackRect() const { return {0, rowTop(int(tracks().size())), kHeaderWidth, kAddButtonHeight}; }
QRectF TimelineView::addInstrumentRect() const { return addTrackRect().translated(0, kAddButtonHeight); }
QRectF TimelineView::zoomInRect() const { return {qreal(width()) - 8 - 8 - 22, qreal(height()) - 8 - 4 - 22, 22, 22}; }
QRectF TimelineView::zoomOutRect() const { return zoomInRect().translated(-22 - 4 - 50 - 4, 0); }

QRectF TimelineView::tempoPointRect(const TempoPoint& p) const
{
    const qreal x = kLaneLeft + axis_.xForSeconds(axis_.secondsForBeats(p.beat));
    const qreal y = kRulerHeight + laneYForBpm(p.bpm);
    return {x - 6, y - 6, 12, 12};
}

double TimelineView::bpmForLaneY(qreal y) const
{
    const double b = (kTempoHigh - kTempoLow) * (1 - y / kTempoLaneHeight) + kTempoLow;
    return std::clamp(b, kTempoLow, kTempoHigh);
}

qreal TimelineView::laneYForBpm(double bpm) const
{
    return (1 - (bpm - kTempoLow) / (kTempoHigh - kTempoLow)) * kTempoLaneHeight;
}

int TimelineView::rowAt(qreal y) const
{
    if (y < mainTop()) return -1;
    const int row = int(std::floor((y - mainTop() + scrollY_) / kLaneHeight));
    return row >= 0 && row < int(tracks().size()) ? row : -1;
}

std::optional<std::pair<int, int>> TimelineView::clipAt(QPointF p) const
{
    const int row = rowAt(p.y());
    if (row < 0 || p.x() < kLaneLeft) return std::nullopt;
    const auto& clips = tracks()[row].clips;
    for (int i = int(clips.size()) - 1; i >= 0; --i)
        if (clipRect(row, i).contains(p)) return std::pair{row, i};
    return std::nullopt;
}

std::optional<std::pair<int, int>> TimelineView::midiClipAt(QPointF p) const
{
    const int row = rowAt(p.y());
    if (row < 0 || p.x() < kLaneLeft || !tracks()[row].instrument) return std::nullopt;
    const auto it = snapshot().midiClips.find(tracks()[row].id);
    if (it == snapshot().midiClips.end()) return std::nullopt;
    for (int i = int(it->second.size()) - 1; i >= 0; --i)
        if (midiClipRect(row, it->second[i]).contains(p)) return std::pair{row, i};
    return std::nullopt;
}

void TimelineView::clampScrollY()
{
    const qreal content = (tracks().size()) * kLaneHeight + 2 * kAddButtonHeight;
    const qreal visible = height() - mainTop();
    scrollY_ = std::clamp(scrollY_, 0.0, std::max(0.0, content - visible));
}

// ---- actions ------------------------------------------------------------------------------------

void TimelineView::selectTrack(int row)
{
    if (row < 0 || row >= int(tracks().size())) return;
    selectedRow_ = row;
    update();
    if (onTrackSelected) onTrackSelected(row);
    const auto& kind = tracks()[row].instrument;
    if (!kind) return;
    const auto type = TrackInstrumentStyle::typeIdentifier(*kind);
    if (!type) return;
    Notifications::shared().post(QStringLiteral("zelvarSelectInstrumentTrack"),
                                 QVariantMap{{"trackIndex", row}, {"instrumentType", *type}});
}

void TimelineView::armRow(int row)
{
    auto& s = engineState();
    const ArrangementTrack& t = tracks()[row];
    // The light follows the engine: a kind that cannot be armed stays dark.
    if (t.instrument && *t.instrument != ForthInstrument::none && s.armTrackInstrument(*t.instrument, t.midiChannel) >= 0)
        midiArmed_.insert(t.id);
    else
        midiArmed_.erase(t.id);
    s.midiArmedInstrument = t.instrument;
    update();
}

void TimelineView::toggleMidiArm(int row)
{
    if (row < 0 || row >= int(tracks().size())) return;
    auto& s = engineState();
    const ArrangementTrack t = tracks()[row];
    if (!midiArmed_.contains(t.id)) {
        s.selectedInstrumentTrack = row;
        armRow(row);
    } else {
        midiArmed_.erase(t.id);
        s.disarmTrackInstrument(t.midiChannel);
        if (s.midiArmedSlots.empty()) s.midiArmedInstrument = std::nullopt;
        update();
    }
}

void TimelineView::addAudioTrack()
{
    auto& s = engineState();
    const char* name = trackNames()[QRandomGenerator::global()->bounded(32)];
    const auto n = tracks().size();
    if (const auto row = s.addArrangementTrack(name, std::nullopt, uint8_t(n % 16))) selectTrack(int(*row));
}

void TimelineView::addInstrumentTrack(ForthInstrument kind, std::optional<std::string> name)
{
    auto& s = engineState();
    const auto n = s.arrangement.get().size();
    const uint8_t channel = kind == ForthInstrument::drums ? 9 : uint8_t(n % 16);
    const auto row = s.addArrangementTrack(name.value_or(EngineState::instrumentDisplayName(kind)), kind, channel);
    if (!row) return;
    s.selectInstrument(kind);
    const std::string id = s.arrangement.get()[*row].id;
    if (s.armTrackInstrument(kind, channel) >= 0) midiArmed_.insert(id);
    selectTrack(int(*row));
}

void TimelineView::addPresetTrack(const std::string& name)
{
    auto& s = engineState();
    const auto& universal = EngineState::universalPresets();
    const auto u = std::find_if(universal.begin(), universal.end(), [&](const auto& p) { return p.name == name; });
    if (u != universal.end()) {
        addInstrumentTrack(ForthInstrument::universal, name);
        s.forthActivateUniversal(*u);
        return;
    }
    addInstrumentTrack(ForthInstrument::synth, name);
    const auto& factory = PresetManager::factoryRiroDurevPresets();
    const auto f = std::find_if(factory.begin(), factory.end(), [&](const auto& p) { return p.name == name; });
    if (f == factory.end()) return;
    s.riroDurevParams.set(PresetManager::applyPresetToRiroDurevParams(*f, s.riroDurevParams.get()));
    s.syncRiroDurevParamsToFactory();
}

void TimelineView::fillInstrumentMenu(QMenu& menu)
{
    using FI = ForthInstrument;
    struct Item {
        const char* label;
        std::optional<FI> kind; // none: a preset of that name
        const char* name = nullptr;
    };
    const std::pair<const char*, std::vector<Item>> groups[] = {
        {"Bass", {{"Sub Bass", {}}, {"Warm Bass", {}}, {"Acid Bass", {}}}},
        {"Lead", {{"Bright Lead", {}}, {"Sync Lead", {}}, {"Mono Glide", {}}}},
        {"Keys", {{"Electric Piano", {}}, {"Organ", {}}, {"FM Synth", FI::fm, "FM Synth"}}},
        {"Pad",
         {{"Warm Pad", {}}, {"Digital Pad", {}}, {"Ambient Wash", {}}, {"String Pad", FI::string, "String Pad"},
          {"Choir", FI::choir, "Choir"}}},
        {"Strings", {{"Ensemble", {}}, {"Solo String", {}}}},
        {"Pluck", {{"Basic Pluck", {}}, {"Piano-ish", {}}, {"Bell", {}}, {"Physical Model", FI::pluck, "Pluck"}}},
        {"Drums", {{"Drum Machine", FI::drums, "Drums"}, {"Reradi Sampler", FI::arcade, "Reradi"}}},
        {"FX", {{"Noise Sweep", {}}, {"Wobble", {}}}},
        {"Synthesis",
         {{"Sculptor \u2014 wave sculpting", FI::synth, "Sculptor"}, {"Wavetable", FI::wavetable, "Wavetable"},
          {"RiroDurev \u2014 blank", FI::synth, "Synth"}}},
    };
    for (const auto& [title, items] : groups) {
        QMenu* sub = menu.addMenu(QString::fromUtf8(title));
        for (const Item& it : items) {
            const std::string label = it.label;
            if (!it.kind) {
                sub->addAction(QString::fromStdString(label), [this, label] { addPresetTrack(label); });
                continue;
            }
            const FI kind = *it.kind;
            const std::string name = it.name;
            const bool sculptor = name == "Sculptor";
            sub->addAction(QString::fromStdString(label), [this, kind, name, sculptor] {
                addInstrumentTrack(kind, name);
                // The track plays the synth's slot while the current instrument becomes the sculptor.
                if (sculptor) engineState().forthActivateSculptor(false);
            });
        }
    }
    menu.addSeparator();
    const std::pair<const char*, FI> arps[] = {
        {"Arpeggiator", FI::arp},          {"Analog Arp", FI::analogArp}, {"Quick Arp", FI::quickArp},
        {"Euclidean Arp", FI::euclideanArp}, {"Chord Arp", FI::chordArp},  {"Drone Arp", FI::droneArp},
        {"Random Arp", FI::randomArp},     {"Bass Arp", FI::bassArp},     {"Metronome", FI::metronome},
    };
    for (const auto& [label, kind] : arps) {
        const std::string name = kind == FI::arp ? "Arp" : label;
        menu.addAction(QString::fromUtf8(label), [this, kind, name] { addInstrumentTrack(kind, name); });
    }
}

void TimelineView::duplicateClip(int row, int clip)
{
    if (const auto i = engineState().duplicateArrangementClip(row, clip)) selectedClips_ = {{row, int(*i)}};
}

void TimelineView::splitClipAtPlayhead(int row, int clip)
{
    engineState().splitArrangementClip(row, clip, engineState().positionSamples.get());
}

void TimelineView::deleteClip(int row, int clip)
{
    if (engineState().deleteArrangementClip(row, clip)) selectedClips_.clear();
}

bool TimelineView::dropFiles(const QStringList& paths, int row, qreal laneX)
{
    if (row < 0 || row >= int(tracks().size())) return false;
    bool any = false;
    QPointer<TimelineView> self(this);
    for (const QString& path : paths) {
        if (!acceptedAudio(path)) continue;
        any = true;
        engineState().dropAudioFile(row, path.toStdString(), axis_.samplesForX(laneX),
                                    [self](const std::string& error) {
                                        if (self && !error.empty()) self->showError(QString::fromStdString(error));
                                    });
    }
    return any;
}

void TimelineView::showError(const QString& text)
{
    dropError_ = text;
    errorTimer_.start();
    update();
}

void TimelineView::applyTemplateNotification(const QVariant& object)
{
    const QVariantMap map = object.toMap();
    const auto t = projecttemplate::fromRaw(map.value(QStringLiteral("template")).toString().toStdString());
    if (!t) return;
    auto& s = engineState();
    s.applyArrangementTemplate(*t);
    selectedRow_ = 0;
    selectedClips_.clear();
    midiArmed_.clear();
    s.midiChannelToSlot.clear();
    s.midiArmedSlots.clear();
    for (const ArrangementTrack& tr : s.arrangement.get())
        if (tr.instrument && *tr.instrument != ForthInstrument::none && s.armTrackInstrument(*tr.instrument, tr.midiChannel) >= 0)
            midiArmed_.insert(tr.id);
    update();
}

void TimelineView::deleteSelectedTempoPoint()
{
    if (!selectedTempoPoint_) return;
    for (const TempoPoint& t : engineState().tempoPoints.get())
        if (t.id == *selectedTempoPoint_) {
            const double beat = t.beat;
            selectedTempoPoint_.reset();
            engineState().removeTempoChange(beat);
            break;
        }
    update();
}

void TimelineView::seekTo(qreal x)
{
    engineState().seek(axis_.samplesForX(x - kLaneLeft));
}

void TimelineView::startNameEdit()
{
    if (nameEdit_) return;
    nameEdit_ = new QLineEdit(projectName_, this);
    nameEdit_->setPlaceholderText(QStringLiteral("Project Name"));
    nameEdit_->setFrame(false);
    nameEdit_->setFont(ZelvarFonts::system(11, QFont::DemiBold));
    nameEdit_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 3px; padding: 0 6px; }")
                                 .arg(ZelvarColors::bgInset().name(), ZelvarColors::chromeBright().name(), ZelvarColors::metalMid().name()));
    nameEdit_->setGeometry(QRect(6, 3, 120, 22));
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& t) { projectName_ = t; });
    connect(nameEdit_, &QLineEdit::returnPressed, this, [this] { commitName(); });
    nameEdit_->show();
    nameEdit_->setFocus();
}

void TimelineView::commitName()
{
    if (!nameEdit_) return;
    if (projectName_.trimmed().isEmpty()) {
        const auto& names = project::ProjectFile::projectNames;
        projectName_ = QString::fromUtf8(names[QRandomGenerator::global()->bounded(int(names.size()))]);
    }
    nameEdit_->deleteLater();
    nameEdit_ = nullptr;
    update();
}

// ---- input --------------------------------------------------------------------------------------

void TimelineView::mousePressEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    if (e->button() != Qt::LeftButton) return;
    dragStart_ = p;
    dragMoved_ = false;
    auto& s = engineState();
    if (zoomInRect().contains(p)) { axis_.zoomIn(); update(); return; }
    if (zoomOutRect().contains(p)) { axis_.zoomOut(); update(); return; }
    if (p.y() < kRulerHeight) {
        if (p.x() >= kLaneLeft) {
            drag_ = Drag::ruler;
            seekTo(p.x());
        } else if (tempoButtonRect().contains(p)) {
            setShowTempoLane(!showTempoLane_);
        }
        return;
    }
    if (showTempoLane_ && tempoLaneRect().contains(p)) {
        draggingTempoPoint_.reset();
        selectedTempoPoint_.reset();
        for (const TempoPoint& t : s.tempoPoints.get())
            if (tempoPointRect(t).contains(p)) {
                selectedTempoPoint_ = draggingTempoPoint_ = t.id;
                drag_ = Drag::tempo;
            }
        update();
        return;
    }
    if (p.x() < kHeaderWidth) {
        if (addTrackRect().contains(p)) { addAudioTrack(); return; }
        if (addInstrumentRect().contains(p)) {
            QMenu menu(this);
            fillInstrumentMenu(menu);
            menu.exec(mapToGlobal(addInstrumentRect().bottomLeft().toPoint()));
            return;
        }
        const int row = rowAt(p.y());
        if (row < 0) return;
        const ArrangementTrack& t = tracks()[row];
        if (toggleRect(row, 0).contains(p)) { toggleMidiArm(row); return; }
        if (toggleRect(row, 1).contains(p)) { s.setArrangementTrackSolo(row, !t.soloed); return; }
        if (toggleRect(row, 2).contains(p)) { s.setArrangementTrackRecordArmed(row, !t.recordArmed); return; }
        if (muteRect(row).contains(p)) { s.setArrangementTrackMute(row, !t.muted); return; }
        if (faderRect(row).adjusted(0, -3, 0, 3).contains(p)) {
            drag_ = Drag::fader;
            dragRow_ = row;
            const QRectF f = faderRect(row);
            s.setArrangementTrackVolume(row, float((p.x() - f.left()) / f.width()), true);
            return;
        }
        selectTrack(row);
        drag_ = Drag::track;
        dragRow_ = row;
        trackDragCurrent_ = row;
        return;
    }
    if (const auto hit = clipAt(p)) {
        const auto [row, clip] = *hit;
        if (e->modifiers() & Qt::ShiftModifier) {
            if (!selectedClips_.erase(*hit)) selectedClips_.insert(*hit);
        } else {
            selectedClips_ = {*hit};
        }
        drag_ = Drag::clip;
        dragRow_ = dragCurRow_ = row;
        dragClip_ = clip;
        dragOriginalStart_ = tracks()[row].clips[clip].startSample;
        update();
        return;
    }
    if (const auto hit = midiClipAt(p)) {
        drag_ = Drag::midiClip;
        dragRow_ = dragCurRow_ = hit->first;
        dragClip_ = hit->second;
        dragOriginalBeat_ = snapshot().midiClips.at(tracks()[hit->first].id)[hit->second].startBeat;
        return;
    }
    if (p.x() >= kLaneLeft && !selectedClips_.empty()) {
        selectedClips_.clear();
        update();
    }
}

void TimelineView::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    auto& s = engineState();
    const QPointF d = p - dragStart_;
    switch (drag_) {
    case Drag::ruler: seekTo(p.x()); return;
    case Drag::fader: {
        const QRectF f = faderRect(dragRow_);
        s.setArrangementTrackVolume(dragRow_, float((p.x() - f.left()) / f.width()), false);
        return;
    }
    case Drag::track: {
        if (std::hypot(d.x(), d.y()) < 5 && !dragMoved_) return;
        dragMoved_ = true;
        const int steps = int(std::lround(d.y() / kLaneHeight));
        trackDragCurrent_ = std::clamp(dragRow_ + steps, 0, int(tracks().size()) - 1);
        update();
        return;
    }
    case Drag::clip: {
        if (std::hypot(d.x(), d.y()) <= 3) return;
        const int steps = int(std::lround(d.y() / kLaneHeight));
        // Every step is measured from where the drag began; the clip's current place is followed.
        const int toRow = std::clamp(dragRow_ + steps, 0, int(tracks().size()) - 1);
        const double start = std::max(0.0, TimelineAxis::secondsForSamples(dragOriginalStart_) + d.x() / axis_.zoom);
        const auto index = s.moveArrangementClip(dragCurRow_, dragClip_, toRow, TimelineAxis::samplesForSeconds(start), !dragMoved_);
        dragMoved_ = true;
        if (index) {
            dragCurRow_ = toRow;
            dragClip_ = int(*index);
            selectedClips_ = {{toRow, int(*index)}};
        }
        return;
    }
    case Drag::midiClip: {
        if (std::hypot(d.x(), d.y()) <= 3) return;
        // Only instrument rows take MIDI clips: over another row the clip stays on its own.
        int toRow = std::clamp(dragRow_ + int(std::lround(d.y() / kLaneHeight)), 0, int(tracks().size()) - 1);
        if (!tracks()[toRow].instrument) toRow = dragCurRow_;
        const double seconds = axis_.secondsForBeats(dragOriginalBeat_) + d.x() / axis_.zoom;
        const double beat = std::max(0.0, axis_.beatsForSeconds(seconds));
        const auto index = s.moveTimelineMidiClip(dragCurRow_, dragClip_, toRow, beat, !dragMoved_);
        dragMoved_ = true;
        if (index) {
            dragCurRow_ = toRow;
            dragClip_ = int(*index);
        }
        return;
    }
    case Drag::tempo: {
        if (!draggingTempoPoint_) return;
        const double beat = std::max(0.0, axis_.beatsForSeconds(axis_.secondsForX(p.x() - kLaneLeft)));
        const double bpm = bpmForLaneY(p.y() - kRulerHeight);
        const QUuid id = *draggingTempoPoint_;
        s.tempoPoints.modify([&](std::vector<TempoPoint>& pts) {
            for (TempoPoint& t : pts)
                if (t.id == id) {
                    t.beat = beat;
                    t.bpm = bpm;
                }
            std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.beat < b.beat; });
        });
        return;
    }
    case Drag::none: break;
    }
    // Hover.
    hover_ = p;
    const int zoomHover = zoomInRect().contains(p) ? 1 : zoomOutRect().contains(p) ? -1 : 0;
    const auto clip = clipAt(p);
    if (zoomHover != hoverZoom_ || clip != hoveredClip_) {
        hoverZoom_ = zoomHover;
        hoveredClip_ = clip;
        update();
    }
    setCursor(p.y() < kRulerHeight && p.x() >= kLaneLeft ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TimelineView::mouseReleaseEvent(QMouseEvent*)
{
    if (drag_ == Drag::track && dragMoved_ && trackDragCurrent_ != dragRow_) {
        const int to = trackDragCurrent_;
        if (engineState().moveArrangementTrack(dragRow_, to)) selectedRow_ = to;
    }
    drag_ = Drag::none;
    draggingTempoPoint_.reset();
    trackDragCurrent_ = -1;
    dragRow_ = dragClip_ = -1;
    update();
}

void TimelineView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    auto& s = engineState();
    if (p.y() < kRulerHeight && p.x() < tempoButtonRect().left()) {
        startNameEdit();
        return;
    }
    if (showTempoLane_ && tempoLaneRect().contains(p)) {
        s.addTempoChange(axis_.beatsForSeconds(axis_.secondsForX(p.x() - kLaneLeft)), bpmForLaneY(p.y() - kRulerHeight));
        return;
    }
    const int row = rowAt(p.y());
    const auto onHeaderControl = [&] {
        return toggleRect(row, 0).contains(p) || toggleRect(row, 1).contains(p) || toggleRect(row, 2).contains(p) ||
               muteRect(row).contains(p) || faderRect(row).adjusted(0, -3, 0, 3).contains(p);
    };
    if (row >= 0 && p.x() < kHeaderWidth && !onHeaderControl()) {
        if (onOpenChannelStrip) onOpenChannelStrip(row);
        return;
    }
    if (const auto midi = midiClipAt(p)) {
        openPianoRoll(midi->first, midi->second);
        return;
    }
    if (row < 0 || p.x() < kLaneLeft || clipAt(p)) return;
    const ArrangementTrack& t = tracks()[row];
    if (!t.instrument) return;
    // A new MIDI clip of one bar at the bar under the pointer.
    const double beat = axis_.beatsForSeconds(axis_.secondsForX(p.x() - kLaneLeft));
    const double at = std::floor(beat / TimelineAxis::kBeatsPerBar) * TimelineAxis::kBeatsPerBar;
    s.addTimelineMidiClip(row, at, TimelineAxis::kBeatsPerBar);
}

void TimelineView::wheelEvent(QWheelEvent* e)
{
    const QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 8.0 : QPointF(e->pixelDelta());
    if (e->modifiers() & Qt::ControlModifier) {
        axis_.wheelZoom(d.y());
    } else if (e->position().x() < kHeaderWidth) {
        scrollY_ -= d.y();
        clampScrollY();
    } else {
        axis_.wheelScroll(d.x(), d.y());
    }
    e->accept();
    update();
}

void TimelineView::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    hoveredClip_.reset();
    hoverZoom_ = 0;
    update();
}

void TimelineView::dragEnterEvent(QDragEnterEvent* e)
{
    const QStringList files = localFiles(e->mimeData());
    if (std::any_of(files.begin(), files.end(), acceptedAudio)) e->acceptProposedAction();
}

void TimelineView::dragMoveEvent(QDragMoveEvent* e)
{
    if (rowAt(e->position().y()) >= 0 && e->position().x() >= kLaneLeft) e->acceptProposedAction();
    else e->ignore();
}

void TimelineView::dropEvent(QDropEvent* e)
{
    const int row = rowAt(e->position().y());
    if (dropFiles(localFiles(e->mimeData()), row, e->position().x() - kLaneLeft)) e->acceptProposedAction();
}

void TimelineView::contextMenuEvent(QContextMenuEvent* e)
{
    const QPointF p = e->pos();
    if (showTempoLane_ && tempoLaneRect().contains(p)) {
        for (const TempoPoint& t : engineState().tempoPoints.get()) {
            if (!selectedTempoPoint_ || t.id != *selectedTempoPoint_) continue;
            QMenu menu(this);
            menu.addAction(QStringLiteral("Delete Tempo Point (%1 BPM)").arg(int64_t(t.bpm)),
                           [this] { deleteSelectedTempoPoint(); });
            menu.exec(e->globalPos());
            break;
        }
        return;
    }
    if (const auto midi = midiClipAt(p); midi && !clipAt(p)) {
        const auto [row, clip] = *midi;
        QMenu menu(this);
        menu.addAction(SymbolImage::icon("doc.on.doc", &ThemePalette::textPrimary), QStringLiteral("Duplicate"),
                       [this, row, clip] { engineState().duplicateTimelineMidiClip(row, clip); });
        menu.addSeparator();
        menu.addAction(SymbolImage::icon("trash", &ThemePalette::textPrimary), QStringLiteral("Delete"),
                       [this, row, clip] { engineState().deleteTimelineMidiClip(row, clip); });
        menu.exec(e->globalPos());
        return;
    }
    const auto hit = clipAt(p);
    if (!hit) return;
    const auto [row, clip] = *hit;
    selectedClips_ = {*hit};
    update();
    QMenu menu(this);
    menu.addAction(SymbolImage::icon("doc.on.doc", &ThemePalette::textPrimary), QStringLiteral("Duplicate"),
                   [this, row, clip] { duplicateClip(row, clip); });
    menu.addAction(SymbolImage::icon("scissors", &ThemePalette::textPrimary), QStringLiteral("Split at Playhead"),
                   [this, row, clip] { splitClipAtPlayhead(row, clip); });
    menu.addSeparator();
    menu.addAction(SymbolImage::icon("trash", &ThemePalette::textPrimary), QStringLiteral("Delete"),
                   [this, row, clip] { deleteClip(row, clip); });
    menu.exec(e->globalPos());
}

} // namespace zv
