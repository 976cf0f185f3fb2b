#pragma once
// Shared by the factory tests: a loaded DSP host, rendering a program through the loaded code or
// the native table, and spectral measurements.
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"
#include "bridge/dsp/PFunctionRegistry.h"

namespace zv::test {

// A DSP host with its page mapped and the built factory code loaded.
inline std::unique_ptr<DSPHost> loadedHost() {
    auto host = std::make_unique<DSPHost>();
    if (!host->initJIT() || !host->loadFactoryBinary()) return nullptr;
    return host;
}

// Renders frames of a program already written into the host; returns the left channel.
inline std::vector<float> renderLeft(DSPHost& host, int64_t frames, int64_t chunk = 256) {
    std::vector<float> out;
    std::vector<float> buf(size_t(2 * chunk));
    for (int64_t done = 0; done < frames; done += chunk) {
        int64_t n = std::min(chunk, frames - done);
        std::fill(buf.begin(), buf.end(), 0.0f);
        host.processFactory(buf.data(), n, nullptr);
        for (int64_t i = 0; i < n; ++i) out.push_back(buf[size_t(2 * i)]);
    }
    return out;
}

// Writes the program and renders it from a clean register state and arena; with openGates every
// envelope stage's gate is opened first.
inline std::vector<float> renderProgram(DSPHost& host, const FactoryProgram& p, int64_t frames,
                                        bool native = false, bool openGates = false) {
    host.setUseNativeFactory(native);
    std::memset(host.fallbackDregState, 0, DSPHost::kDregBytes);
    if (!host.writeFactoryProgram(p)) return {};
    if (openGates)
        for (size_t k = 0; k < p.stages.size(); ++k)
            if (p.stages[k].pFunc == PFunction::envelope)
                host.writeExtParamFloat(int64_t(64 + 64 * k + 16), 1.0f);
    return renderLeft(host, frames);
}

enum class Window { hann, blackmanHarris };

// Magnitude spectrum (linear) of x[0..n) with a window, n/2+1 bins.
inline std::vector<double> spectrum(const std::vector<float>& x, size_t n, Window w) {
    std::vector<float> in(n);
    for (size_t i = 0; i < n; ++i) {
        double t = 2 * M_PI * double(i) / double(n);
        double win = w == Window::hann
                         ? 0.5 - 0.5 * std::cos(t)
                         : 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) -
                               0.01168 * std::cos(3 * t);
        in[i] = float(x[i] * win);
    }
    std::vector<fftwf_complex> out(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), in.data(), out.data(), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    std::vector<double> mag(n / 2 + 1);
    for (size_t k = 0; k < mag.size(); ++k) mag[k] = std::hypot(out[k][0], out[k][1]);
    return mag;
}

// Frequency of the strongest peak, refined by a parabola through the log magnitudes.
inline double peakFrequency(const std::vector<float>& x, size_t n, double sr = 48000) {
    auto mag = spectrum(x, n, Window::hann);
    size_t k = 1;
    for (size_t i = 2; i + 1 < mag.size(); ++i)
        if (mag[i] > mag[k]) k = i;
    double a = std::log(mag[k - 1] + 1e-30), b = std::log(mag[k] + 1e-30),
           c = std::log(mag[k + 1] + 1e-30);
    double d = 0.5 * (a - c) / (a - 2 * b + c);
    return (double(k) + d) * sr / double(n);
}

inline double cents(double f, double ref) { return 1200.0 * std::log2(f / ref); }

} // namespace zv::test
