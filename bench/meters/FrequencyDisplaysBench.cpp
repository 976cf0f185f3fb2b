// The spectrum displays' work per 60 Hz display frame, each reported as frame_fraction (its
// share of the 16.7 ms frame), and the display FFT against a bare FFTW call of the same size
// measured in the same run:
// - the spectrogram: one live column (mono mix, window, 1024-point FFT, 256 log rows, colour
//   column) and the draw of the 512-column ring into a 520 × 300 panel;
// - the waterfall at 4096 points: one live row (FFT, 512 display bins) and the colouring of
//   256 × 512 cells.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

#include "ai/PackedRealFFT.h"
#include "views/meters/DisplaySource.h"
#include "views/meters/FrequencyColumns.h"
#include "views/meters/WaterfallAnalysis.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

benchmark::Counter frameFraction(const benchmark::State& state)
{
    return benchmark::Counter(double(state.iterations()) * kFrameSeconds,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<float> tone(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = 0.4f * float(std::sin(0.07 * double(i)) + 0.2 * std::sin(0.9 * double(i)));
    return v;
}

void BM_BareFFTW(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n / 2 + 1));
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    const auto x = tone(size_t(n));
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), in);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}
BENCHMARK(BM_BareFFTW)->Arg(1024)->Arg(4096);

void BM_PackedFFT(benchmark::State& state)
{
    const int n = int(state.range(0));
    zv::PackedRealFFT fft(n);
    const auto x = tone(size_t(n));
    for (auto _ : state) {
        fft.forward(x.data());
        benchmark::DoNotOptimize(fft.re());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackedFFT)->Arg(1024)->Arg(4096);

void BM_SpectrogramColumnAndDraw(benchmark::State& state)
{
    zv::spectrogram::Ring ring;
    ring.setFFTSize(1024);
    const auto scope = tone(4096);
    QImage panel(520, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ring.addColumn(scope, 48000);
        QPainter p(&panel);
        const int cur = ring.currentColumn(), older = zv::spectrogram::kColumns - cur;
        const qreal colW = 520.0 / zv::spectrogram::kColumns;
        p.drawImage(QRectF(0, 0, colW * older, 300), ring.image(), QRectF(cur, 0, older, 256));
        p.drawImage(QRectF(colW * older, 0, colW * cur, 300), ring.image(), QRectF(0, 0, cur, 256));
    }
    state.counters["frame_fraction"] = frameFraction(state);
}
BENCHMARK(BM_SpectrogramColumnAndDraw);

void BM_Waterfall4096RowAndCells(benchmark::State& state)
{
    constexpr int n = 4096;
    zv::PackedRealFFT fft(n);
    const auto window = zv::PackedRealFFT::hannWindow(n);
    std::vector<float> frame(n), scratch(n), power(n / 2);
    const auto scope = tone(2 * n);
    std::vector<zv::SpectrogramRow> rows(zv::waterfall::kMaxRows,
                                         zv::SpectrogramRow{std::vector<float>(zv::waterfall::kDisplayBins, -60.0f)});
    QImage cells(zv::waterfall::kDisplayBins, zv::waterfall::kMaxRows, QImage::Format_RGB32);
    size_t next = 0;
    for (auto _ : state) {
        zv::displaysource::newestMonoFrame(scope, n, frame.data(), true);
        zv::waterfall::powerSpectrum(fft, frame.data(), window.data(), scratch.data(), power.data());
        rows[next] = {zv::waterfall::mapToDisplayBins(power.data(), n, 48000, 24000, zv::WaterfallFreqScale::log,
                                                      zv::waterfall::kDisplayBins)};
        next = (next + 1) % rows.size();
        for (size_t r = 0; r < rows.size(); ++r) {
            auto* line = reinterpret_cast<QRgb*>(cells.scanLine(int(r)));
            for (int i = 0; i < zv::waterfall::kDisplayBins; ++i) {
                const zv::Rgb8 c = zv::waterfall::color(zv::WaterfallColorMap::magma,
                                                        zv::waterfall::normalizeDb(rows[r].magnitudes[size_t(i)], -90, 0));
                line[i] = qRgb(c.r, c.g, c.b);
            }
        }
        benchmark::DoNotOptimize(cells.bits());
    }
    state.counters["frame_fraction"] = frameFraction(state);
}
BENCHMARK(BM_Waterfall4096RowAndCells);

} // namespace

BENCHMARK_MAIN();
