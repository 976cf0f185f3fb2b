#pragma once
// Test signals and their measurement: interleaved stereo tones, impulses and constants at 48 kHz,
// one channel of a rendering, and the level of one frequency in it (a single-bin DFT).
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace zv::test {

inline constexpr double kRate = 48000.0;

// Sum of sines (frequency Hz, peak amplitude), the same on both channels.
inline std::vector<float> stereoTone(std::vector<std::pair<double, double>> partials, std::size_t frames)
{
    std::vector<float> out(frames * 2);
    for (std::size_t n = 0; n < frames; ++n) {
        double v = 0;
        for (const auto& [f, a] : partials) v += a * std::sin(2.0 * std::numbers::pi * f * double(n) / kRate);
        out[2 * n] = out[2 * n + 1] = static_cast<float>(v);
    }
    return out;
}

inline std::vector<float> stereoImpulse(float level, std::size_t frames)
{
    std::vector<float> out(frames * 2, 0.0f);
    out[0] = out[1] = level;
    return out;
}

inline std::vector<float> channelOf(const std::vector<float>& stereo, int c)
{
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + std::size_t(c)];
    return out;
}

// Peak amplitude of the sine at freq within x[start, start + count), Hann-windowed.
inline double amplitudeAt(const std::vector<float>& x, double freq, std::size_t start, std::size_t count)
{
    double re = 0, im = 0, wsum = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(n) / double(count));
        const double ph = 2.0 * std::numbers::pi * freq * double(n) / kRate;
        re += w * x[start + n] * std::cos(ph);
        im -= w * x[start + n] * std::sin(ph);
        wsum += w;
    }
    return 2.0 * std::sqrt(re * re + im * im) / wsum;
}

inline double dB(double ratio) { return 20.0 * std::log10(ratio); }

} // namespace zv::test
