// EngineState: MIDI clip playback and recording on the timeline's own clips
// (timelineMidiClips): clip notes are timed by the audio clock (or, without running audio, by
// the poll's window) and played on the poly synth's voices or through the note router; a take
// becomes a clip of the recording track. Note times are samples at 48 kHz from the start of
// their clip.
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <map>

#include "bridge/TrackInstruments.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/MidiClipPlayer.h"
#include "state/PolyClipVoices.h"

namespace zv {

namespace {

constexpr uint64_t kShortNote = 2400; // 50 ms: a note-off at or before its note-on

double beatsOf(double bpm, double samples) { return bpm / 60.0 * samples / MidiClipPlayer::kClipRate; }

} // namespace

MidiClipPlayer::MidiClipPlayer(EngineState& s, std::function<Clock()> clock) : s_(s), clock_(std::move(clock)) {}

MidiClipPlayer::Clock MidiClipPlayer::now() const
{
    if (clock_) return clock_();
    if (const auto& e = s_.engine.get()) return {e->isPlaying(), e->position()};
    return {s_.isPlaying.get(), s_.positionSamples.get()};
}

bool MidiClipPlayer::onAudioClock() const
{
    const auto& e = s_.engine.get();
    return !clock_ && e && e->callbackState && s_.audioEngineActive.get();
}

ClipNoteScheduler& MidiClipPlayer::scheduler() { return onAudioClock() ? ClipNoteScheduler::shared() : local_; }

uint64_t MidiClipPlayer::keyOf(const NoteKey& key)
{
    auto [it, added] = ids_.try_emplace(key, keys_.size());
    if (added) keys_.push_back(key);
    return it->second;
}

std::unique_ptr<ClipNoteSchedule> MidiClipPlayer::scheduleOf(const std::map<std::string, std::vector<MIDIClip>>& clips,
                                                             double bpm,
                                                             const std::function<uint64_t(const NoteKey&)>& keyOf,
                                                             const std::vector<std::string>& trackIds)
{
    auto schedule = std::make_unique<ClipNoteSchedule>();
    const double perBeat = kClipRate * 60.0 / bpm;
    // Far beyond any timeline, and small enough that no sum of two wraps.
    constexpr double kLatest = 4.0e18;
    if (std::isfinite(perBeat) && perBeat > 0) {
        for (const auto& [track, list] : clips) {
            const auto at = std::find(trackIds.begin(), trackIds.end(), track);
            const int32_t index = at == trackIds.end() ? -1 : int32_t(at - trackIds.begin());
            for (const MIDIClip& clip : list) {
                const double from = clip.startBeat * perBeat, to = (clip.startBeat + clip.durationBeats) * perBeat;
                if (clip.notes.empty() || !std::isfinite(from) || !std::isfinite(to) || to <= 0 || to <= from) continue;
                const auto begin = uint64_t(std::clamp(std::llround(std::max(from, 0.0)), 0LL, (long long)kLatest));
                const auto end = uint64_t(std::clamp(std::llround(std::min(to, kLatest)), 0LL, (long long)kLatest));
                // A clip starting before the timeline: its notes keep their places, the ones before 0
                // are not heard.
                const double shift = double(begin) - from;
                for (const MidiNoteData& n : clip.notes) {
                    if (double(n.startSample) < shift) continue;
                    const uint64_t at = uint64_t(std::llround(double(n.startSample) - shift));
                    schedule->add(begin, end, keyOf({clip.id, n.note, n.startSample}), n.note, n.velocity, at,
                                  n.durationSamples, index);
                }
            }
        }
    }
    schedule->finish();
    return schedule;
}

void MidiClipPlayer::publishIfChanged()
{
    const double bpm = s_.projectBPM.get();
    const bool live = onAudioClock();
    const auto& clips = s_.timelineMidiClips.get();
    std::vector<std::string> trackIds;
    for (const ArrangementTrack& t : s_.arrangement.get()) trackIds.push_back(t.id);
    if (builtClips_ && builtLive_ == live && builtBpm_ == bpm && *builtClips_ == clips && builtTrackIds_ == trackIds)
        return;
    builtClips_ = clips;
    builtBpm_ = bpm;
    builtLive_ = live;
    builtTrackIds_ = trackIds;
    scheduler().publish(scheduleOf(clips, bpm, [this](const NoteKey& k) { return keyOf(k); }, trackIds));
}

void MidiClipPlayer::release(const NoteKey& key) { s_.routeNoteOff(key.note, 255); }

void MidiClipPlayer::releaseAll()
{
    for (const NoteKey& key : s_.midiPlaybackActiveNotes) release(key);
    s_.midiPlaybackActiveNotes.clear();
}

void MidiClipPlayer::deliver(const std::vector<ClipNoteScheduler::Event>& events, bool complete, bool playing)
{
    for (const ClipNoteScheduler::Event& e : events) {
        if (e.key >= keys_.size()) continue;
        const NoteKey& key = keys_[e.key];
        if (e.voice == ClipNoteScheduler::kOwnInstrument) {
            // Played on the track's own instrument by the render callback; a take captures it.
            s_.recordMidiEvent(e.on ? MidiRecordEventType::noteOn : MidiRecordEventType::noteOff, e.pitch, e.velocity);
        } else if (e.voice >= 0) {
            // Played on a synth voice by the render callback: the voice list follows, and a take
            // captures it as it would a routed note.
            const auto lane = std::size_t(e.voice);
            if (e.on) s_.midiPlaybackActiveNotes.insert(key);
            else s_.midiPlaybackActiveNotes.erase(key);
            if (s_.riroDurevVoiceNotes.get().size() > lane && (e.on || s_.riroDurevVoiceNotes.get()[lane] == e.pitch))
                s_.riroDurevVoiceNotes.modify([&](auto& v) { v[lane] = e.on ? e.pitch : uint8_t{0}; });
            s_.recordMidiEvent(e.on ? MidiRecordEventType::noteOn : MidiRecordEventType::noteOff, e.pitch, e.velocity);
        } else if (e.on) {
            // A start reported after a pause or stop is not heard; the scheduler stops it too.
            if (playing && s_.midiPlaybackActiveNotes.insert(key).second) s_.routeNoteOn(e.pitch, e.velocity, 0);
        } else if (s_.midiPlaybackActiveNotes.erase(key)) {
            release(key);
        }
    }
    // Reports lost on the way: what playback holds is let go rather than left sounding.
    if (!complete) releaseAll();
}

void MidiClipPlayer::pollClips()
{
    const Clock clock = now();
    if (onAudioClock()) {
        PolyClipVoices::shared().prepare(s_);
        TrackInstruments::shared().setFallback(&PolyClipVoices::shared());
        ClipNoteScheduler::shared().setAudioSink(&TrackInstruments::shared());
    }
    publishIfChanged();
    ClipNoteScheduler& sched = scheduler();
    const double bpm = s_.projectBPM.get();
    const uint64_t position = clock.position;
    if (&sched == &local_ && clock.playing) {
        // The window since the previous poll, its end included; the first after a reset includes
        // its start too, so a note right where playback starts sounds. A jump back (a seek or a
        // loop wrap) restarts the window at the loop start when the wrap went there, else where
        // playback now is.
        uint64_t from = fresh_ ? lastPosition_ : lastPosition_ + 1;
        if (position < lastPosition_) {
            const uint64_t loopStart = s_.loopStart.get();
            from = s_.loopEnabled.get() && loopStart <= position ? loopStart : position;
            local_.restart();
        } else if (fresh_) {
            local_.restart();
        }
        if (position + 1 > from) local_.render(from, uint32_t(std::min<uint64_t>(position + 1 - from, UINT32_MAX)), true, nullptr);
        lastPosition_ = position;
        fresh_ = false;
    } else if (&sched == &local_) {
        return; // stopped: nothing plays, and the last beat stays
    }
    events_.clear();
    const bool complete = sched.drain(events_);
    deliver(events_, complete, clock.playing);
    if (clock.playing) s_.midiPlaybackLastBeat = beatsOf(bpm, double(position));
}

void MidiClipPlayer::resetPlayback()
{
    // The audio clock may have started or stopped notes since the last poll: take those first.
    events_.clear();
    const bool complete = scheduler().drain(events_);
    deliver(events_, complete, false);
    releaseAll();
    scheduler().restart();
    s_.midiPlaybackLastBeat = 0;
    lastPosition_ = 0;
    fresh_ = true;
}

void MidiClipPlayer::startRecording(const std::string& trackId)
{
    s_.midiRecordingTrackId = trackId;
    s_.midiRecordingEvents.clear();
    const Clock clock = now();
    s_.midiRecordingStartSample = clock.position;
    s_.midiRecordingActive = true;
    if (!clock.playing) s_.play();
}

void MidiClipPlayer::recordEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity)
{
    if (!s_.midiRecordingActive) return;
    s_.midiRecordingEvents.push_back({type, note, velocity, now().position, s_.selectedInstrumentTrack.get()});
}

