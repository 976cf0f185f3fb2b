// The arrangement: the timeline's edits on the engine's project tracks and their MIDI clips. Each
// edit takes one undo snapshot first (it keeps the MIDI clips too), then changes the tracks or
// clips, then republishes them.
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "bridge/TrackChains.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/arrangement/ClipFile.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

namespace {

using PT = ZelvarEngine::ProjectTrack;
using PC = ZelvarEngine::ProjectClip;

PC* clipAt(ZelvarEngine& e, uint32_t track, uint32_t clip)
{
    if (track >= e.projectTracks.size() || clip >= e.projectTracks[track].clips.size()) return nullptr;
    return &e.projectTracks[track].clips[clip];
}

// "trk-" and the next number after the count, skipping numbers in use.
std::string nextTrackId(const std::vector<PT>& tracks)
{
    for (size_t n = tracks.size() + 1;; ++n) {
        std::string id = "trk-" + std::to_string(n);
        if (std::none_of(tracks.begin(), tracks.end(), [&](const PT& t) { return t.id == id; })) return id;
    }
}

PT newTrack(const std::vector<PT>& existing, const std::string& name, std::optional<ForthInstrument> instrument,
            uint8_t midiChannel)
{
    PT t;
    t.id = nextTrackId(existing);
    t.name = name;
    t.trackType = instrument ? "instrument" : "audio";
    t.volume = 0.8f;
    if (instrument) t.instrument = forthinstrument::caseName(*instrument);
    t.midiChannel = static_cast<uint8_t>(std::min<int>(midiChannel, 15));
    return t;
}

} // namespace

void EngineState::syncArrangement()
{
    std::vector<ArrangementTrack> out;
    if (const auto& e = engine.get()) {
        // Tracks made elsewhere (the mixer) get an id here, so MIDI clips can key on it.
        for (PT& t : e->projectTracks)
            if (t.id.empty()) t.id = nextTrackId(e->projectTracks);
        out.reserve(e->projectTracks.size());
        for (const PT& t : e->projectTracks) {
            ArrangementTrack a;
            a.id = t.id;
            a.name = t.name;
            a.trackType = t.trackType;
            a.volume = t.volume;
            a.pan = t.pan;
            a.muted = t.muted;
            a.soloed = t.soloed;
            a.recordArmed = t.recordArmed;
            if (t.instrument) a.instrument = forthinstrument::fromCaseName(*t.instrument);
            a.midiChannel = t.midiChannel;
            a.clips.reserve(t.clips.size());
            for (const PC& c : t.clips) a.clips.push_back({c.file, c.startSample, c.endSample, c.offset});
            a.channel = t.channel;
            out.push_back(std::move(a));
        }
        // What is heard follows what is shown.
        e->publishArrangement();
        syncTrackChannels();
    }
    noteMissingClipFiles(out);
    if (arrangement.get() != out) arrangement = std::move(out);
}

void EngineState::noteMissingClipFiles(const std::vector<ArrangementTrack>& tracks)
{
    std::vector<std::string> missing;
    for (const ArrangementTrack& t : tracks)
        for (const ArrangementClip& c : t.clips)
            if (std::find(missing.begin(), missing.end(), c.file) == missing.end() &&
                !QFileInfo::exists(QString::fromStdString(c.file)))
                missing.push_back(c.file);
    const std::vector<std::string>& before = missingClipFiles.get();
    for (const std::string& f : missing)
        if (std::find(before.begin(), before.end(), f) == before.end())
            addClipNotice(clipFileErrorText(ClipFileError::missing, f));
    if (before != missing) missingClipFiles = std::move(missing);
}

void EngineState::addClipNotice(const std::string& text)
{
    clipNotices.modify([&](std::vector<std::string>& list) {
        list.push_back(text);
        if (list.size() > kMaxClipNotices) list.erase(list.begin(), list.end() - std::ptrdiff_t(kMaxClipNotices));
    });
    clipNoticeCount = clipNoticeCount.get() + 1;
    log::line("[Arrangement] " + text);
}

