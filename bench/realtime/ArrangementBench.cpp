// Arrangement playback with 64 stereo tracks, one clip each, half of the files at 44.1 kHz (16-bit)
// and half at 48 kHz (float), written once per run into a temporary folder:
// - the render callback's cost per 256-frame buffer with every ring filled, as a fraction of the
//   5.33 ms budget and as a multiple of a plain copy of the buffer measured in the same run; also
//   with 32 of the tracks running a channel each (equaliser, tape, limiter, two inserts);
// - the stream reader's fill rate after a seek, as a multiple of what playback consumes;
// - a minute of playback rendered at a multiple of real time with a seek every five seconds and no
//   help from serve(): the streams that ran dry;
// - an offline bounce of the whole arrangement, as a multiple of real time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostAudioCallback.h"
#include "bridge/TrackChains.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "bridge/files/WavWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kFrames = 256;
constexpr double kRate = 48000.0;
constexpr double kBudgetNs = 1e9 * kFrames / kRate;
constexpr size_t kTracks = 64;
constexpr uint64_t kClipSeconds = 32;
constexpr uint64_t kClipFrames = kClipSeconds * 48000;
// Seeks land where five seconds of playback and the read-ahead still fall inside every clip.
constexpr uint64_t kLastSeek = 24 * 48000;
double g_memcpyNs = 0.0;

double nsSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

double timeMemcpy()
{
    std::vector<float> src(2 * kFrames, 0.5f), dst(2 * kFrames);
    constexpr int kIters = 200000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kIters; ++i) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return nsSince(t0) / kIters;
}

void reportBuffer(benchmark::State& st, double perBufferNs)
{
    st.counters["ns_per_buffer"] = perBufferNs;
    st.counters["budget_fraction"] = perBufferNs / kBudgetNs;
    st.counters["x_memcpy"] = g_memcpyNs > 0 ? perBufferNs / g_memcpyNs : 0.0;
}

// The clip files: even tracks 48 kHz float (as the recorder writes), odd tracks 44.1 kHz 16-bit
// (as imported material mostly is), so half of the streams run the rate converter.
class ClipFiles {
public:
    ClipFiles()
    {
        dir_.setAutoRemove(true);
        for (size_t i = 0; i < kTracks; ++i) {
            const bool native = i % 2 == 0;
            const std::string path =
                dir_.filePath(QString("clip-%1.wav").arg(i, 2, 10, QChar('0'))).toStdString();
            if (!write(path, native ? 48000u : 44100u, native, uint32_t(i + 1))) return;
            paths_.push_back(path);
        }
    }
    bool ok() const { return dir_.isValid() && paths_.size() == kTracks; }
    const std::vector<std::string>& paths() const { return paths_; }
    std::string scratch(const char* name) const { return dir_.filePath(name).toStdString(); }

