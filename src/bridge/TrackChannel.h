#pragma once
// A project track's channel processing as the user set it: the input stage, four insert slots,
// the equaliser, tape and limiter sections, the two sends and the routing. Kept with the track
// (so undo, moves and the project file carry it); the engine state turns it into the render
// callback's per-track chain.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct ChannelInsert {
    std::optional<std::string> effect; // the insert catalogue's display name; none: empty
    std::vector<float> params;         // engine units
    bool bypassed = false;             // a bypassed insert runs nothing and keeps its values
    bool operator==(const ChannelInsert&) const = default;
};

struct TrackChannel {
    static constexpr int kInserts = 4;
    static constexpr int kSends = 2;

    std::string input = "Input 1-2";
    std::string output = "Stereo Out";
    // Input stage: trim as a gain factor (0.5...2), polarity, a high-pass filter whose frequency
    // is a position 0...1 over 20...500 Hz.
    float trim = 1.0f;
    bool phaseInverted = false;
    bool hpfEnabled = false;
    float hpfPosition = 0.1f;

    std::array<ChannelInsert, kInserts> inserts{};

    // Equaliser: a low shelf, a peak and a high shelf; gains in dB (-12...12).
    bool eqEnabled = false;
    float eqLowFreq = 80.0f, eqLowGain = 0.0f;
    float eqMidFreq = 1000.0f, eqMidGain = 0.0f, eqMidQ = 1.0f;
    float eqHighFreq = 10000.0f, eqHighGain = 0.0f;

    // Tape: drive in dB (0...24), speed 0, 1, 2 (7.5, 15, 30 ips), the rest 0...1.
    bool tapeEnabled = false;
    float tapeDrive = 0.0f;
    int32_t tapeSpeed = 1;
    float tapeBias = 0.5f, tapeWow = 0.0f, tapeFlutter = 0.0f, tapeHarmonic = 0.5f;

    // Limiter: ceiling in dB (-3...-0.1), release in ms (50...500).
    bool limiterEnabled = false;
    float limiterCeiling = -0.3f;
    float limiterRelease = 100.0f;

    // Sends A and B: level 0...1 and whether they take the signal before the fader.
    std::array<float, kSends> sends{};
    std::array<bool, kSends> sendPreFader{};

    bool operator==(const TrackChannel&) const = default;
};

} // namespace zv
