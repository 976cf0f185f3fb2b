#include "views/meters/FrequencyColumns.h"

#include <algorithm>
#include <cmath>

#include "views/meters/DisplaySource.h"

namespace zv::spectrogram {

namespace {

constexpr float kLog2MinFreq = 4.321928f;

struct Anchor {
    float r, g, b;
};
constexpr Anchor kRamp[5] = {
    {0.05f, 0.05f, 0.20f}, {0.00f, 0.60f, 0.80f}, {0.18f, 0.80f, 0.44f}, {0.91f, 0.73f, 0.16f}, {0.91f, 0.30f, 0.24f}};

} // namespace

const std::vector<FFTSize>& allSizes()
{
    static const std::vector<FFTSize> all{FFTSize::s512, FFTSize::s1024, FFTSize::s2048};
    return all;
}

void logRows(const float* bins, int n, float sampleRate, float* rows)
{
    const int half = n / 2;
    const float top = std::log2(std::min(0.5f * sampleRate, 20000.0f));
    const float binHz = sampleRate / float(n);
    for (int r = 0; r < kRows; ++r) {
        const float f = std::exp2((top - kLog2MinFreq) * float(r) / float(kRows - 1) + kLog2MinFreq);
        const float b = binHz > 0 ? f / binHz : -1.0f;
        const int k = int(b);
        if (b < 0 || k >= half) {
            rows[r] = 0.0f;
            continue;
        }
        const int k2 = std::min(half - 1, k + 1);
        const float t = b - float(k);
        rows[r] = (1.0f - t) * bins[k] + t * bins[k2];
    }
}

QRgb colour(float db)
{
    const float t = std::clamp((db - kMinDb) / (kMaxDb - kMinDb), 0.0f, 1.0f);
    const int seg = t < 0.25f ? 0 : t < 0.5f ? 1 : t < 0.75f ? 2 : 3;
    const float u = (t - 0.25f * float(seg)) * 4.0f;
    const Anchor& a = kRamp[seg];
    const Anchor& b = kRamp[seg + 1];
    const auto ch = [u](float x, float y) { return int(std::lround(std::clamp(x + (y - x) * u, 0.0f, 1.0f) * 255.0f)); };
    return qRgb(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}

std::vector<std::vector<float>> fileColumns(const std::vector<float>& samples, int sampleRate, int n,
                                            const std::atomic<bool>& cancelled)
{
    std::vector<std::vector<float>> columns;
    PackedRealFFT fft(n);
    if (!fft.valid() || samples.size() < size_t(n)) return columns;
    const std::vector<float> window = PackedRealFFT::hannWindow(n);
    const size_t hop = size_t(n / 2), len = samples.size();
    const size_t frames = (len - size_t(n)) / hop + 1;
    const size_t step = std::max<size_t>(1, frames / kColumns);
    std::vector<float> frame(static_cast<size_t>(n)), power(static_cast<size_t>(n / 2));
    const float norm = float(n) * float(n);
    size_t i = 0;
    for (size_t o = 0; o + size_t(n) <= len; o += hop) {
        if (columns.size() >= size_t(kColumns)) break;
        ++i;
        if (i % step != 0 && columns.size() < size_t(kColumns - 1)) continue;
        if (cancelled.load(std::memory_order_relaxed)) return {};
        for (int k = 0; k < n; ++k) frame[size_t(k)] = samples[o + size_t(k)] * window[size_t(k)];
        fft.forward(frame.data());
        fft.power(power.data());
        for (float& p : power) p /= norm;
        std::vector<float> rows(kRows);
        logRows(power.data(), n, float(sampleRate), rows.data());
        columns.push_back(std::move(rows));
    }
    return columns;
}

Ring::Ring() : rows_(kRows, 0.0f), image_(kColumns, kRows, QImage::Format_RGB32)
{
    image_.fill(colour(kMinDb));
}

void Ring::setFFTSize(int n)
{
    if (n == fftSize_) return;
    fftSize_ = n;
    fft_ = std::make_unique<PackedRealFFT>(n);
    window_ = PackedRealFFT::hannWindow(n);
    frame_.assign(size_t(n), 0.0f);
    magnitudes_.assign(size_t(n / 2), 0.0f);
    std::fill(rows_.begin(), rows_.end(), 0.0f);
}

bool Ring::addColumn(const std::vector<float>& scope, float sampleRate)
{
    if (!fft_ || !displaysource::newestMonoFrame(scope, fftSize_, frame_.data(), false)) return false;
    for (size_t i = 0; i < frame_.size(); ++i) frame_[i] *= window_[i];
    fft_->forward(frame_.data());
    fft_->magnitudes(magnitudes_.data());
    const float scale = 1.0f / float(fftSize_);
    for (float& m : magnitudes_) m *= scale;
    logRows(magnitudes_.data(), fftSize_, sampleRate, rows_.data());
    for (int r = 0; r < kRows; ++r) {
        const float db = 20.0f * std::log10(std::max(rows_[size_t(r)], 1e-10f));
        reinterpret_cast<QRgb*>(image_.scanLine(kRows - 1 - r))[currentColumn_] = colour(db);
    }
    currentColumn_ = (currentColumn_ + 1) % kColumns;
    return true;
}

void Ring::clear()
{
    image_.fill(colour(kMinDb));
    currentColumn_ = 0;
}

} // namespace zv::spectrogram
