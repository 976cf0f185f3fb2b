// EngineState: MIDI clip playback and recording on the timeline's own clips
// (timelineMidiClips): clip notes go through the note router, a take becomes a clip of the
// recording track. Note times are samples at 48 kHz from the start of their clip.
#include <QRandomGenerator>
#include <algorithm>
#include <map>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/MidiClipPlayer.h"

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

void MidiClipPlayer::release(const NoteKey& key) { s_.routeNoteOff(key.note, 255); }

void MidiClipPlayer::pollClips()
{
    const Clock clock = now();
    if (!clock.playing) return;
    const double bpm = s_.projectBPM.get();
    const double nowBeat = beatsOf(bpm, double(clock.position));
    double lastBeat = s_.midiPlaybackLastBeat;
    bool inclusive = windowIncludesStart_;
    if (nowBeat < lastBeat) {
        // A loop wrap or a seek back: what sounded is released, and the window restarts at the
        // loop start when the wrap went there, else where playback now is.
        for (const NoteKey& key : s_.midiPlaybackActiveNotes) release(key);
        s_.midiPlaybackActiveNotes.clear();
        const double loopStartBeat = beatsOf(bpm, double(s_.loopStart.get()));
        lastBeat = s_.loopEnabled.get() && loopStartBeat <= nowBeat ? loopStartBeat : nowBeat;
        inclusive = true;
    }
    std::set<std::string> current; // the clips that hold the current beat
    for (const auto& [track, clips] : s_.timelineMidiClips.get()) {
        for (const MIDIClip& clip : clips) {
            if (!(clip.startBeat <= nowBeat && nowBeat < clip.startBeat + clip.durationBeats)) continue;
            current.insert(clip.id);
            const double last = lastBeat - clip.startBeat, cur = nowBeat - clip.startBeat;
            for (const MidiNoteData& n : clip.notes) {
                const double on = beatsOf(bpm, double(n.startSample));
                const double off = on + beatsOf(bpm, double(n.durationSamples));
                const NoteKey key{clip.id, n.note, n.startSample};
                const bool startsInWindow = (inclusive ? last <= on : last < on) && on <= cur;
                if (startsInWindow && s_.midiPlaybackActiveNotes.insert(key).second)
                    s_.routeNoteOn(n.note, n.velocity, 0);
                if (last < off && off <= cur && s_.midiPlaybackActiveNotes.erase(key)) release(key);
            }
        }
    }
    // Notes of a clip playback has left (its end passed, or the clip moved or deleted) stop here:
    // their own end may lie at or past the clip's end, where no window reaches it.
    for (auto it = s_.midiPlaybackActiveNotes.begin(); it != s_.midiPlaybackActiveNotes.end();) {
        if (current.contains(it->clip)) {
            ++it;
        } else {
            release(*it);
            it = s_.midiPlaybackActiveNotes.erase(it);
        }
    }
    s_.midiPlaybackLastBeat = nowBeat;
    windowIncludesStart_ = false;
}

void MidiClipPlayer::resetPlayback()
{
    for (const NoteKey& key : s_.midiPlaybackActiveNotes) release(key);
    s_.midiPlaybackActiveNotes.clear();
    s_.midiPlaybackLastBeat = 0;
    windowIncludesStart_ = true;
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
