// Project save and load: the live state as a project document and back, the undo entry points
// and the track forwarders of the timeline and mixer.
#include <QByteArray>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <bit>
#include <mutex>

#include "bridge/AutomationCurve.h"
#include "bridge/TrackChains.h"
#include "bridge/ZelvarEngine.h"
#include "platform/Log.h"
#include "state/ChannelRecords.h"
#include "state/EngineState.h"
#include "state/project/ProjectFile.h"

namespace zv {

namespace pj = project;

namespace {

std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString(); }

std::string idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

// A stored id that is not a UUID gets a new one rather than a null id shared by every record.
QUuid parseId(const std::string& text)
{
    const QUuid id = QUuid::fromString(QString::fromStdString(text));
    return id.isNull() ? QUuid::createUuid() : id;
}

// Keeps what the engine does not know of a previously stored track: its id, clip extras, effects,
// instrument, notes, keyframes and unknown keys.
pj::TrackData mergeTrack(const pj::TrackData& prev, pj::TrackData fresh)
{
    pj::TrackData t = prev;
    t.id = std::move(fresh.id);
    t.instrumentId = std::move(fresh.instrumentId);
    t.midiChannel = fresh.midiChannel;
    t.name = std::move(fresh.name);
    t.trackType = std::move(fresh.trackType);
    t.volume = fresh.volume;
    t.pan = fresh.pan;
    t.mute = fresh.mute;
    t.solo = fresh.solo;
    t.input = std::move(fresh.input);
    t.channel = std::move(fresh.channel);
    // The inserts are the engine's; effect records that are not inserts of ours stay. An insert
    // that stays in its slot keeps its record's id.
    std::vector<pj::EffectData> foreign;
    channelrecords::insertsOf(prev.effects, &foreign);
    for (pj::EffectData& d : fresh.effects)
        for (const pj::EffectData& old : prev.effects)
            if (old.plugin == d.plugin && old.params == d.params) {
                d.id = old.id;
                break;
            }
    t.effects = std::move(fresh.effects);
    t.effects.insert(t.effects.end(), foreign.begin(), foreign.end());
    std::vector<pj::ClipData> clips;
    for (size_t j = 0; j < fresh.clips.size(); ++j) {
        pj::ClipData c = std::move(fresh.clips[j]);
        if (j < prev.clips.size() && prev.clips[j].file == c.file) {
            pj::ClipData kept = prev.clips[j];
            kept.startSample = c.startSample;
            kept.endSample = c.endSample;
            kept.offset = c.offset;
            kept.gain = c.gain;
            kept.fadeInSamples = c.fadeInSamples;
            kept.fadeOutSamples = c.fadeOutSamples;
            c = std::move(kept);
        }
        clips.push_back(std::move(c));
    }
    t.clips = std::move(clips);
    for (pj::AutomationLaneData& lane : fresh.automation) {
        const auto old = std::find_if(prev.automation.begin(), prev.automation.end(),
                                      [&](const auto& l) { return l.param == lane.param; });
        if (old == prev.automation.end()) continue;
        lane.unknownKeys = old->unknownKeys;
        for (size_t k = 0; k < lane.points.size() && k < old->points.size(); ++k)
            if (old->points[k].time == lane.points[k].time)
                lane.points[k].unknownKeys = old->points[k].unknownKeys;
    }
    t.automation = std::move(fresh.automation);
    return t;
}

} // namespace