void EngineState::pollArrangement()
{
    syncTrackInstruments();
    // Recording starts and stops monitoring; stages taken out of insert slots are freed.
    for (int i = 0; i < TrackChains::kTracks; ++i) TrackChains::shared().setMonitor(i, trackMonitorsInput(uint32_t(i)));
    TrackChains::shared().collect();
    const auto& e = engine.get();
    if (!e) return;
    for (const ArrangementPlayback::Problem& p : e->arrangement->takeProblems()) {
        // A missing file was told when the clip was placed or the project opened.
        const auto& missing = missingClipFiles.get();
        if (p.kind == ClipProblem::missing && std::find(missing.begin(), missing.end(), p.file) != missing.end())
            continue;
        if (p.kind == ClipProblem::missing) missingClipFiles.modify([&](auto& list) { list.push_back(p.file); });
        addClipNotice(p.text);
    }
}

std::optional<int64_t> EngineState::addArrangementTrack(const std::string& name,
                                                        std::optional<ForthInstrument> instrument,
                                                        uint8_t midiChannel)
{
    const auto& e = engine.get();
    if (!e) return std::nullopt;
    PT t = newTrack(e->projectTracks, name, instrument, midiChannel);
    e->pushUndo("Add Track " + t.name);
    e->projectTracks.push_back(std::move(t));
    e->applyProjectTrackMix();
    syncArrangement();
    return static_cast<int64_t>(e->projectTracks.size() - 1);
}

bool EngineState::placePrint(const std::string& path, const std::string& trackName, uint64_t at, uint64_t frames)
{
    const auto& e = engine.get();
    if (!e || frames == 0) return false;
    // A new audio track with the print where the capture began, as one step.
    PT t = newTrack(e->projectTracks, trackName, std::nullopt, 0);
    t.clips.push_back({path, at, at + frames, 0});
    e->pushUndo("Print to Track");
    e->projectTracks.push_back(std::move(t));
    e->applyProjectTrackMix();
    syncArrangement();
    return true;
}

bool EngineState::renameArrangementTrack(uint32_t track, const std::string& name)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || name.empty() || e->projectTracks[track].name == name) return false;
    e->pushUndo("Rename Track");
    e->projectTracks[track].name = name;
    syncArrangement();
    return true;
}

bool EngineState::moveArrangementTrack(uint32_t from, uint32_t to)
{
    const auto& e = engine.get();
    if (!e || from >= e->projectTracks.size()) return false;
    to = std::min<uint32_t>(to, static_cast<uint32_t>(e->projectTracks.size() - 1));
    if (from == to) return false;
    e->pushUndo("Move Track");
    auto& list = e->projectTracks;
    PT moved = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    // Mix settings follow the rows: the graph node of each index gets its track's values.
    e->applyProjectTrackMix();
    syncArrangement();
    return true;
}

bool EngineState::setArrangementTrackMute(uint32_t track, bool muted)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || e->projectTracks[track].muted == muted) return false;
    e->pushUndo(muted ? "Mute Track" : "Unmute Track");
    e->setTrackMute(track, muted);
    syncArrangement();
    return true;
}

bool EngineState::setArrangementTrackSolo(uint32_t track, bool soloed)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || e->projectTracks[track].soloed == soloed) return false;
    e->pushUndo(soloed ? "Solo Track" : "Unsolo Track");
    e->setTrackSolo(track, soloed);
    syncArrangement();
    return true;
}

bool EngineState::setArrangementTrackRecordArmed(uint32_t track, bool armed)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || e->projectTracks[track].recordArmed == armed) return false;
    const ArrangementTrack row = arrangement.get()[track];
    // An instrument track records what is played into a clip of its own lane: disarming ends the
    // take, and the disarm and the new clip are one step.
    std::optional<MIDIClip> take = armed ? std::nullopt : stopMidiRecording();
    e->pushUndo(take ? "Record MIDI Clip" : armed ? "Arm Track" : "Disarm Track");
    e->projectTracks[track].recordArmed = armed;
    if (take) timelineMidiClips.modify([&](auto& clips) { clips[row.id].push_back(std::move(*take)); });
    syncArrangement();
    if (armed && row.instrument) startMidiRecording(row.id);
    return true;
}

bool EngineState::setArrangementTrackVolume(uint32_t track, float volume, bool newStep)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || !std::isfinite(volume)) return false;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (newStep) e->pushUndo("Track Volume");
    e->setTrackGain(track, volume);
    syncArrangement();
    return true;
}

