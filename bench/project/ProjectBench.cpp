// Save and load of a large project (200 tracks, 2,000 clips, 100,000 MIDI notes, 50 automation
// lanes) against nlohmann/json's plain parse and dump of the same text (the baseline, same run),
// and the size of the file. The ratios come from the paired run, where each iteration times the
// baseline and the project operations back to back; "atomic_write" is the file write and flush
// alone, the part of a save that a dump to memory does not pay.
// Run: build/bin/bench_project
#include "platform/AtomicFile.h"
#include "state/project/ProjectFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace zv::project;

namespace {

std::filesystem::path gDir;
ProjectFile gDoc;
std::string gText;

ProjectFile largeProject()
{
    ProjectFile doc = ProjectFile::empty(std::string("Large"), 48000);
    int lanes = 0;
    for (int t = 0; t < 200; ++t) {
        TrackData tr;
        tr.id = "track-" + std::to_string(t);
        tr.name = "Track " + std::to_string(t);
        tr.trackType = t % 2 ? "midi" : "audio";
        tr.volume = 0.5f + 0.001f * float(t);
        tr.pan = -0.25f;
        tr.output = "master";
        for (int c = 0; c < 10; ++c) {
            ClipData clip;
            clip.id = tr.id + "-clip-" + std::to_string(c);
            clip.file = "/home/user/Music/Session/take_" + std::to_string(t) + "_" + std::to_string(c) + ".wav";
            clip.startSample = uint64_t(c) * 480000;
            clip.endSample = clip.startSample + 400000;
            clip.gain = 0.8f;
            clip.fadeInSamples = 256;
            clip.fadeOutSamples = 512;
            clip.originalBpm = 120.0f;
            clip.bendPoints = {{0.0f, 1.0f}, {0.5f, 0.75f}, {1.0f, 1.0f}};
            tr.clips.push_back(std::move(clip));
        }
        EffectData fx;
        fx.id = tr.id + "-eq";
        fx.plugin = "eq";
        fx.params = AnyCodable::Map{{"low", -1.5}, {"mid", 0.25}, {"high", 2.0}, {"on", true}};
        tr.effects = {fx};
        if (lanes < 50) {
            AutomationLaneData lane;
            lane.param = "volume";
            for (int p = 0; p < 200; ++p)
                lane.points.push_back({uint64_t(p) * 24000, 0.5f + 0.002f * float(p), "linear", {}});
            tr.automation.push_back(std::move(lane));
            ++lanes;
        }
        std::map<std::string, double> params;
        for (int i = 0; i < 16; ++i) params["param_" + std::to_string(i)] = 0.1 * i;
        tr.instrumentId = "synth";
        tr.instrumentParams = params;
        std::vector<MIDIClip> clips;
        for (int c = 0; c < 5; ++c) {
            MIDIClip mc = MIDIClip::empty(16.0 * c, 16, c);
            for (int n = 0; n < 100; ++n)
                mc.notes.push_back({uint8_t(36 + n % 48), uint8_t(64 + n % 64), uint64_t(n) * 6000, 3000, {}});
            clips.push_back(std::move(mc));
        }
        tr.midiClips = std::move(clips);
        doc.tracks.push_back(std::move(tr));
    }
    return doc;
}

void baselineParse(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(gText));
}

void baselineDump(benchmark::State& state)
{
    const nlohmann::json tree = nlohmann::json::parse(gText);
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump(2));
}

void projectSave(benchmark::State& state)
{
    const std::string path = (gDir / "large.zelvar").string();
    for (auto _ : state)
        if (!gDoc.save(path)) state.SkipWithError("save failed");
}

void projectLoad(benchmark::State& state)
{
    const std::string path = (gDir / "large.zelvar").string();
    gDoc.save(path);
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFile::load(path));
}

void projectEncode(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(gDoc.toJSON());
}

void projectDecode(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ProjectFile::fromJSON(gText));
}

// Baseline and project operations timed back to back in every iteration, so load changes on a
// shared machine hit both sides alike; the ratios are medians over the iterations.
std::map<std::string, double> gPairedRatios;
std::map<std::string, std::vector<double>> gPairedMs;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void paired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    const std::string path = (gDir / "paired.zelvar").string();
    std::vector<double> all, saveDump, loadParse, memory;
    for (auto _ : state) {
        auto t = Clock::now();
        nlohmann::json tree = nlohmann::json::parse(gText);
        const double parse = since(t);
        t = Clock::now();
        std::string dumped = tree.dump(2);
        const double dump = since(t);
        benchmark::DoNotOptimize(dumped);
        t = Clock::now();
        if (!gDoc.save(path)) state.SkipWithError("save failed");
        const double save = since(t);
        t = Clock::now();
        std::optional<ProjectFile> loaded = ProjectFile::load(path);
        const double load = since(t);
        benchmark::DoNotOptimize(loaded);
        t = Clock::now();
        std::optional<std::string> encoded = gDoc.toJSON();
        const double encode = since(t);
        t = Clock::now();
        std::optional<ProjectFile> decoded = ProjectFile::fromJSON(gText);
        const double decode = since(t);
        benchmark::DoNotOptimize(decoded);
        for (auto [name, v] : {std::pair{"parse", parse}, {"dump", dump}, {"save", save}, {"load", load},
                               {"encode", encode}, {"decode", decode}})
            gPairedMs[name].push_back(v * 1000);
        t = Clock::now();
        zv::AtomicFile::write(path, gText);
        gPairedMs["atomic_write"].push_back(since(t) * 1000);
        all.push_back((save + load) / (parse + dump));
        saveDump.push_back(save / dump);
        loadParse.push_back(load / parse);
        memory.push_back((encode + decode) / (parse + dump));
        state.SetIterationTime(parse + dump + save + load + encode + decode);
    }
    gPairedRatios["save + load (files, flushed to disk)"] = median(all);
    gPairedRatios["encode + decode (in memory)"] = median(memory);
    gPairedRatios["save / dump"] = median(saveDump);
    gPairedRatios["load / parse"] = median(loadParse);
}

} // namespace

int main(int argc, char** argv)
{
    gDir = std::filesystem::temp_directory_path() / ("zv-bench-project-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    gDoc = largeProject();
    gText = *gDoc.toJSON();

    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("baseline/nlohmann_parse", baselineParse)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("baseline/nlohmann_dump", baselineDump)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("project/save", projectSave)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("project/load", projectLoad)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("project/encode", projectEncode)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("project/decode", projectDecode)->Unit(ms)->UseRealTime();

    benchmark::RegisterBenchmark("paired/all", paired)->Unit(ms)->UseManualTime()->Iterations(15);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nLarge project: %zu tracks, file of %zu bytes (%.1f MiB)\n", gDoc.tracks.size(),
                gText.size(), double(gText.size()) / (1 << 20));
    std::printf("Time as a ratio to nlohmann/json's parse + dump of the same text (target <= 1.5),\n"
                "median of back-to-back pairs:\n");
    for (const auto& [name, ratio] : gPairedRatios) std::printf("  %-38s %.2f\n", name.c_str(), ratio);
    std::printf("Median milliseconds of the pairs:");
    for (const auto& [name, v] : gPairedMs) std::printf(" %s %.0f", name.c_str(), median(v));
    std::printf("\n");
    std::filesystem::remove_all(gDir);
    benchmark::Shutdown();
    return 0;
}