std::vector<pj::TrackData> EngineState::serializeProjectTracks(const ZelvarEngine& engine)
{
    std::vector<pj::TrackData> out;
    out.reserve(engine.projectTracks.size());
    for (const ZelvarEngine::ProjectTrack& t : engine.projectTracks) {
        pj::TrackData d;
        d.id = t.id.empty() ? newId() : t.id;
        d.instrumentId = t.instrument;
        if (t.instrument) d.midiChannel = t.midiChannel;
        d.name = t.name;
        d.trackType = t.trackType;
        d.volume = t.volume;
        d.pan = t.pan;
        d.mute = t.muted;
        d.solo = t.soloed;
        d.output = "master";
        d.input = t.channel.input;
        d.effects = channelrecords::effectsOf(t.channel.inserts);
        d.channel = channelrecords::recordOf(t.channel);
        for (const ZelvarEngine::ProjectClip& c : t.clips) {
            pj::ClipData cd;
            cd.id = newId();
            cd.file = c.file;
            cd.startSample = c.startSample;
            cd.endSample = c.endSample;
            cd.offset = c.offset;
            cd.gain = c.gain;
            cd.fadeInSamples = c.fadeInSamples;
            cd.fadeOutSamples = c.fadeOutSamples;
            d.clips.push_back(std::move(cd));
        }
        for (const auto& [param, lane] : t.automation) {
            pj::AutomationLaneData l;
            l.param = param;
            for (const ZelvarEngine::AutomationPt& p : lane)
                l.points.push_back({p.position, p.value, automationCurveText(p.curve, p.cx, p.cy), {}});
            d.automation.push_back(std::move(l));
        }
        out.push_back(std::move(d));
    }
    return out;
}

void EngineState::deserializeProjectTracks(ZelvarEngine& engine,
                                           const std::vector<pj::TrackData>& tracks)
{
    std::vector<ZelvarEngine::ProjectTrack> out;
    out.reserve(tracks.size());
    for (const pj::TrackData& d : tracks) {
        ZelvarEngine::ProjectTrack t;
        t.name = d.name;
        t.trackType = d.trackType;
        t.volume = d.volume;
        t.pan = d.pan;
        t.muted = d.mute;
        t.soloed = d.solo;
        t.id = d.id;
        t.instrument = d.instrumentId;
        t.midiChannel = static_cast<uint8_t>(std::clamp<int64_t>(d.midiChannel.value_or(0), 0, 15));
        t.channel.inserts = channelrecords::insertsOf(d.effects);
        if (d.channel) channelrecords::readRecord(*d.channel, t.channel);
        if (d.input && std::find(trackInputOptions().begin(), trackInputOptions().end(), *d.input) !=
                           trackInputOptions().end())
            t.channel.input = *d.input;
        t.channel = channelrecords::heldInRange(std::move(t.channel));
        for (const pj::ClipData& c : d.clips) {
            // A clip whose end lies before its start would have a negative length.
            // A gain that is not a number or below zero plays at unity.
            const float gain = std::isfinite(c.gain) && c.gain >= 0.0f ? c.gain : 1.0f;
            t.clips.push_back({c.file, c.startSample, std::max(c.endSample, c.startSample), c.offset, gain,
                               c.fadeInSamples, c.fadeOutSamples});
        }
        for (const pj::AutomationLaneData& l : d.automation) {
            std::vector<ZelvarEngine::AutomationPt> lane;
            for (const pj::AutomationPointEntry& p : l.points) {
                // A bezier's pair comes back from its curve text.
                if (isBezierCurve(p.curve)) {
                    const auto [cx, cy] = parseBezierParams(p.curve);
                    lane.push_back({p.time, p.value, "bezier", std::clamp(cx, 0.0f, 1.0f),
                                    std::clamp(cy, 0.0f, 1.0f)});
                } else {
                    lane.push_back({p.time, p.value, p.curve, 0.0f, 0.0f});
                }
            }
            // The engine keeps every lane in position order; a hand-edited file may not.
            std::stable_sort(lane.begin(), lane.end(),
                             [](const auto& a, const auto& b) { return a.position < b.position; });
            t.automation[l.param] = std::move(lane); // a later lane of the same name replaces
        }
        out.push_back(std::move(t));
    }
    engine.replaceProjectTracks(std::move(out));
}

