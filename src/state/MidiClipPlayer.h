#pragma once
// Plays the timeline's MIDI clips while the transport runs, and turns the notes routed while a
// track records into a clip. With a running audio host the clips' notes are scheduled on the
// render callback (ClipNoteScheduler), which plays them on their sample; the engine poll hands it
// the clips when they change and routes what it started and stopped. Without one (or on a clock a
// test replaces) the poll plays the window of time passed since the previous poll itself.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/ClipNoteScheduler.h"
#include "state/EngineFeatures.h"

namespace zv {

class EngineState;

class MidiClipPlayer : public MidiClipFeature {
public:
    struct Clock {
        bool playing = false;
        uint64_t position = 0; // samples from the timeline start
    };
    // Without a clock: the engine's live transport (the published fields without an engine).
    explicit MidiClipPlayer(EngineState& s, std::function<Clock()> clock = {});

    void pollClips() override;
    void resetPlayback() override;
    void startRecording(const std::string& trackId) override;
    void recordEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity) override;
    std::optional<MIDIClip> stopRecording() override;

    // Clip note times count samples at this rate, whatever the device runs at.
    static constexpr double kClipRate = 48000.0;

    // The clips' notes in timeline samples at this tempo; keys come from `keyOf`, and each note
    // carries the position of its track among `trackIds` (-1 when not there).
    static std::unique_ptr<ClipNoteSchedule> scheduleOf(const std::map<std::string, std::vector<MIDIClip>>& clips,
                                                        double bpm, const std::function<uint64_t(const NoteKey&)>& keyOf,
                                                        const std::vector<std::string>& trackIds = {});

private:
    Clock now() const;
    bool onAudioClock() const;
    ClipNoteScheduler& scheduler();
    void publishIfChanged();
    void deliver(const std::vector<ClipNoteScheduler::Event>& events, bool complete, bool playing);
    void release(const NoteKey& key);
    void releaseAll();
    uint64_t keyOf(const NoteKey& key);

    EngineState& s_;
    std::function<Clock()> clock_;
    // Poll-driven playback: its own scheduler, fed the window since the previous poll.
    ClipNoteScheduler local_;
    uint64_t lastPosition_ = 0;
    bool fresh_ = true;
    // What the published schedule was built from.
    std::optional<std::map<std::string, std::vector<MIDIClip>>> builtClips_;
    double builtBpm_ = 0;
    std::vector<std::string> builtTrackIds_;
    bool builtLive_ = false;
    // Sounding-note identities, numbered for the audio thread.
    std::map<NoteKey, uint64_t> ids_;
    std::vector<NoteKey> keys_;
    std::vector<ClipNoteScheduler::Event> events_;
};

} // namespace zv
