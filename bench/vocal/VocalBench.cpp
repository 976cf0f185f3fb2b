// The vocal state's costs: deriving four voices' parameters (their LF shapes and their own
// formant biquads, as the glide and every note-on do) as a fraction of one 60 Hz display frame,
// and the choir singing four voices after a scene change, per 256-frame buffer, as a fraction of
// the buffer's 5.33 ms and against the same callback with no instrument (measured in the same run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace {

constexpr uint32_t kFrames = 256;
constexpr double kBufferNs = 1e9 * kFrames / 48000.0;
constexpr double kDisplayFrameNs = 1e9 / 60.0;
double g_silentNs = 0.0;

// A headless state whose callback the benchmark calls by hand.
struct HeadlessChoir {
    QTemporaryDir home;
    std::unique_ptr<zv::EngineState> s;
    explicit HeadlessChoir(bool choir)
    {
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) qputenv(var, home.path().toUtf8());
        s = std::make_unique<zv::EngineState>(48000, kFrames);
        s->audioHostLibraryName = "zv_audio_absent";
        s->routeLogPath = (home.path() + "/route.log").toStdString();
        s->engine->startHeadless();
        s->choirIdentityRandom.seed(1);
        if (!choir) return;
        for (uint8_t note : {48, 52, 55, 59}) s->choirNoteOn(note, 100);
    }
};

double nsPerCallback(benchmark::State& st)
{
    std::vector<float> out(2 * kFrames);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        hostAudioCallback(nullptr, out.data(), kFrames, 0);
        benchmark::DoNotOptimize(out.data());
        ++n;
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
           static_cast<double>(n ? n : 1);
}

void BM_SilentCallback(benchmark::State& st)
{
    HeadlessChoir rig(false);
    g_silentNs = nsPerCallback(st);
    st.counters["buffer_fraction"] = g_silentNs / kBufferNs;
}

void BM_FourVoiceDerivation(benchmark::State& st)
{
    HeadlessChoir rig(true);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        for (int64_t v = 0; v < 4; ++v) {
            rig.s->computeLFParams(0.8f + 0.3f * static_cast<float>(v));
            rig.s->writePerVoiceToGuest(v);
        }
        ++n;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(n ? n : 1);
    st.counters["display_frame_fraction"] = ns / kDisplayFrameNs;
}

void BM_ChoirAfterSceneChange(benchmark::State& st)
{
    HeadlessChoir rig(true);
    rig.s->loadChoirScene(zv::EngineState::choirScenes()[5]); // singer's formant on
    for (int i = 0; i < 200 && rig.s->formantGlideTimer.get(); ++i) rig.s->updateFormantGlide();
    const double ns = nsPerCallback(st);
    st.counters["buffer_fraction"] = ns / kBufferNs;
    st.counters["x_silent_callback"] = g_silentNs > 0 ? ns / g_silentNs : 0.0;
}

} // namespace

BENCHMARK(BM_SilentCallback);
BENCHMARK(BM_FourVoiceDerivation);
BENCHMARK(BM_ChoirAfterSceneChange);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the state's timers and queued work need one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
