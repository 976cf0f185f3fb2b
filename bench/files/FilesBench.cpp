// Decode throughput of zv_decode against reading the same files with libsndfile's sf_readf_float
// directly (the baseline, same run), and bounce speed as a multiple of real time.
// Run: build/bin/bench_files   (writes 5-minute stereo fixtures to a temporary folder first)
#include "bridge/files/BounceWriter.h"
#include "zv_decode/zv_decode.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int64_t kFrames = int64_t(kRate) * 300;  // five minutes
std::filesystem::path gDir;
std::vector<float> gSignal;

const std::vector<float>& signal() {
    if (gSignal.empty()) {
        gSignal.resize(size_t(kFrames * 2));
        for (int64_t f = 0; f < kFrames; ++f) {
            const double t = double(f) / kRate;
            gSignal[size_t(2 * f)] = float(0.4 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 3100 * t));
            gSignal[size_t(2 * f + 1)] = float(0.4 * std::sin(2 * M_PI * 330 * t));
        }
    }
    return gSignal;
}

std::string fixture(const char* name, int format) {
    const std::string path = (gDir / name).string();
    if (std::filesystem::exists(path)) return path;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) std::abort();
    sf_writef_float(f, signal().data(), kFrames);
    sf_close(f);
    return path;
}

// A float WAV with the canonical 44-byte header (libsndfile adds chunks), for the fast path.
std::string canonicalFloatWav() {
    const std::string path = (gDir / "float44.wav").string();
    if (std::filesystem::exists(path)) return path;
    zv::LoadedAudioSnapshot s;
    std::shared_ptr<float[]> buf(new float[signal().size()]);
    std::copy(signal().begin(), signal().end(), buf.get());
    s.samples = buf;
    s.frames = uint64_t(kFrames);
    s.channels = 2;
    s.sampleRate = kRate;
    s.sampleCount = int64_t(signal().size());
    zv::BounceWriter::bounceToFile(s, path, 0, uint64_t(kFrames), 2, nullptr);
    return path;
}

std::vector<float>& target() {
    static std::vector<float> t(size_t(kFrames * 2 + 8192 * 2));
    return t;
}

void readWithSndfile(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        int64_t total = 0;
        for (;;) {
            const sf_count_t got = sf_readf_float(f, target().data() + total * 2, 8192);
            if (got <= 0) break;
            total += got;
        }
        sf_close(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void readWithZvDecode(benchmark::State& state, const std::string& path) {
    _zv_decode_init();
    for (auto _ : state) {
        _zv_decode_set_path(path.data(), int64_t(path.size()));
        _zv_decode_set_buf(target().data(), int64_t(target().size()));
        benchmark::DoNotOptimize(_zv_decode_run());
        _zv_decode_cleanup();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void bounce(benchmark::State& state, uint32_t format) {
    zv::LoadedAudioSnapshot s;
    std::shared_ptr<float[]> buf(new float[signal().size()]);
    std::copy(signal().begin(), signal().end(), buf.get());
    s.samples = buf;
    s.frames = uint64_t(kFrames);
    s.channels = 2;
    s.sampleRate = kRate;
    s.sampleCount = int64_t(signal().size());
    const std::string path = (gDir / "bounce.wav").string();
    for (auto _ : state) benchmark::DoNotOptimize(zv::BounceWriter::bounceToFile(s, path, 0, uint64_t(kFrames), format, nullptr));
    state.counters["x_realtime"] = benchmark::Counter(300.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps each run's time so the ratios can be printed against the baseline of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    gDir = std::filesystem::temp_directory_path() / ("zv-bench-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    const std::string wav16 = fixture("pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string flac = fixture("pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const std::string wavf = canonicalFloatWav();
    struct { const char* name; std::string path; } files[] = {{"wav_float", wavf}, {"wav_pcm16", wav16}, {"flac", flac}};
    // Both readers start from a warm page cache: one untimed read of each file first.
    for (const auto& f : files) {
        SF_INFO info{};
        SNDFILE* sf = sf_open(f.path.c_str(), SFM_READ, &info);
        while (sf && sf_readf_float(sf, target().data(), 8192) > 0) {}
        if (sf) sf_close(sf);
    }
    for (const auto& f : files) {
        benchmark::RegisterBenchmark((std::string("sndfile/") + f.name).c_str(), readWithSndfile, f.path)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("zv_decode/") + f.name).c_str(), readWithZvDecode, f.path)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("bounce/pcm16", bounce, 0u)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("bounce/float", bounce, 2u)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nDecode throughput of zv_decode as a ratio to sf_readf_float (target >= 0.9):\n");
    for (const auto& f : files) {
        const double base = reporter.seconds["sndfile/" + std::string(f.name)];
        const double ours = reporter.seconds["zv_decode/" + std::string(f.name)];
        if (base > 0 && ours > 0) std::printf("  %-10s %.2f\n", f.name, base / ours);
    }
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
