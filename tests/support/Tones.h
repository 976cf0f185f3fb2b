#pragma once
// Test signals and their measurement: interleaved stereo tones, impulses and constants at 48 kHz,
// one channel of a rendering, the level of one frequency in it (a single-bin DFT), its loud frames
// and its RMS.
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

// Stereo frames, zero but for `level` at each of `at`.
inline std::vector<float> impulses(std::size_t frames, const std::vector<std::size_t>& at, float level = 0.5f)
{
    std::vector<float> v(frames * 2, 0.0f);
    for (std::size_t a : at) v[2 * a] = v[2 * a + 1] = level;
    return v;
}

// Frames of an interleaved stereo rendering whose left sample is louder than `threshold`.
inline std::vector<std::size_t> loudFrames(const std::vector<float>& stereo, float threshold)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        if (std::fabs(stereo[2 * i]) > threshold) at.push_back(i);
    return at;
}

// Root mean square of channel `c` of an interleaved stereo rendering over frames [from, to).
inline double rms(const std::vector<float>& stereo, int c, std::size_t from, std::size_t to)
{
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += double(stereo[2 * i + std::size_t(c)]) * stereo[2 * i + std::size_t(c)];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

} // namespace zv::test
