#pragma once
// The punch-recording panel's state and logic apart from its widget: pre-roll, tempo and
// crossfade settings, the playhead copy, the time arithmetic and texts, the poll that starts
// recording on entering the punch range and stops it at punch-out, and the panel's actions. The
// punch points and flag live in the engine (through EngineState). The transport is reached
// through `Transport`, which tests replace with a clock of their own.
#include <QString>

#include <cstdint>
#include <functional>

namespace zv {

class EngineState;

class PunchRecorder {
public:
    struct Transport {
        std::function<uint64_t()> position;
        std::function<bool()> isPlaying, isRecording;
        std::function<void(bool)> setRecording;
        std::function<void(uint64_t)> seek;
        std::function<void()> play;
        // The engine's own transport through EngineState.
        static Transport of(EngineState& s);
    };

    explicit PunchRecorder(EngineState& state);
    PunchRecorder(EngineState& state, Transport transport);

    // Settings.
    int64_t preRollBars = 2;
    float crossfadeMs = 10;
    double bpm = 120;
    uint64_t currentPosition = 0;
    bool autoRecordEnabled = false;
    // Whether the recording running now was started by the poll (only that one stops at punch-out).
    bool startedRecording() const { return startedRecording_; }

    // Values from the engine.
    uint64_t punchIn() const;
    uint64_t punchOut() const;
    bool punchEnabled() const;
    bool isPlaying() const { return transport_.isPlaying(); }
    bool isRecording() const { return transport_.isRecording(); }

    // Derived values.
    double sampleRate() const;
    double samplesPerBeat() const;
    uint64_t preRollSamples() const;
    uint64_t punchDuration() const;
    double punchProgress() const;
    bool canPlayPreRoll() const;
    bool canArm() const { return punchIn() != 0 && punchOut() != 0; }
    QString positionBarsBeats() const;
    QString punchLengthText() const; // empty while there is no punch range

    // Texts at a given rate.
    static QString formatTimeCompact(uint64_t samples, double sampleRate);
    static QString timeDisplay(uint64_t samples, double sampleRate);

    // One poll tick (30 a second while the panel is on screen).
    void tick();
    // Actions of the panel's buttons.
    void setIn();
    void setOut();
    void arm();
    void clearPunchPoints();
    void playWithPreRoll();
    void setPreRollBars(int64_t bars) { preRollBars = bars; }
    void bpmDown();
    void bpmUp();

private:
    EngineState& state_;
    Transport transport_;
    bool startedRecording_ = false;
};

} // namespace zv
