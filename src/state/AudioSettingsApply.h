#pragma once
// Applying the audio choices of the settings window: stores the chosen devices as preferences,
// rebuilds the engine through EngineState::reconfigure and then reads back what really runs
// (the device the output opened, its rate and period), so the window reports what took effect
// rather than what was asked. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

class EngineState;

struct AudioSettingsRequest {
    uint32_t sampleRate = 48000;
    uint32_t bufferSize = 256;
    // Device ids of the device monitor; 0 is no choice (the system default; for the input none:
    // the engine then opens no input).
    uint32_t outputID = 0;
    uint32_t inputID = 0;
    // The chosen devices' names as the window lists them; none when not listed.
    std::optional<std::string> outputName;
    std::optional<std::string> inputName;
};

struct AudioSettingsOutcome {
    enum class Kind {
        applied,   // output runs on the chosen device at the chosen rate and size
        adjusted,  // output runs, but the device or server set another rate or period
        noOutput,  // the engine was rebuilt but no output opened: it runs without sound
        failed,    // not even a silent engine could start
    };
    Kind kind = Kind::failed;
    // What runs (when an output opened): e.g. JACK "system", its rate and period.
    std::string device;
    uint32_t sampleRate = 0;
    uint32_t bufferFrames = 0;

    bool audioRuns() const { return kind == Kind::applied || kind == Kind::adjusted; }
};

AudioSettingsOutcome applyAudioSettings(EngineState& state, const AudioSettingsRequest& request);

} // namespace zv
