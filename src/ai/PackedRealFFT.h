#pragma once
// A forward real FFT of n points (n a power of two, 4 … 65536) that gives its result in the
// packed half-spectrum form the spectrum displays were scaled for: n/2 complex values, element 0
// holding the DC term as its real part and the Nyquist term as its imaginary part, element k
// (1 ≤ k < n/2) bin k, every value twice the plain DFT. The fixed dB ranges of the displays hold
// only with this scaling.
//
// Built on RealFFT: plans shared per size, each object its own buffers, so forward() allocates
// nothing and objects may run on different threads.
#include <vector>

#include "platform/RealFFT.h"

namespace zv {

class PackedRealFFT {
public:
    explicit PackedRealFFT(int n);

    // False when n is not a supported power of two or no plan could be made.
    bool valid() const { return supported_ && fft_.valid(); }
    int size() const { return n_; }

    // n samples in; n/2 packed values (factor 2) out in re() and im().
    void forward(const float* in);
    const float* re() const { return re_.data(); }
    const float* im() const { return im_.data(); }
    // Of the last forward(), k < n/2: power re² + im² and magnitude √power (element 0 taken
    // over its two packed parts like any other).
    void power(float* out) const;
    void magnitudes(float* out) const;

    // The normalised Hann window: w[i] = 0.8165 · (1 − cos(2πi/n)), i = 0 … n−1.
    static std::vector<float> hannWindow(int n);
    static bool isSupportedSize(int n);

private:
    int n_;
    bool supported_;
    RealFFT fft_;
    std::vector<float> re_, im_;
};

} // namespace zv
