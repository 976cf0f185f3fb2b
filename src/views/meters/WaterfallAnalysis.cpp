#include "views/meters/WaterfallAnalysis.h"

#include <algorithm>
#include <cmath>

#include "ai/PackedRealFFT.h"

namespace zv::waterfall {

namespace {
constexpr float kLog2MinFreq = 4.321928f;
} // namespace

void powerSpectrum(PackedRealFFT& fft, const float* frame, const float* window, float* scratch, float* power)
{
    const int n = fft.size();
    for (int i = 0; i < n; ++i) scratch[i] = frame[i] * window[i];
    fft.forward(scratch);
    fft.power(power);
    const float norm = float(n) * float(n);
    for (int k = 0; k < n / 2; ++k) power[k] /= norm;
}

float displayBinFrequency(int j, int displayBins, float sampleRate, WaterfallFreqScale scale)
{
    const float t = float(j) / float(displayBins - 1);
    const float nyquist = sampleRate / 2;
    if (scale == WaterfallFreqScale::log) {
        const float top = std::log2(std::min(nyquist, 20000.0f));
        return std::exp2(t * (top - kLog2MinFreq) + kLog2MinFreq);
    }
    return nyquist * t;
}

std::vector<float> mapToDisplayBins(const float* power, int n, float sampleRate, float nyquist,
                                    WaterfallFreqScale scale, int displayBins)
{
    std::vector<float> out(size_t(std::max(displayBins, 0)), kNoEnergyDb);
    const int half = n / 2;
    const float binHz = sampleRate / float(n);
    const float top = std::log2(std::min(nyquist, 20000.0f));
    for (int j = 0; j < displayBins; ++j) {
        const float t = displayBins > 1 ? float(j) / float(displayBins - 1) : 0.0f;
        const float f = scale == WaterfallFreqScale::log ? std::exp2(t * (top - kLog2MinFreq) + kLog2MinFreq)
                                                         : nyquist * t;
        const float b = f / binHz;
        const int i = int(b);
        if (!(b >= 0) || i >= half) continue;
        const int i2 = std::min(half - 1, i + 1);
        const float a = b - float(i);
        const float q = (1.0f - a) * power[i] + a * power[i2];
        out[size_t(j)] = q > 1e-10f ? 10.0f * std::log10(q) : kNoEnergyDb;
    }
    return out;
}

std::vector<SpectrogramRow> computeSpectrogram(const std::vector<float>& samples, int sampleRate, int n, int hop,
                                               WaterfallFreqScale scale, int maxRows, int displayBins,
                                               const std::atomic<bool>* cancelled)
{
    std::vector<SpectrogramRow> rows;
    PackedRealFFT fft(n);
    if (!fft.valid() || hop < 1 || maxRows < 1) return rows;
    const std::vector<float> window = PackedRealFFT::hannWindow(n);
    const long long count = (long long)samples.size();
    const long long totalFrames = std::max<long long>(1, (count - n) / hop + 1);
    const long long step = std::max<long long>(1, totalFrames / maxRows);
    std::vector<float> scratch(static_cast<size_t>(n)), power(static_cast<size_t>(n / 2));
    for (long long k = 1;; ++k) {
        const long long offset = (k - 1) * hop;
        if (offset + n > count || (long long)rows.size() >= maxRows) break;
        if (k % step != 0 && (long long)rows.size() != maxRows - 1) continue;
        if (cancelled && cancelled->load(std::memory_order_relaxed)) return {};
        powerSpectrum(fft, samples.data() + offset, window.data(), scratch.data(), power.data());
        rows.push_back({mapToDisplayBins(power.data(), n, float(sampleRate), float(sampleRate) / 2, scale, displayBins)});
    }
    return rows;
}

float normalizeDb(float v, float floor, float ceiling)
{
    if (!(ceiling - floor > 0)) return 0.0f;
    return (std::max(floor, std::min(v, ceiling)) - floor) / (ceiling - floor);
}

} // namespace zv::waterfall
