// End to end on a private jackd: the choir sings a four-note chord through the engine's audio
// host; a capture client hears each singer's formants in the spectral envelope, and a scene
// change moves them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../bridge/FactoryTestSupport.h"
#include "../native/AudioHostJack.h"
#include "LifecycleFixture.h"
#include "state/EngineState.h"

using namespace zv;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kFrames = 32768;

// Power of the left channel between lo and hi Hz.
double band(const std::vector<double>& mag, double lo, double hi)
{
    double e = 0;
    for (std::size_t k = 0; k < mag.size(); ++k) {
        const double f = double(k) * 48000.0 / double(kFrames);
        if (f >= lo && f < hi) e += mag[k] * mag[k];
    }
    return e;
}

double db(double ratio) { return 10.0 * std::log10(ratio); }

} // namespace

TEST(ChoirJack, ChordSingsEachSingersFormantsAndASceneMovesThem)
{
    test::PrivateJackd server(48000, 256);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    test::JackServerEnv env(server.name());
    test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
    s.choirIdentityRandom.seed(32);

    ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
    test::CaptureClient cap(server.name(), kFrames);
    ASSERT_TRUE(cap.ok());
    ASSERT_TRUE(cap.connectFrom("Zelvar", 2));

    for (uint8_t n : {48, 52, 55, 59}) s.choirNoteOn(n, 110);
    ASSERT_EQ(s.forthInstrument, ForthInstrument::choir);
    ASSERT_TRUE(test::waitFor([&] { return !s.formantGlideTimer.get(); }, 10000));
    test::waitFor([] { return false; }, 300); // past the attack
    ASSERT_TRUE(cap.record(10s));
    const auto ah = test::spectrum(cap.left(), kFrames, test::Window::hann);

    double rms = 0;
    for (float x : cap.left()) rms += double(x) * x;
    EXPECT_GT(std::sqrt(rms / kFrames), 1e-3);

    // Each singer's F1 and F2 (its tract factor and offsets on the vowel's) stand above the
    // valley between F2 and F3.
    const double valley = band(ah, 1550, 1850);
    const auto& f = s.formantCurrentFreqs.get();
    for (std::size_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(s.choirVoices.get()[v].active);
        const auto& id = s.choirVoiceIdentities.get()[v];
        const double f1 = id.vtlScale * (f[0] + id.formantOffsets[0]), f2 = id.vtlScale * (f[1] + id.formantOffsets[1]);
        EXPECT_GT(db(band(ah, 0.9 * f1, 1.1 * f1) / valley), 15.0) << "F1 " << f1;
        EXPECT_GT(db(band(ah, 0.9 * f2, 1.1 * f2) / valley), 12.0) << "F2 " << f2;
    }

    // "Overtone" sings ih: F2 near 1990 Hz, where ah has its valley
    s.loadChoirScene(EngineState::choirScenes()[8]);
    ASSERT_TRUE(test::waitFor([&] { return !s.formantGlideTimer.get(); }, 10000));
    test::waitFor([] { return false; }, 200);
    ASSERT_TRUE(cap.record(10s));
    const auto ih = test::spectrum(cap.left(), kFrames, test::Window::hann);
    const double before = db(band(ah, 1850, 2150) / band(ah, 950, 1250));
    const double after = db(band(ih, 1850, 2150) / band(ih, 950, 1250));
    EXPECT_GT(after - before, 20.0) << "F2 region " << before << " dB before, " << after << " dB after";

    for (uint8_t n : {48, 52, 55, 59}) s.choirNoteOff(n);
    s.stopDawEngine();
}
