#pragma once
// A real FFT of n points (1 … 65536) in single precision, the one FFTW binding of the
// application. forward() turns the n samples of input() into bins 0 … n/2 of the plain DFT
// (Re = Σ x·cos, Im = −Σ x·sin), interleaved in bins(); inverse() turns bins() back into n
// samples in input(), unscaled (n times the signal), and overwrites bins().
//
// Plans are made once per size for the whole process and shared (plan making is serialised and
// happens in the constructor, never on the audio thread); each object owns its aligned buffers,
// so forward() and inverse() allocate nothing and objects may run on different threads.
namespace zv {

class RealFFT {
public:
    static constexpr int kMaxSize = 65536;

    explicit RealFFT(int n);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    // False for a size outside 1 … kMaxSize or when no plan could be made; forward() and
    // inverse() then do nothing.
    bool valid() const { return forward_ != nullptr && inverse_ != nullptr; }
    int size() const { return n_; }
    int binCount() const { return n_ / 2 + 1; }

    float* input() { return in_; }
    const float* input() const { return in_; }
    // binCount() pairs (re, im).
    float* bins() { return bins_; }
    const float* bins() const { return bins_; }

    void forward();
    void inverse();

private:
    int n_ = 0;
    void* forward_ = nullptr; // fftwf_plan, shared per size
    void* inverse_ = nullptr;
    float* in_ = nullptr;   // fftwf-aligned, n
    float* bins_ = nullptr; // fftwf-aligned, n/2 + 1 complex values
};

} // namespace zv
