#pragma once
// Magnitude spectra for the editor's spectrum and spectrogram pictures: a Hann-windowed real
// FFT of a fixed size in single precision, its plan made once when the analyser is made, its
// buffers reused for every frame. Magnitudes are grouped into logarithmically spaced bands
// from 30 Hz to half the sample rate and given as levels 0…1 over a 72 dB range.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/RealFFT.h"

namespace zv {

class BandAnalyzer {
public:
    explicit BandAnalyzer(int size = 1024);

    int size() const { return size_; }
    // `bands` levels of the frame read by `sample(i)` for i in 0…size−1 (values outside the
    // signal read as 0), the lowest band first.
    template <class Reader>
    void bands(Reader&& sample, double sampleRate, std::span<float> out)
    {
        float* in = fft_.input();
        for (int i = 0; i < size_; ++i) in[i] = sample(i) * window_[static_cast<std::size_t>(i)];
        run(sampleRate, out);
    }

private:
    void run(double sampleRate, std::span<float> out);

    int size_;
    RealFFT fft_;
    std::vector<float> window_;
};

} // namespace zv
