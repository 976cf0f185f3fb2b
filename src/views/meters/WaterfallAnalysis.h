#pragma once
// The numbers behind the waterfall spectrum: one frame's power spectrum (normalised Hann window,
// packed real FFT, power over n²), its mapping onto 512 display bins in dB on a linear or
// logarithmic axis, the file's rows and the live frame. Pure and thread-safe.
#include <atomic>
#include <vector>

#include "views/meters/WaterfallSettings.h"

namespace zv {

class PackedRealFFT;

struct SpectrogramRow {
    std::vector<float> magnitudes; // dB per display bin, lowest frequency first; −120: nothing
    bool operator==(const SpectrogramRow&) const = default;
};

namespace waterfall {

constexpr int kMaxRows = 256, kDisplayBins = 512;
constexpr float kNoEnergyDb = -120.0f;

// The n/2 power values of one windowed frame of n samples, divided by n².
void powerSpectrum(PackedRealFFT& fft, const float* frame, const float* window, float* scratch, float* power);
std::vector<float> mapToDisplayBins(const float* power, int n, float sampleRate, float nyquist,
                                    WaterfallFreqScale scale, int displayBins);
// The frequency a display bin stands for (Hz).
float displayBinFrequency(int j, int displayBins, float sampleRate, WaterfallFreqScale scale);
// Up to maxRows rows of frames of n samples at `hop`, every step-th frame of a long input.
std::vector<SpectrogramRow> computeSpectrogram(const std::vector<float>& samples, int sampleRate, int n, int hop,
                                               WaterfallFreqScale scale, int maxRows, int displayBins,
                                               const std::atomic<bool>* cancelled = nullptr);
// Position of a dB value inside floor … ceiling, 0 … 1; 0 when the range is empty.
float normalizeDb(float v, float floor, float ceiling);

} // namespace waterfall
} // namespace zv
