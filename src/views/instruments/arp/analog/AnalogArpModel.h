#pragma once
// Everything the analog step arpeggiator's editor holds: the sound settings, the sixteen-step
// lanes, the four pattern memories and the open tab. The main window keeps one for the life of
// its content, so leaving the editor or switching its tab never resets what the user set; the
// editor pushes it to the engine in full once, the first time it appears.
#include <array>
#include <cstdint>
#include <optional>

namespace zv {

struct AnalogArpModel {
    static constexpr int kSteps = 16;
    static constexpr int kSlots = 4;
    enum class Tab { sequence, tone, filter, perform, presets, spirit };
    template <class T>
    using Lane = std::array<T, kSteps>;
    template <class T>
    using Memory = std::array<std::optional<Lane<T>>, kSlots>;

    Tab activeTab = Tab::sequence;
    int64_t playingStep = -1;
    double tempo = 120;
    int64_t stepCount = 8;
    Lane<bool> stepEnabled = filled(true);
    Lane<bool> stepAccents = filled(false);
    Lane<bool> stepTies = filled(false);
    Lane<int64_t> stepTranspose = filled<int64_t>(0);
    Lane<int64_t> stepRatchets = filled<int64_t>(1);
    Lane<int64_t> stepProbability = filled<int64_t>(100);
    int64_t direction = 0;
    double swing = 0;
    int64_t octaveRange = 1;
    bool isLatched = false;
    int64_t shapeIndex = 0;
    double saturation = 20;
    double drift = 15;
    double attackMs = 3;
    double decayMs = 200;
    double sustainLevel = 30;
    double releaseMs = 120;
    double cutoff = 2400;
    double resonance = 4;
    double filterEnvDepth = 60;
    double filterEnvDecay = 150;
    double lfoRate = 1.2;
    double lfoFilterDepth = 15;
    int64_t lfoShape = 0;
    double gain = 0.25;
    double gateLength = 50;
    double glideRate = 30;
    double accent = 40;
    Memory<bool> patternMemory{}, accentMemory{}, tieMemory{};
    Memory<int64_t> transposeMemory{}, ratchetMemory{}, probabilityMemory{};

    // Set once the whole model has been pushed to the engine.
    bool pushed = false;
    // The gain could not reach the engine (no factory running); sent again once it runs.
    bool gainPending = false;

    template <class T>
    static Lane<T> filled(T v)
    {
        Lane<T> lane;
        lane.fill(v);
        return lane;
    }
};

} // namespace zv
