// Project save and load through the engine state (200 tracks, 2,000 clips, 100,000 MIDI notes,
// 50 automation lanes) against nlohmann/json's plain parse and dump of the same text, timed back
// to back in each iteration; "ratio" is (save + load) / (dump + parse). The file size is reported.
// Run: build/bin/bench_persistence
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace {

void fill(zv::EngineState& s)
{
    auto& e = *s.engine.get();
    for (int t = 0; t < 200; ++t) {
        e.addTrack(t % 2);
        for (int c = 0; c < 10; ++c)
            e.projectTracks.back().clips.push_back(
                {"/music/take " + std::to_string(t * 10 + c) + ".wav", uint64_t(c) * 96000, uint64_t(c + 1) * 96000});
    }
    for (int l = 0; l < 50; ++l)
        for (int p = 0; p < 64; ++p) e.addAutomationPoint(uint32_t(l * 4), l % 2 ? "gain" : "pan", uint64_t(p) * 4800, float(p % 10) / 10.0f);
    e.clearUndoHistory();
    std::map<std::string, std::vector<zv::MIDIClip>> midi;
    for (int t = 0; t < 100; ++t) {
        zv::MIDIClip clip;
        clip.id = "clip-" + std::to_string(t);
        clip.name = "MIDI " + std::to_string(t);
        clip.durationBeats = 64;
        for (int n = 0; n < 1000; ++n)
            clip.notes.push_back({uint8_t(36 + n % 48), uint8_t(64 + n % 60), uint64_t(n) * 1200, 600});
        midi[std::to_string(t)] = {clip};
    }
    s.timelineMidiClips = std::move(midi);
}

void BM_SaveLoadAgainstPlainJson(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zv-persistence-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "large.zelvar").string();
    zv::EngineState s;
    fill(s);
    s.saveProject(path);
    const std::string text = *s.getProjectJSON();
    double project = 0, baseline = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto j = nlohmann::json::parse(text);
        std::string dumped = j.dump(2);
        benchmark::DoNotOptimize(dumped);
        const auto t1 = std::chrono::steady_clock::now();
        const bool ok = s.saveProject(path) && s.loadProject(path);
        const auto t2 = std::chrono::steady_clock::now();
        if (!ok) state.SkipWithError("save or load failed");
        baseline += std::chrono::duration<double>(t1 - t0).count();
        project += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = baseline > 0 ? project / baseline : 0;
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveLoadAgainstPlainJson)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