    // Drops the files' pages from the page cache, so the next reads come from the disk.
    void evict()
    {
        for (const std::string& p : paths_) {
            const int fd = ::open(p.c_str(), O_RDONLY);
            if (fd < 0) continue;
            // Dirty pages stay cached: write them out once.
            if (!synced_) (void)::fdatasync(fd);
            (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
        synced_ = true;
    }

private:
    static bool write(const std::string& path, uint32_t rate, bool asFloat, uint32_t seed)
    {
        zv::files::WavFormat f;
        f.channels = 2;
        f.sampleRate = rate;
        f.formatTag = asFloat ? 3 : 1;
        f.bitsPerSample = asFloat ? 32 : 16;
        const uint64_t frames = kClipSeconds * rate;
        const auto header = zv::files::canonicalWavHeader(f, frames * 2 * (f.bitsPerSample / 8));
        if (!header) return false;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        bool ok = ::write(fd, header->data(), header->size()) == ssize_t(header->size());
        // Quiet noise under a tone of the track's own pitch.
        uint32_t x = seed * 2654435761u | 1u;
        const double step = 2.0 * M_PI * (110.0 * seed) / rate;
        constexpr uint64_t kChunk = 65536;
        std::vector<float> fl(asFloat ? 2 * kChunk : 0);
        std::vector<int16_t> in(asFloat ? 0 : 2 * kChunk);
        for (uint64_t at = 0; ok && at < frames; at += kChunk) {
            const uint64_t n = std::min(kChunk, frames - at);
            for (uint64_t k = 0; k < n; ++k) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                const float noise = float(int32_t(x)) * (0.02f / 2147483648.0f);
                const float tone = 0.1f * float(std::sin(step * double(at + k)));
                for (int c = 0; c < 2; ++c) {
                    const float v = tone + (c == 0 ? noise : -noise);
                    if (asFloat) fl[2 * k + c] = v;
                    else in[2 * k + c] = int16_t(std::lrint(v * 32767.0f));
                }
            }
            const size_t bytes = asFloat ? 2 * n * sizeof(float) : 2 * n * sizeof(int16_t);
            const void* data = asFloat ? static_cast<const void*>(fl.data()) : static_cast<const void*>(in.data());
            ok = ::write(fd, data, bytes) == ssize_t(bytes);
        }
        return ::close(fd) == 0 && ok;
    }

    QTemporaryDir dir_;
    std::vector<std::string> paths_;
    bool synced_ = false;
};

// Written on first use (a filtered run that needs none writes none), removed at exit.
std::unique_ptr<ClipFiles> g_files;
ClipFiles* clipFiles()
{
    if (!g_files) g_files = std::make_unique<ClipFiles>();
    return g_files->ok() ? g_files.get() : nullptr;
}

// A headless engine with one track per file, each playing its whole file from the timeline's
// start, spread across the stereo field; published by publish().
struct Rig {
    zv::ZelvarEngine engine{48000, 256};
    bool ok = false;

