#pragma once
// The numbers behind the scrolling spectrogram: the live column (the newest scope frames mixed
// to mono, windowed, transformed, resampled onto 256 logarithmic rows from 20 Hz), the file's
// columns, and the colour ramp both pictures share. Pure, apart from the ring's image.
#include <QImage>

#include <atomic>
#include <memory>
#include <vector>

#include "ai/PackedRealFFT.h"

namespace zv {

enum class FFTSize { s512 = 512, s1024 = 1024, s2048 = 2048 };

namespace spectrogram {

constexpr int kRows = 256, kColumns = 512;
constexpr float kMinFreq = 20.0f, kMinDb = -90.0f, kMaxDb = 0.0f;

const std::vector<FFTSize>& allSizes();

// Values per FFT bin (n/2 of them) onto 256 rows, row 0 = 20 Hz, the top row at
// min(rate / 2, 20 kHz); linear interpolation between neighbouring bins, 0 outside them.
void logRows(const float* bins, int n, float sampleRate, float* rows);
// The colour of a level (dB) on the fixed −90 … 0 dB ramp, as 0xffRRGGBB.
QRgb colour(float db);

// The file's columns: power values (linear) of up to 512 frames of n points at a hop of n/2,
// every S-th frame of a long file; empty when the file is shorter than n or the transform
// cannot be made. Stops early (empty) when cancelled.
std::vector<std::vector<float>> fileColumns(const std::vector<float>& samples, int sampleRate, int n,
                                            const std::atomic<bool>& cancelled);

// The live picture: a ring of 512 columns of 256 rows. The transform, window and buffers are
// made once per FFT size; a column costs no allocation.
class Ring {
public:
    Ring();
    void setFFTSize(int n); // rebuilds the transform when n differs; keeps the picture
    int fftSize() const { return fftSize_; }
    // One column from the scope block; false (the ring stays) when the block is too short.
    bool addColumn(const std::vector<float>& scope, float sampleRate);
    int currentColumn() const { return currentColumn_; }
    const std::vector<float>& lastColumn() const { return rows_; } // linear magnitudes
    const QImage& image() const { return image_; }                 // 512 × 256, row 0 at the bottom
    void clear();

private:
    int fftSize_ = 0;
    std::unique_ptr<PackedRealFFT> fft_;
    std::vector<float> window_, frame_, magnitudes_, rows_;
    QImage image_;
    int currentColumn_ = 0;
};

} // namespace spectrogram
} // namespace zv
