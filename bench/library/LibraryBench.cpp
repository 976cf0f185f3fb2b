// The audio library with 10,000 WAV files in 100 folders:
// - BM_ScanAgainstBareWalk: the scanner's walk (every file's rate, channels and length read from
//   its header through the decoder library) against a bare recursive directory walk of the same
//   tree; "ratio" is scan / walk.
// - BM_LoadCacheAgainstPlainParse: the scanner loading the library cache of those 10,000 items
//   (strict reading, entries rebuilt with their ids) against nlohmann/json's plain parse of the
//   same file; "ratio" is load / parse.
// Run: build/bin/bench_library
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "bridge/files/ForthDecodeEngine.h"
#include "platform/AtomicFile.h"
#include "state/AudioFileScanner.h"
#include "state/AudioLibraryWalk.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

void put16(std::string& s, uint16_t v) { s.append({char(v & 0xff), char(v >> 8)}); }
void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

// A mono 16-bit WAV of 4,800 silent frames.
std::string wavBytes()
{
    const uint32_t frames = 4800, rate = 48000, data = frames * 2;
    std::string s = "RIFF";
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, rate);
    put32(s, rate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data);
    s.append(data, '\0');
    return s;
}

const fs::path& tree()
{
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / "zv-library-bench" / "Samples";
        fs::remove_all(r.parent_path());
        const std::string bytes = wavBytes();
        for (int d = 0; d < kFolders; ++d) {
            const fs::path dir = r / ("Kit " + std::to_string(d));
            fs::create_directories(dir);
            for (int f = 0; f < kFilesPerFolder; ++f)
                std::ofstream(dir / ("hit_" + std::to_string(f) + ".wav"), std::ios::binary) << bytes;
        }
        return r;
    }();
    return root;
}

void BM_ScanAgainstBareWalk(benchmark::State& state)
{
    zv::ForthDecodeEngine decoder;
    if (!decoder.isAvailable()) {
        state.SkipWithError("the decoder library zv_decode is not built");
        return;
    }
    const std::string root = tree().string();
    double scan = 0, walk = 0;
    size_t items = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        size_t files = 0;
        for (const auto& e : fs::recursive_directory_iterator(root))
            files += e.is_regular_file();
        benchmark::DoNotOptimize(files);
        const auto t1 = std::chrono::steady_clock::now();
        const auto result = zv::AudioLibraryWalk::walk(root, &decoder);
        const auto t2 = std::chrono::steady_clock::now();
        items = result.items.size();
        if (items != size_t(kFolders * kFilesPerFolder) || result.items.front().durationSeconds != 0.1)
            state.SkipWithError("the scan did not read every file");
        walk += std::chrono::duration<double>(t1 - t0).count();
        scan += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = walk > 0 ? scan / walk : 0;
    state.counters["files"] = double(items);
    state.counters["us_per_file"] = 1e6 * scan / double(state.iterations()) / double(items ? items : 1);
}
BENCHMARK(BM_ScanAgainstBareWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadCacheAgainstPlainParse(benchmark::State& state)
{
    // The cache of a scanner that scanned the tree, in a data folder of the bench's own.
    const fs::path data = tree().parent_path() / "data";
    fs::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    zv::AudioFileScanner writer;
    writer.scanRoots = std::vector<std::string>{tree().string()};
    writer.userFiles = zv::AudioLibraryWalk::walk(tree().string(), nullptr).items;
    writer.saveCache();
    const std::string path = zv::AudioFileScanner::cachePath().toStdString();
    double load = 0, parse = 0;
    for (auto _ : state) {
        zv::AudioFileScanner reader;
        const auto t0 = std::chrono::steady_clock::now();
        const auto text = zv::AtomicFile::read(path, int64_t(1) << 30);
        auto j = nlohmann::json::parse(*text);
        benchmark::DoNotOptimize(j);
        const auto t1 = std::chrono::steady_clock::now();
        reader.loadCache();
        const auto t2 = std::chrono::steady_clock::now();
        if (reader.userFiles.get().size() != size_t(kFolders * kFilesPerFolder)) state.SkipWithError("the load failed");
        parse += std::chrono::duration<double>(t1 - t0).count();
        load += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = parse > 0 ? load / parse : 0;
    state.counters["file_bytes"] = double(fs::file_size(path));
}
BENCHMARK(BM_LoadCacheAgainstPlainParse)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::temp_directory_path() / "zv-library-bench");
    return 0;
}
