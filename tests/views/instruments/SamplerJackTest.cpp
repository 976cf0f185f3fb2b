// End to end on a private jackd: a sample loaded through the sample player editor plays at its
// own pitch and loops between the points set on the editor's loop knobs. The sample's two
// halves hold different tones, so the spectrum shows which part of it the loop plays.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cmath>

#include "../../bridge/FactoryTestSupport.h"
#include "../../native/AudioHostJack.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/WavFile.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/sampler/ArcadeView.h"
#include "views/instruments/sampler/ArcadeWaveformPanel.h"

using namespace zv;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kFrames = 16384;

// Level of one frequency in the capture (magnitude around its bin).
double level(const std::vector<double>& mag, double hz)
{
    const std::size_t k = std::size_t(std::lround(hz * double(kFrames) / 48000.0));
    double e = 0;
    for (std::size_t i = k - 2; i <= k + 2; ++i) e += mag[i] * mag[i];
    return std::sqrt(e);
}

void dragKnob(ParamKnobView* k, int dy)
{
    const QPoint from = k->knobRect().center().toPoint();
    QTest::mousePress(k, Qt::LeftButton, {}, from);
    QTest::mouseMove(k, from + QPoint(0, dy / 2));
    QTest::mouseMove(k, from + QPoint(0, dy));
    QTest::mouseRelease(k, Qt::LeftButton, {}, from + QPoint(0, dy));
}

} // namespace

TEST(SamplerJack, ALoadedSamplePlaysAtItsPitchAndLoopsBetweenTheSetPoints)
{
    test::PrivateJackd server(48000, 256);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    test::JackServerEnv env(server.name());
    test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
    ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
    test::CaptureClient cap(server.name(), kFrames);
    ASSERT_TRUE(cap.ok());
    ASSERT_TRUE(cap.connectFrom("Zelvar", 2));

    // One second: 600 Hz in the first half, 1800 Hz in the second.
    std::vector<float> sample(48000);
    for (std::size_t i = 0; i < sample.size(); ++i)
        sample[i] = 0.5f * float(std::sin(2 * M_PI * (i < 24000 ? 600.0 : 1800.0) * double(i) / 48000.0));
    const QString path = home.path() + "/halves.wav";
    test::writeFloatWav(path.toStdString(), sample, 1);

    ArcadeViewState state;
    ArcadeView view(s, state);
    view.resize(1200, 640);
    view.show();
    test::drainEvents();
    view.chooseFile(path);
    ASSERT_TRUE(test::waitFor([&] { return state.sampleName() == "halves.wav" && state.totalFrames() == 48000; }));

    struct Row {
        const char* what;
        int startDy, endDy; // knob drags from the current points (200 points sweep 0...1)
        double heard, silent;
    };
    const Row rows[] = {
        {"loop over the second half", -100, 0, 1800, 600},
        {"loop over the first half", 100, 100, 600, 1800},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dragKnob(view.loopStartKnob(), r.startDy);
        dragKnob(view.loopEndKnob(), r.endDy);
        test::drainEvents();
        QTest::mouseClick(view.waveformPanel(), Qt::LeftButton, {}, QPoint(40, 40)); // stopped: plays from the loop start
        ASSERT_TRUE(test::waitFor([&] { return s.arcadePlaying.get(); }));
        test::waitFor([] { return false; }, 700); // past the first pass, well into the loop
        ASSERT_TRUE(cap.record(10s));
        const auto mag = test::spectrum(cap.left(), kFrames, test::Window::hann);
        const double heard = level(mag, r.heard), silent = level(mag, r.silent);
        EXPECT_GT(heard, 20 * silent) << "heard " << heard << " other half " << silent;
        double rms = 0;
        for (float x : cap.left()) rms += double(x) * x;
        EXPECT_GT(std::sqrt(rms / kFrames), 0.01);
        QTest::mouseClick(view.waveformPanel(), Qt::LeftButton, {}, QPoint(40, 40)); // stop
        ASSERT_FALSE(s.arcadePlaying.get());
    }
    s.stopDawEngine();
}