pj::ProjectFile EngineState::buildProjectDocument()
{
    const uint32_t rate = std::max<uint32_t>(loadedSampleRate.get(), 48000);
    pj::ProjectFile fresh = pj::ProjectFile::empty(std::nullopt, rate);
    pj::ProjectFile doc = projectDocument_ ? *projectDocument_ : fresh;
    doc.sampleRate = rate;
    doc.modified = fresh.modified;
    doc.tempo = static_cast<float>(projectBPM.get());

    const std::shared_ptr<ZelvarEngine> e = engine.get();
    std::vector<pj::TrackData> tracks = e ? serializeProjectTracks(*e) : std::vector<pj::TrackData>{};
    for (pj::TrackData& d : tracks)
        if (const std::vector<uint8_t> block = trackInstrumentBlock(d.id); !block.empty())
            d.instrumentBlock = QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()))
                                    .toBase64()
                                    .toStdString();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (projectDocument_ && i < projectDocument_->tracks.size())
            tracks[i] = mergeTrack(projectDocument_->tracks[i], std::move(tracks[i]));

    // MIDI clips travel with the track whose id (or, failing that, index) keys them.
    const auto& midi = timelineMidiClips.get();
    for (size_t i = 0; i < tracks.size(); ++i) {
        auto it = midi.find(tracks[i].id);
        if (it == midi.end()) it = midi.find(std::to_string(i));
        if (it == midi.end() || it->second.empty()) {
            tracks[i].midiClips.reset();
            continue;
        }
        tracks[i].midiClips = it->second;
    }
    doc.tracks = std::move(tracks);

    // The master chain, in the master bus's effect records.
    {
        std::array<ChannelInsert, TrackChannel::kInserts> master{};
        const auto& list = masterInserts.get();
        for (size_t i = 0; i < master.size() && i < list.size(); ++i)
            if (list[i].effect) master[i] = {list[i].effect, insertParams(std::nullopt, int64_t(i)), list[i].bypassed};
        std::vector<pj::EffectData> foreign;
        channelrecords::insertsOf(doc.master.effects, &foreign);
        std::vector<pj::EffectData> effects = channelrecords::effectsOf(master);
        for (pj::EffectData& d : effects)
            for (const pj::EffectData& old : doc.master.effects)
                if (old.plugin == d.plugin && old.params == d.params) {
                    d.id = old.id;
                    break;
                }
        effects.insert(effects.end(), foreign.begin(), foreign.end());
        doc.master.effects = std::move(effects);
    }

    doc.modRoutes.reset();
    if (!modRoutes.empty()) {
        std::vector<pj::ModRouteData> routes;
        for (const ModRoute& r : modRoutes) routes.push_back(pj::ModRouteData{r, {}});
        doc.modRoutes = std::move(routes);
    }
    doc.tempoPoints.reset();
    if (!tempoPoints.get().empty()) {
        std::vector<pj::TempoPointCodable> points;
        for (const TempoPoint& p : tempoPoints.get()) points.push_back({p.beat, p.bpm, {}});
        doc.tempoPoints = std::move(points);
    }
    doc.activePanel = activePanel.get();
    doc.metronomeEnabled = metronomeEnabled.get();
    doc.activeInstrument = forthinstrument::tabName(forthInstrument);

    // Everything else the document has fields for, so a save loses nothing.
    doc.timelineMarkers.reset();
    if (!timelineMarkers.get().empty()) {
        std::vector<pj::TimelineMarkerData> out;
        for (const TimelineMarker& m : timelineMarkers.get())
            out.push_back({idText(m.id), m.name, m.samplePosition, m.colorHex, {}});
        doc.timelineMarkers = std::move(out);
    }
    doc.timelineRegions.reset();
    if (!timelineRegions.get().empty()) {
        std::vector<pj::TimelineRegionData> out;
        for (const TimelineRegion& r : timelineRegions.get())
            out.push_back({idText(r.id), r.name, r.startSample, r.endSample, r.colorHex, {}});
        doc.timelineRegions = std::move(out);
    }
    doc.snapshots.reset();
    if (!snapshots.get().empty()) {
        std::vector<pj::MixerSnapshotData> out;
        for (const MixerSnapshot& s : snapshots.get()) {
            pj::MixerSnapshotData d;
            d.id = idText(s.id);
            d.name = s.name;
            d.date = s.date.toString(Qt::ISODateWithMs).toStdString();
            for (const auto& [index, st] : s.trackStates)
                d.trackStates.push_back({index, st.gain, st.pan, st.bypass, {}});
            d.effectParams = s.effectParams;
            d.masterGain = s.masterGain;
            out.push_back(std::move(d));
        }
        doc.snapshots = std::move(out);
    }
    doc.macros.reset();
    if (!macros.get().empty()) {
        std::vector<pj::PerformanceMacroData> out;
        for (const PerformanceMacro& m : macros.get()) {
            pj::PerformanceMacroData d{idText(m.id), m.name, m.value, {}, {}};
            for (const MacroTarget& t : m.targets)
                d.targets.push_back({idText(t.id), t.trackIndex, t.paramIndex, t.minVal, t.maxVal, {}});
            out.push_back(std::move(d));
        }
        doc.macros = std::move(out);
    }
    doc.ccMappings.reset();
    if (e) {
        std::vector<pj::MidiMappingEntry> out;
        {
            std::lock_guard lock(e->midiLock);
            for (const auto& [cc, param] : e->ccToParamMap) out.push_back({cc, 0, param, {}});
        }
        if (!out.empty()) doc.ccMappings = std::move(out);
    }
    {
        pj::DrumPatternData drums = doc.drumPatterns.value_or(pj::DrumPatternData{});
        pj::DrumPattern pattern = drums.patterns.empty() ? pj::DrumPattern{} : drums.patterns.front();
        // Only the on/off flags live in the state: stored velocities, extra steps and a length
        // beyond the 32 the masks hold are kept as they were.
        if (std::clamp<int64_t>(pattern.length, 1, 32) != int64_t(drumPatternLength))
            pattern.length = drumPatternLength;
        std::vector<std::vector<pj::PatternStepData>> steps;
        for (size_t r = 0; r < drumPatternMasks.size(); ++r) {
            const bool stored = r < pattern.steps.size();
            std::vector<pj::PatternStepData> row = stored ? pattern.steps[r] : std::vector<pj::PatternStepData>{};
            const size_t count = stored ? std::max<size_t>(row.size(), std::bit_width(drumPatternMasks[r]))
                                        : std::min<uint32_t>(drumPatternLength, 32);
            row.resize(count, pj::PatternStepData{false, 100, {}});
            for (size_t step = 0; step < count && step < 32; ++step)
                row[step].active = ((drumPatternMasks[r] >> step) & 1u) != 0;
            steps.push_back(std::move(row));
        }
        pattern.steps = std::move(steps);
        if (drums.patterns.empty()) drums.patterns.push_back(std::move(pattern));
        else drums.patterns.front() = std::move(pattern);
        drums.tempo = static_cast<float>(projectBPM.get());
        doc.drumPatterns = std::move(drums);
    }
    // The wave-bend points have no field of their own; they ride along as an extra key.
    if (!doc.unknownKeys.is_object()) doc.unknownKeys = nlohmann::json::object();
    doc.unknownKeys.erase("bend_points");
    if (!vuzuVedaPoints.get().empty()) {
        const auto bends = nlohmann::json::parse(bendsJSON(), nullptr, false);
        if (bends.is_object() && bends.contains("points")) doc.unknownKeys["bend_points"] = bends["points"];
    }
    if (doc.unknownKeys.empty()) doc.unknownKeys = nullptr;
    return doc;
}

