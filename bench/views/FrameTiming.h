#pragma once
// Wall time of one call, for the view benchmarks that report costs as fractions of a 60 Hz frame.
#include <chrono>

namespace zv::bench {

constexpr double kFrameSeconds = 1.0 / 60;

template <class F>
double seconds(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace zv::bench
