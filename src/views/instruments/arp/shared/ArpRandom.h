#pragma once
// The draws of the editors' random tools, from a source of 64 random bits that a test can seed.
#include <cstdint>
#include <functional>

namespace zv {

class ArpRandom {
public:
    using Source = std::function<uint64_t()>;
    // An unseeded source of the system's own.
    static Source systemSource();
    explicit ArpRandom(Source source = {}) : source_(source ? std::move(source) : systemSource()) {}

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(source_() >> 11) * 0x1.0p-53; }
    double uniform(double a, double b) { return a + (b - a) * unit(); }
    bool coin() { return unit() < 0.5; }
    // Uniform over 0...n-1 (0 for n below 1).
    int64_t below(int64_t n) { return n < 1 ? 0 : static_cast<int64_t>(unit() * static_cast<double>(n)); }

private:
    Source source_;
};

} // namespace zv
