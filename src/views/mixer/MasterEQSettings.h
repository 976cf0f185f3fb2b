#pragma once
// What the master strip shows of the master equaliser: its switch and the gain of each of the
// eight bands in dB (63 Hz first), reloaded from the engine when the strip comes on screen.
#include <array>

namespace zv {

struct MasterEQSettings {
    static constexpr int kBands = 8;
    bool enabled = false;
    std::array<float, kBands> gainsDb{};
    bool operator==(const MasterEQSettings&) const = default;
};

} // namespace zv