void EngineState::applyProjectDocument(const pj::ProjectFile& doc)
{
    setProjectBPM(doc.tempo);
    // Each instrument track's own instrument, put back before the tracks arrive; a block of any
    // other size is not one of ours and is left out.
    for (const pj::TrackData& d : doc.tracks)
        if (d.instrumentBlock) {
            const QByteArray raw = QByteArray::fromBase64(QByteArray::fromStdString(*d.instrumentBlock));
            restoreTrackInstrumentBlock(d.id, std::vector<uint8_t>(raw.begin(), raw.end()));
        }
    // The opened project's channels start from silence, whatever the last one left in them.
    TrackChains::shared().clearAll();
    if (const auto& e = engine.get()) deserializeProjectTracks(*e, doc.tracks);
    syncArrangement();
    // The master chain the project keeps (none: an empty chain).
    const auto master = channelrecords::insertsOf(doc.master.effects);
    for (size_t i = 0; i < master.size(); ++i) {
        const ChannelInsert& in = master[i];
        const auto now = insertsOf(std::nullopt);
        if (in.effect || (i < now.size() && now[i].effect)) chooseMasterInsert(int64_t(i), in.effect);
        for (size_t k = 0; k < in.params.size(); ++k) setInsertParam(int64_t(i), int64_t(k), in.params[k]);
        if (in.bypassed) toggleMasterInsertBypass(int64_t(i));
    }
    std::vector<TempoPoint> points;
    for (const pj::TempoPointCodable& p : doc.tempoPoints.value_or(std::vector<pj::TempoPointCodable>{})) {
        TempoPoint t;
        t.beat = p.beat;
        t.bpm = p.bpm;
        points.push_back(t);
    }
    tempoPoints = std::move(points);
    if (doc.modRoutes && !doc.modRoutes->empty()) {
        modRoutes.assign(doc.modRoutes->begin(), doc.modRoutes->end());
        rebuildFullGraph();
    } else {
        modRoutes.clear();
    }
    if (doc.activePanel) activePanel = *doc.activePanel;
    if (doc.metronomeEnabled) metronomeEnabled = *doc.metronomeEnabled;
    if (doc.activeInstrument) activateInstrumentForTab(*doc.activeInstrument);
    waveformPeakCaches.clear();

    // The loaded project's own markers, regions, snapshots, macros and clips replace the old.
    std::vector<TimelineMarker> markers;
    for (const auto& m : doc.timelineMarkers.value_or(std::vector<pj::TimelineMarkerData>{}))
        markers.push_back({parseId(m.id), m.name, m.samplePosition, m.colorHex});
    std::stable_sort(markers.begin(), markers.end(),
                     [](const auto& a, const auto& b) { return a.samplePosition < b.samplePosition; });
    timelineMarkers = std::move(markers);
    std::vector<TimelineRegion> regions;
    for (const auto& r : doc.timelineRegions.value_or(std::vector<pj::TimelineRegionData>{}))
        regions.push_back({parseId(r.id), r.name, r.startSample, r.endSample, r.colorHex});
    std::stable_sort(regions.begin(), regions.end(),
                     [](const auto& a, const auto& b) { return a.startSample < b.startSample; });
    timelineRegions = std::move(regions);
    std::vector<MixerSnapshot> snaps;
    for (const auto& d : doc.snapshots.value_or(std::vector<pj::MixerSnapshotData>{})) {
        MixerSnapshot s;
        s.id = parseId(d.id);
        s.name = d.name;
        s.date = QDateTime::fromString(QString::fromStdString(d.date), Qt::ISODateWithMs);
        for (const auto& st : d.trackStates) s.trackStates[st.trackIndex] = {st.gain, st.pan, st.bypass};
        s.effectParams = d.effectParams;
        s.masterGain = d.masterGain;
        snaps.push_back(std::move(s));
    }
    snapshots = std::move(snaps);
    std::vector<PerformanceMacro> macroList;
    for (const auto& d : doc.macros.value_or(std::vector<pj::PerformanceMacroData>{})) {
        PerformanceMacro m;
        m.id = parseId(d.id);
        m.name = d.name;
        m.value = d.value;
        for (const auto& t : d.targets)
            m.targets.push_back({parseId(t.id), t.trackIndex, t.paramIndex, t.minVal, t.maxVal});
        macroList.push_back(std::move(m));
    }
    macros = std::move(macroList);
    std::map<std::string, std::vector<MIDIClip>> clips;
    for (const pj::TrackData& t : doc.tracks) {
        if (!t.midiClips || t.midiClips->empty()) continue;
        clips[t.id] = *t.midiClips;
    }
    timelineMidiClips = std::move(clips);
    if (doc.ccMappings) {
        if (const auto& e = engine.get()) {
            std::lock_guard lock(e->midiLock);
            e->ccToParamMap.clear();
            for (const pj::MidiMappingEntry& m : *doc.ccMappings) e->ccToParamMap[m.cc] = m.paramId;
        }
    }
    if (doc.drumPatterns && !doc.drumPatterns->patterns.empty()) {
        const pj::DrumPattern& p = doc.drumPatterns->patterns.front();
        std::vector<uint32_t> masks;
        for (const auto& row : p.steps) {
            uint32_t mask = 0;
            for (size_t step = 0; step < row.size() && step < 32; ++step)
                if (row[step].active) mask |= 1u << step;
            masks.push_back(mask);
        }
        drumPatternMasks = std::move(masks);
        drumPatternLength = static_cast<uint32_t>(std::clamp<int64_t>(p.length, 1, 32));
    }
    if (doc.unknownKeys.is_object() && doc.unknownKeys.contains("bend_points"))
        restoreBendsFromJSON(nlohmann::json{{"points", doc.unknownKeys["bend_points"]}}.dump());
    else
        vuzuVedaPoints = {};
}