std::optional<uint32_t> EngineState::addArrangementClip(uint32_t track, const std::string& file,
                                                        uint64_t startSample, uint64_t lengthSamples,
                                                        uint64_t offset)
{
    const auto& e = engine.get();
    if (!e || track >= e->projectTracks.size() || lengthSamples == 0 || file.empty()) return std::nullopt;
    e->pushUndo("Add Clip");
    auto& clips = e->projectTracks[track].clips;
    clips.push_back({file, startSample, startSample + lengthSamples, offset});
    syncArrangement();
    return static_cast<uint32_t>(clips.size() - 1);
}

std::optional<uint32_t> EngineState::moveArrangementClip(uint32_t track, uint32_t clip, uint32_t toTrack,
                                                         uint64_t startSample, bool newStep)
{
    const auto& e = engine.get();
    PC* c = e ? clipAt(*e, track, clip) : nullptr;
    if (!c || toTrack >= e->projectTracks.size()) return std::nullopt;
    if (c->startSample == startSample && toTrack == track) return clip;
    if (newStep) e->pushUndo("Move Clip");
    c = clipAt(*e, track, clip);
    const uint64_t length = c->endSample - c->startSample;
    c->startSample = startSample;
    c->endSample = startSample + length;
    uint32_t index = clip;
    if (toTrack != track) {
        PC moved = *c;
        auto& from = e->projectTracks[track].clips;
        from.erase(from.begin() + clip);
        auto& to = e->projectTracks[toTrack].clips;
        to.push_back(std::move(moved));
        index = static_cast<uint32_t>(to.size() - 1);
    }
    syncArrangement();
    return index;
}

std::optional<uint32_t> EngineState::duplicateArrangementClip(uint32_t track, uint32_t clip)
{
    const auto& e = engine.get();
    PC* c = e ? clipAt(*e, track, clip) : nullptr;
    if (!c) return std::nullopt;
    e->pushUndo("Duplicate Clip");
    PC copy = *clipAt(*e, track, clip);
    const uint64_t length = copy.endSample - copy.startSample;
    copy.startSample = copy.endSample;
    copy.endSample = copy.startSample + length;
    auto& clips = e->projectTracks[track].clips;
    clips.insert(clips.begin() + clip + 1, std::move(copy));
    syncArrangement();
    return clip + 1;
}

bool EngineState::splitArrangementClip(uint32_t track, uint32_t clip, uint64_t atSample)
{
    const auto& e = engine.get();
    PC* c = e ? clipAt(*e, track, clip) : nullptr;
    if (!c || atSample <= c->startSample || atSample >= c->endSample) return false;
    e->pushUndo("Split Clip");
    c = clipAt(*e, track, clip);
    PC right = *c;
    right.offset = c->offset + (atSample - c->startSample);
    right.startSample = atSample;
    // The left part keeps the fade-in, the right part the fade-out; the cut itself does not fade.
    right.fadeInSamples = 0;
    c->endSample = atSample;
    c->fadeOutSamples = 0;
    auto& clips = e->projectTracks[track].clips;
    clips.insert(clips.begin() + clip + 1, std::move(right));
    syncArrangement();
    return true;
}

bool EngineState::deleteArrangementClip(uint32_t track, uint32_t clip)
{
    const auto& e = engine.get();
    if (!e || !clipAt(*e, track, clip)) return false;
    e->pushUndo("Delete Clip");
    auto& clips = e->projectTracks[track].clips;
    clips.erase(clips.begin() + clip);
    syncArrangement();
    return true;
}

namespace {

const std::vector<MIDIClip>* midiClipsOf(const EngineState& s, uint32_t track)
{
    const auto& rows = s.arrangement.get();
    if (track >= rows.size()) return nullptr;
    const auto& all = s.timelineMidiClips.get();
    const auto it = all.find(rows[track].id);
    static const std::vector<MIDIClip> none;
    return it == all.end() ? &none : &it->second;
}

} // namespace

std::optional<uint32_t> EngineState::addTimelineMidiClip(uint32_t track, double startBeat, double durationBeats)
{
    const auto& e = engine.get();
    if (!e || !midiClipsOf(*this, track) || !std::isfinite(startBeat) || !(durationBeats > 0)) return std::nullopt;
    const std::string id = arrangement.get()[track].id;
    e->pushUndo("Add MIDI Clip");
    uint32_t index = 0;
    timelineMidiClips.modify([&](auto& m) {
        m[id].push_back(MIDIClip::empty(std::max(0.0, startBeat), durationBeats, 0));
        index = static_cast<uint32_t>(m[id].size() - 1);
    });
    return index;
}