    // Which files the tracks play: half at each rate, or each track the file of its pair at one
    // rate (still through a stream of its own).
    enum class Rates { mixed, only48k, only44k };
    explicit Rig(const ClipFiles& files, Rates rates = Rates::mixed)
    {
        ok = engine.startHeadless();
        if (!ok) return;
        engine.setMasterGain(1.0f);
        for (size_t i = 0; i < files.paths().size(); ++i) {
            zv::ZelvarEngine::ProjectTrack t;
            t.name = "Track " + std::to_string(i + 1);
            t.id = "trk-" + std::to_string(i + 1);
            t.volume = 0.125f;
            t.pan = -0.8f + 1.6f * float(i) / float(kTracks - 1);
            const size_t file = rates == Rates::mixed ? i : rates == Rates::only48k ? i & ~size_t(1) : i | 1;
            t.clips.push_back({files.paths()[file], 0, kClipFrames, 0});
            engine.projectTracks.push_back(std::move(t));
        }
    }
    ~Rig() { engine.stop(); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    zv::ArrangementPlayback& playback() { return *engine.arrangement; }
    // What the main thread does after an edit: the reader starts on the clips from here.
    void publish()
    {
        engine.publishArrangement();
        engine.applyProjectTrackMix();
    }

    // Frames the reader has written into all rings so far. Only while the reader has nothing
    // left to write (after a serve), so it reads no counter being written.
    uint64_t produced()
    {
        uint64_t n = 0;
        for (const auto& s : playback().latest()->streams)
            if (const zv::StreamRing* r = s->ring.load()) n += r->producedFrames();
        return n;
    }
};

// The clip files and a rig playing them, or none (and the benchmark marked skipped).
std::unique_ptr<Rig> makeRig(benchmark::State& st, ClipFiles*& files, Rig::Rates rates = Rig::Rates::mixed)
{
    files = clipFiles();
    if (files == nullptr) {
        st.SkipWithError("could not write the clip files");
        return nullptr;
    }
    auto rig = std::make_unique<Rig>(*files, rates);
    if (!rig->ok) {
        st.SkipWithError("graph walker library not found");
        return nullptr;
    }
    return rig;
}

// A place on the timeline away from the last one, so nothing read for that one is of use.
uint64_t freshPlace(std::mt19937& rng, uint64_t last)
{
    std::uniform_int_distribution<uint64_t> d(0, kLastSeek);
    for (;;) {
        const uint64_t t = d(rng);
        if (std::max(t, last) - std::min(t, last) > 3 * 48000) return t;
    }
}

void BM_Memcpy(benchmark::State& st)
{
    std::vector<float> src(2 * kFrames, 0.5f), dst(2 * kFrames);
    int64_t n = 0;
    const auto t0 = Clock::now();
    for (auto _ : st) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        ++n;
    }
    reportBuffer(st, nsSince(t0) / double(n));
}

// The first `count` tracks each run a channel: equaliser, tape, limiter, a compressor and a delay.
void chainTracks(size_t count)
{
    zv::TrackChains& chains = zv::TrackChains::shared();
    chains.clearAll();
    zv::ChannelDsp d;
    d.eq = true;
    d.eqCoeffs = {{{1.02f, -1.9f, 0.89f, -1.9f, 0.91f}, {1.01f, -1.7f, 0.8f, -1.7f, 0.81f}, {0.9f, -0.5f, 0.1f, -0.4f, 0.05f}}};
    d.tape = true;
    d.tapeParams = {6.0f, 1.0f, 0.5f, 0.2f, 0.1f, 0.5f};
    d.limiter = true;
    d.limiterParams = {0.9f, 100.0f};
    const std::vector<float> comp{0.3f, 0.25f, 0.01f, 0.1f, 1.0f}, delay{4800.0f, 0.3f, 0.3f};
    for (size_t i = 0; i < count; ++i) {
        chains.setDsp(int(i), d);
        chains.setInsert(int(i), 0, zv::fx::processorFor("EFX-COMPRESSOR"), comp, false);
        chains.setInsert(int(i), 1, zv::fx::processorFor("EFX-DELAY"), delay, false);
    }
}

// One 256-frame buffer of the render callback with all 64 clips playing from full rings. The
// reader is served between batches of buffers, outside the time counted; with `readerAlongside`
// false it is also held still while the callback runs, so only the callback's own work counts.
// `chained` tracks run a channel of their own (see chainTracks).
void BM_ArrangementCallback(benchmark::State& st, bool readerAlongside, size_t chained)
{
    ClipFiles* files = nullptr;
    const std::unique_ptr<Rig> made = makeRig(st, files);
    if (!made) return;
    Rig& rig = *made;
    rig.publish();
    chainTracks(chained);
    rig.engine.seek(0);
    rig.engine.play();
    if (!rig.playback().serve()) {
        st.SkipWithError("the reader did not answer");
        return;
    }
    // A third of a second between serves: well inside the two seconds each ring holds.
    constexpr int64_t kServeEvery = 64;
    const uint64_t underrunsBefore = rig.playback().underruns();
    std::vector<float> out(2 * kFrames);
    double ns = 0.0;
    int64_t n = 0;
    bool served = true;
    if (!readerAlongside) rig.playback().setReaderStalled(true);
    auto t0 = Clock::now();
    for (auto _ : st) {
        hostAudioCallback(nullptr, out.data(), kFrames, 0);
        benchmark::DoNotOptimize(out.data());
        if (++n % kServeEvery == 0) {
            ns += nsSince(t0);
            st.PauseTiming();
            if (!readerAlongside) rig.playback().setReaderStalled(false);
            // Near the clips' end: back to the start (one buffer in thousands then fades in).
            if (rig.engine.position() > kClipFrames - 2 * 48000) rig.engine.seek(0);
            served = rig.playback().serve() && served;
            if (!readerAlongside) rig.playback().setReaderStalled(true);
            st.ResumeTiming();
            t0 = Clock::now();
        }
    }
    ns += nsSince(t0);
    rig.playback().setReaderStalled(false);
    if (!served) st.SkipWithError("the reader did not answer");
    reportBuffer(st, n > 0 ? ns / double(n) : 0.0);
    // Anything but 0 means some buffers played silence and the figure above is too low.
    st.counters["underruns"] = double(rig.playback().underruns() - underrunsBefore);
    chainTracks(0);
}

// The reader filling the two seconds ahead of the playhead for all 64 streams after a seek with
// the transport standing, as a multiple of what playback consumes (64 streams at 48 kHz), and how
// long until every stream has its first frames (the last one starts playing then). From the page
// cache, or with the files evicted from it before every seek (the disk's own speed); and from the
// page cache with files at one rate only, to show what the rate conversion costs.
void BM_ReaderFill(benchmark::State& st, bool fromDisk, Rig::Rates rates)
{
    ClipFiles* files = nullptr;
    const std::unique_ptr<Rig> made = makeRig(st, files, rates);
    if (!made) return;
    Rig& rig = *made;
    if (fromDisk) files->evict();
    // The first fill also opens every file and takes every ring.
    const auto first = Clock::now();
    rig.publish();
    const bool firstServed = rig.playback().serve();
    const double firstNs = nsSince(first);
    const auto& streams = rig.playback().latest()->streams;
    std::vector<uint64_t> chunks(streams.size());
    std::mt19937 rng(7);
    uint64_t place = 0;
    uint64_t frames = 0;
    double ns = 0.0, startedNs = 0.0, worstStartedNs = 0.0;
    int64_t fills = 0;
    bool served = firstServed;
    for (auto _ : st) {
        st.PauseTiming();
        place = freshPlace(rng, place);
        if (fromDisk) files->evict();
        const uint64_t before = rig.produced();
        for (size_t i = 0; i < streams.size(); ++i) {
            const zv::StreamRing* r = streams[i]->ring.load();
            chunks[i] = r != nullptr ? r->chunkWrite.load() : 0;
        }
        st.ResumeTiming();
        const auto t0 = Clock::now();
        rig.engine.seek(place);
        // Every ring has taken a run for the new place.
        for (size_t i = 0; i < streams.size(); ++i) {
            const zv::StreamRing* r = streams[i]->ring.load();
            while (r != nullptr && r->chunkWrite.load() == chunks[i] && nsSince(t0) < 10e9)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        const double started = nsSince(t0);
        served = rig.playback().serve() && served;
        ns += nsSince(t0);
        st.PauseTiming();
        startedNs += started;
        worstStartedNs = std::max(worstStartedNs, started);
        frames += rig.produced() - before;
        ++fills;
        st.ResumeTiming();
    }
    if (!served) st.SkipWithError("the reader did not answer");
    const double consumed = double(kTracks) * kRate; // frames playback takes per second
    st.counters["fill_x_realtime"] = ns > 0 ? double(frames) / (ns / 1e9) / consumed : 0.0;
    st.counters["fill_ms"] = fills > 0 ? ns / double(fills) / 1e6 : 0.0;
    st.counters["all_started_ms"] = fills > 0 ? startedNs / double(fills) / 1e6 : 0.0;
    st.counters["worst_all_started_ms"] = worstStartedNs / 1e6;
    st.counters["frames_per_fill"] = fills > 0 ? double(frames) / double(fills) : 0.0;
    st.counters["first_fill_ms"] = firstNs / 1e6;
}

// A minute of playback rendered in 256-frame buffers at `speed` times real time (the callback
// runs, then the thread sleeps until the next buffer is due), with a seek to a fresh place every
// five seconds of audio, from this thread as the main thread does; the reader is left to itself.
// Its underruns (goal: none) say whether it keeps up `speed` times over; those in the second of
// audio after a seek are counted apart from the rest. The callback's worst buffer is given in
// wall time and in the thread's own CPU time (the difference is time the thread was not running).
void BM_SeekingPlayback(benchmark::State& st)
{
    const double speed = double(st.range(0));
    ClipFiles* files = nullptr;
    const std::unique_ptr<Rig> made = makeRig(st, files);
    if (!made) return;
    Rig& rig = *made;
    constexpr uint64_t kTotal = 60 * 48000;
    constexpr uint64_t kSeekEvery = 5 * 48000;
    constexpr uint64_t kAfterSeek = 48000;
    rig.publish();
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(kFrames) / kRate / speed));
    auto threadNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    };
    std::vector<float> out(2 * kFrames);
    for (auto _ : st) {
        std::mt19937 rng(11);
        uint64_t place = freshPlace(rng, kLastSeek);
        rig.engine.seek(place);
        if (!rig.playback().serve()) {
            st.SkipWithError("the reader did not answer");
            return;
        }
        rig.engine.play();
        uint64_t underruns = rig.playback().underruns();
        uint64_t afterSeek = 0, steady = 0;
        double worstNs = 0.0, worstCpuNs = 0.0, totalNs = 0.0;
        int64_t seeks = 0, buffers = 0;
        const auto start = Clock::now();
        auto due = start;
        for (uint64_t done = 0, sinceSeek = 0; done < kTotal; done += kFrames, sinceSeek += kFrames) {
            if (sinceSeek >= kSeekEvery) {
                place = freshPlace(rng, place);
                rig.engine.seek(place);
                sinceSeek = 0;
                ++seeks;
            }
            const double c0 = threadNs();
            const auto t0 = Clock::now();
            hostAudioCallback(nullptr, out.data(), kFrames, 0);
            benchmark::DoNotOptimize(out.data());
            const double ns = nsSince(t0);
            worstCpuNs = std::max(worstCpuNs, threadNs() - c0);
            worstNs = std::max(worstNs, ns);
            totalNs += ns;
            ++buffers;
            const uint64_t u = rig.playback().underruns();
            (sinceSeek < kAfterSeek ? afterSeek : steady) += u - underruns;
            underruns = u;
            due += period;
            std::this_thread::sleep_until(due);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        rig.engine.pause();
        st.counters["underruns"] = double(afterSeek + steady);
        st.counters["underruns_after_seek"] = double(afterSeek);
        st.counters["underruns_steady"] = double(steady);
        st.counters["speed_x_realtime"] = double(kTotal) / kRate / wall;
        st.counters["seeks"] = double(seeks);
        st.counters["budget_fraction"] = totalNs / double(buffers) / kBudgetNs;
        st.counters["worst_budget_fraction"] = worstNs / kBudgetNs;
        st.counters["worst_cpu_budget_fraction"] = worstCpuNs / kBudgetNs;
    }
}