bool EngineState::saveProject(const std::string& path)
{
    saveBendsToProject();
    pj::ProjectFile doc = buildProjectDocument();
    std::string error;
    const bool ok = doc.save(path, &error);
    if (!ok) {
        if (const auto& sink = forthConsoleLog.get()) sink("[Project] Save failed: " + path);
        return false;
    }
    projectDocument_ = std::make_shared<const pj::ProjectFile>(std::move(doc));
    return true;
}

std::optional<std::string> EngineState::getProjectJSON()
{
    return buildProjectDocument().toJSON();
}

bool EngineState::loadProject(const std::string& path)
{
    std::string error;
    std::optional<pj::ProjectFile> doc = pj::ProjectFile::load(path, &error);
    if (!doc) {
        if (const auto& sink = forthConsoleLog.get()) sink("[Project] Load failed: " + path);
        return false;
    }
    applyProjectDocument(*doc);
    projectDocument_ = std::make_shared<const pj::ProjectFile>(std::move(*doc));
    return true;
}

std::optional<std::string> EngineState::undoAction()
{
    const auto& e = engine.get();
    auto done = e ? e->undoAction() : std::nullopt;
    syncArrangement();
    dropTakeOfDisarmedTrack();
    // What the arrangement does not show (automation lanes) changed too: views read it again.
    if (done) announceChange();
    return done;
}