std::optional<uint32_t> EngineState::moveTimelineMidiClip(uint32_t track, uint32_t clip, uint32_t toTrack,
                                                          double startBeat, bool newStep)
{
    const auto& e = engine.get();
    const auto* list = midiClipsOf(*this, track);
    if (!e || !list || clip >= list->size() || !midiClipsOf(*this, toTrack) || !std::isfinite(startBeat))
        return std::nullopt;
    startBeat = std::max(0.0, startBeat);
    if ((*list)[clip].startBeat == startBeat && toTrack == track) return clip;
    if (newStep) e->pushUndo("Move MIDI Clip");
    const std::string from = arrangement.get()[track].id, to = arrangement.get()[toTrack].id;
    uint32_t index = clip;
    timelineMidiClips.modify([&](auto& m) {
        auto& src = m[from];
        src[clip].startBeat = startBeat;
        if (from == to) return;
        MIDIClip moved = std::move(src[clip]);
        src.erase(src.begin() + clip);
        auto& dst = m[to];
        dst.push_back(std::move(moved));
        index = static_cast<uint32_t>(dst.size() - 1);
    });
    return index;
}

std::optional<uint32_t> EngineState::duplicateTimelineMidiClip(uint32_t track, uint32_t clip)
{
    const auto& e = engine.get();
    const auto* list = midiClipsOf(*this, track);
    if (!e || !list || clip >= list->size()) return std::nullopt;
    e->pushUndo("Duplicate MIDI Clip");
    const MIDIClip& source = (*list)[clip];
    MIDIClip copy = source;
    // A fresh id; the copy starts where the source ends.
    copy.id = MIDIClip::empty(0, 1, 0).id;
    copy.startBeat = source.startBeat + source.durationBeats;
    const std::string id = arrangement.get()[track].id;
    timelineMidiClips.modify([&](auto& m) {
        auto& clips = m[id];
        clips.insert(clips.begin() + clip + 1, std::move(copy));
    });
    return clip + 1;
}

bool EngineState::deleteTimelineMidiClip(uint32_t track, uint32_t clip)
{
    const auto& e = engine.get();
    const auto* list = midiClipsOf(*this, track);
    if (!e || !list || clip >= list->size()) return false;
    e->pushUndo("Delete MIDI Clip");
    const std::string id = arrangement.get()[track].id;
    timelineMidiClips.modify([&](auto& m) {
        auto& clips = m[id];
        clips.erase(clips.begin() + clip);
        if (clips.empty()) m.erase(id);
    });
    return true;
}

void EngineState::applyArrangementTemplate(ProjectTemplate projectTemplate)
{
    const auto& e = engine.get();
    if (!e) return;
    const std::vector<ForthInstrument> kinds = projecttemplate::instruments(projectTemplate);
    e->pushUndo(std::string("Template ") + projecttemplate::rawValue(projectTemplate));
    std::vector<PT> tracks;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const ForthInstrument k = kinds[i];
        const uint8_t channel = k == ForthInstrument::drums ? 9
                                : i == 0                    ? 0
                                : kinds.front() == ForthInstrument::drums ? static_cast<uint8_t>(i - 1)
                                                                           : static_cast<uint8_t>(i);
        tracks.push_back(newTrack(tracks, instrumentDisplayName(k), k, channel));
    }
    e->projectTracks = std::move(tracks);
    e->applyProjectTrackMix();
    syncArrangement();
}

void EngineState::dropAudioFile(uint32_t track, const std::string& path, uint64_t startSample,
                                std::function<void(const std::string&)> done)
{
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    auto finish = [&](const std::string& error) {
        if (done) done(error);
    };
    if (track >= arrangement.get().size()) return finish("The track for \"" + name + "\" is gone");
    // The clip's length comes from the file's header; playback streams the file from disk.
    const auto probe = probeAudioFile(path);
    if (const auto* error = std::get_if<ClipFileError>(&probe)) return finish(clipFileErrorText(*error, path));
    const AudioFileProbe& info = std::get<AudioFileProbe>(probe);
    const uint64_t length = timelineFrames(info.frames, info.sampleRate);
    if (length == 0) return finish("\"" + name + "\" holds no audio");
    if (!addArrangementClip(track, path, startSample, length)) return finish("Could not place \"" + name + "\"");
    // The dropped file also becomes the waveform editor's file.
    loadAudioFile(path);
    finish({});
}

} // namespace zv
