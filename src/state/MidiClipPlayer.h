#pragma once
// Plays the timeline's MIDI clips through the note router while the transport runs, and turns
// the notes routed while a track records into a clip. Advanced by the engine poll; the clock it
// reads (transport running and position) can be replaced, so a test can drive it poll by poll.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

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

private:
    Clock now() const;
    void release(const NoteKey& key);

    EngineState& s_;
    std::function<Clock()> clock_;
    // The first window after a reset (or a jump back) includes its lower end, so a note right at
    // the place playback starts from sounds.
    bool windowIncludesStart_ = true;
};

} // namespace zv