// The whole arrangement bounced to a float WAV through the engine's offline render (worker
// thread, 1024-frame blocks, the reader served before each), timed until its completion reaches
// the main thread; as a multiple of real time.
void BM_OfflineBounce(benchmark::State& st)
{
    ClipFiles* files = nullptr;
    const std::unique_ptr<Rig> made = makeRig(st, files);
    if (!made) return;
    Rig& rig = *made;
    // The arrangement is live before the bounce, as it is in the application.
    rig.publish();
    if (!rig.playback().serve()) {
        st.SkipWithError("the reader did not answer");
        return;
    }
    const std::string target = files->scratch("bounce.wav");
    double wall = 0.0;
    int64_t bounces = 0;
    for (auto _ : st) {
        zv::ZelvarEngine::RenderJob job;
        job.path = target;
        job.start = 0;
        job.end = kClipFrames;
        job.format = 2;
        std::string error = "did not finish";
        QEventLoop loop;
        const auto t0 = Clock::now();
        const bool started = rig.engine.startOfflineRender({job}, [&](std::string e) {
            error = std::move(e);
            loop.quit();
        });
        if (!started) {
            st.SkipWithError("the offline render did not start");
            return;
        }
        QTimer::singleShot(std::chrono::minutes(5), &loop, &QEventLoop::quit);
        loop.exec();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!error.empty()) {
            st.SkipWithError(error.c_str());
            return;
        }
        wall += s;
        ++bounces;
        std::remove(target.c_str());
    }
    st.counters["bounce_x_realtime"] = wall > 0 ? double(bounces) * double(kClipSeconds) / wall : 0.0;
    st.counters["underruns"] = double(rig.playback().underruns());
}

BENCHMARK(BM_Memcpy);
BENCHMARK_CAPTURE(BM_ArrangementCallback, reader_held, false, 0);
BENCHMARK_CAPTURE(BM_ArrangementCallback, reader_alongside, true, 0);
// 32 of the 64 tracks with a channel each (goal: the chains add under 0.15 of the budget).
BENCHMARK_CAPTURE(BM_ArrangementCallback, reader_held_32_channels, false, 32);
BENCHMARK_CAPTURE(BM_ReaderFill, page_cache, false, Rig::Rates::mixed)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReaderFill, disk, true, Rig::Rates::mixed)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReaderFill, page_cache_48k_only, false, Rig::Rates::only48k)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReaderFill, page_cache_44k_only, false, Rig::Rates::only44k)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 60 s of audio at 4x: about 15 s of wall time.
BENCHMARK(BM_SeekingPlayback)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OfflineBounce)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_memcpyNs = timeMemcpy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_files.reset();
    return 0;
}