std::optional<MIDIClip> MidiClipPlayer::stopRecording()
{
    if (!s_.midiRecordingActive) return std::nullopt;
    s_.midiRecordingActive = false;
    const double bpm = s_.projectBPM.get();
    const uint64_t start = s_.midiRecordingStartSample;

    std::vector<MidiNoteData> notes;
    // Times relative to the take's start; a note begun before it (the position moved back while
    // recording) keeps the part that lies after the start, one wholly before it is dropped.
    auto add = [&](uint8_t note, uint8_t velocity, uint64_t on, uint64_t off) {
        const uint64_t end = off > on ? off : on + kShortNote;
        if (end <= start) return;
        const uint64_t from = std::max(on, start);
        MidiNoteData n;
        n.note = note;
        n.velocity = velocity;
        n.startSample = from - start;
        n.durationSamples = end - from;
        notes.push_back(std::move(n));
    };
    struct Open {
        uint64_t at;
        uint8_t velocity;
    };
    std::map<uint8_t, Open> open;
    for (const MidiRecordEvent& ev : s_.midiRecordingEvents) {
        if (ev.type == MidiRecordEventType::noteOn) {
            open[ev.note] = {ev.samplePosition, ev.velocity};
        } else if (auto it = open.find(ev.note); it != open.end()) {
            add(ev.note, it->second.velocity, it->second.at, ev.samplePosition);
            open.erase(it);
        }
    }
    const uint64_t end = now().position;
    for (const auto& [note, o] : open) add(note, o.velocity, o.at, end);
    if (notes.empty()) return std::nullopt;

    const double startBeat = beatsOf(bpm, double(start));
    double lastEnd = 0;
    for (const MidiNoteData& n : notes)
        lastEnd = std::max(lastEnd, beatsOf(bpm, double(n.startSample + n.durationSamples)));
    auto* random = QRandomGenerator::global();
    MIDIClip clip = MIDIClip::empty(startBeat, std::max(4.0, lastEnd), random->bounded(8));
    clip.name = "Take " + std::to_string(random->bounded(1, 100));
    clip.notes = std::move(notes);
    s_.midiRecordingTrackId.reset();
    s_.midiRecordingEvents.clear();
    return clip;
}

void EngineState::startMidiRecording(const std::string& trackId)
{
    if (MidiClipFeature* f = features_.midiClips.use("startMidiRecording")) f->startRecording(trackId);
}

void EngineState::dropTakeOfDisarmedTrack()
{
    if (!midiRecordingActive || !midiRecordingTrackId) return;
    for (const ArrangementTrack& t : arrangement.get())
        if (t.id == *midiRecordingTrackId && t.recordArmed) return;
    (void)stopMidiRecording();
    midiRecordingTrackId.reset();
}

void EngineState::installMidiClips() { features_.midiClips.install(std::make_shared<MidiClipPlayer>(*this)); }

} // namespace zv