std::optional<std::string> EngineState::redoAction()
{
    const auto& e = engine.get();
    auto done = e ? e->redoAction() : std::nullopt;
    syncArrangement();
    dropTakeOfDisarmedTrack();
    // What the arrangement does not show (automation lanes) changed too: views read it again.
    if (done) announceChange();
    return done;
}

void EngineState::clearUndoHistory()
{
    if (const auto& e = engine.get()) e->clearUndoHistory();
}

bool EngineState::canUndo() const { return engine.get() && engine.get()->canUndo(); }
bool EngineState::canRedo() const { return engine.get() && engine.get()->canRedo(); }
uint32_t EngineState::undoDepthCount() const { return engine.get() ? engine.get()->undoDepthCount() : 0; }
uint32_t EngineState::redoDepthCount() const { return engine.get() ? engine.get()->redoDepthCount() : 0; }

std::vector<std::string> EngineState::undoHistory(uint32_t limit) const
{
    return engine.get() ? engine.get()->undoHistory(limit) : std::vector<std::string>{};
}

void EngineState::toggleTrackMute(uint32_t index)
{
    const auto& list = tracks.get();
    const auto it = std::find_if(list.begin(), list.end(), [&](const TrackState& t) { return t.index == index; });
    const auto& e = engine.get();
    if (!e) return;
    // The mute is heard: a project track (with or without a graph node) flips its mute; a bare
    // graph node (a loaded file) is muted on the node itself, since a bypassed source still plays.
    if (index < e->projectTracks.size()) e->setTrackMute(index, !e->projectTracks[index].muted);
    else if (it != list.end()) e->setTrackMute(index, !it->bypass);
    else return;
    syncArrangement();
}

std::optional<int64_t> EngineState::addTrack(uint32_t type)
{
    const auto& e = engine.get();
    const auto index = e ? e->addTrack(type) : std::nullopt;
    syncArrangement();
    return index;
}

bool EngineState::setTrackMute(uint32_t index, bool muted)
{
    const auto& e = engine.get();
    const bool ok = e && e->setTrackMute(index, muted);
    syncArrangement();
    return ok;
}

bool EngineState::setTrackSolo(uint32_t index, bool soloed)
{
    const auto& e = engine.get();
    const bool ok = e && e->setTrackSolo(index, soloed);
    syncArrangement();
    return ok;
}

void EngineState::setTrackGain(uint32_t index, float gain)
{
    if (const auto& e = engine.get()) e->setTrackGain(index, gain);
    syncArrangement();
}

void EngineState::setTrackPan(uint32_t index, float pan)
{
    if (const auto& e = engine.get()) e->setTrackPan(index, pan);
    syncArrangement();
}

} // namespace zv
