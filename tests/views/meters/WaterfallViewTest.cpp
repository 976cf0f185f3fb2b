// The waterfall spectrum: colour ramps and setting types by table, a sine in the right display
// bin on both scales, dB values equal to a DFT computed here, the row caps and the offline
// thinning, the live ring of rows, and the panel's controls, cursor, zoom and status.
#include <QComboBox>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <complex>
#include <numbers>

#include "ai/PackedRealFFT.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/Tones.h"
#include "views/controls/SegmentButton.h"
#include "views/meters/WaterfallAnalysis.h"
#include "views/meters/WaterfallView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

std::vector<float> monoSine(double hz, double peak, size_t n, double rate = 48000)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = float(peak * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    return v;
}

TEST(WaterfallSettings, ColourRampsAndRawValues)
{
    using M = WaterfallColorMap;
    struct Case {
        M map;
        float v;
        Rgb8 rgb;
    };
    const Case cases[] = {
        {M::magma, 0.25f, {81, 0, 107}},     {M::magma, 0.5f, {204, 20, 127}},  {M::magma, 1.0f, {255, 242, 178}},
        {M::viridis, 0.0f, {68, 1, 83}},     {M::viridis, 1.0f, {254, 222, 25}}, {M::inferno, 0.75f, {242, 114, 12}},
        {M::plasma, 0.0f, {12, 0, 135}},     {M::grayscale, 0.5f, {127, 127, 127}},
        {M::grayscale, 1.0f, {255, 255, 255}}, {M::magma, -0.5f, {0, 0, 0}},     {M::magma, 1.7f, {255, 242, 178}},
        {M::magma, std::nanf(""), {255, 242, 178}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(waterfall::rawValue(c.map).toStdString() + " " + std::to_string(c.v));
        EXPECT_EQ(waterfall::color(c.map, c.v), c.rgb);
    }
    EXPECT_EQ(waterfall::hopSizeFromRaw(768), std::nullopt);
    EXPECT_EQ(waterfall::hopSizeFromRaw(1024), WaterfallHopSize::h1024);
    EXPECT_EQ(waterfall::colorMapFromRaw(QStringLiteral("magma")), std::nullopt);
    EXPECT_EQ(waterfall::colorMapFromRaw(QStringLiteral("Plasma")), WaterfallColorMap::plasma);
    EXPECT_EQ(waterfall::fftSizeFromRaw(4096), WaterfallFFTSize::s4096);
    EXPECT_EQ(waterfall::label(WaterfallFreqScale::log), QStringLiteral("LOG"));
    EXPECT_EQ(waterfall::freqScaleFromRaw(QStringLiteral("Linear")), WaterfallFreqScale::linear);
}

TEST(WaterfallAnalysis, ASineLandsInItsDisplayBinOnBothScales)
{
    const int n = 4096;
    PackedRealFFT fft(n);
    const auto window = PackedRealFFT::hannWindow(n);
    std::vector<float> scratch(n), power(n / 2);
    for (double hz : {250.0, 1000.0, 6000.0}) {
        SCOPED_TRACE(hz);
        const auto x = monoSine(hz, 0.5, n);
        waterfall::powerSpectrum(fft, x.data(), window.data(), scratch.data(), power.data());
        for (WaterfallFreqScale scale : waterfall::kFreqScales) {
            const auto row = waterfall::mapToDisplayBins(power.data(), n, 48000, 24000, scale, 512);
            const int peak = int(std::max_element(row.begin(), row.end()) - row.begin());
            // The display bin whose frequency is nearest to the tone.
            int nearest = 0;
            for (int j = 0; j < 512; ++j)
                if (std::fabs(waterfall::displayBinFrequency(j, 512, 48000, scale) - hz) <
                    std::fabs(waterfall::displayBinFrequency(nearest, 512, 48000, scale) - hz))
                    nearest = j;
            EXPECT_NEAR(peak, nearest, 1) << int(scale);
        }
    }
    // Ends of the axes: 20 Hz and 20 kHz on the log scale; the linear scale's last bin lies on
    // FFT bin n/2 and so has nothing under it.
    EXPECT_NEAR(waterfall::displayBinFrequency(0, 512, 48000, WaterfallFreqScale::log), 20, 0.01);
    EXPECT_NEAR(waterfall::displayBinFrequency(511, 512, 48000, WaterfallFreqScale::log), 20000, 1);
    std::fill(power.begin(), power.end(), 1.0f);
    EXPECT_FLOAT_EQ(waterfall::mapToDisplayBins(power.data(), n, 48000, 24000, WaterfallFreqScale::linear, 512)[511],
                    waterfall::kNoEnergyDb);
    std::fill(power.begin(), power.end(), 0.0f);
    EXPECT_FLOAT_EQ(waterfall::mapToDisplayBins(power.data(), n, 48000, 24000, WaterfallFreqScale::log, 512)[100],
                    waterfall::kNoEnergyDb);
}

TEST(WaterfallAnalysis, DecibelsEqualAReferenceDft)
{
    // Linear scale with 2049 display bins over 4096 points: display bin j is FFT bin j.
    const int n = 4096;
    const auto x = monoSine(3000, 0.25, n);
    PackedRealFFT fft(n);
    const auto w = PackedRealFFT::hannWindow(n);
    std::vector<float> scratch(n), power(n / 2);
    waterfall::powerSpectrum(fft, x.data(), w.data(), scratch.data(), power.data());
    const auto row = waterfall::mapToDisplayBins(power.data(), n, 48000, 24000, WaterfallFreqScale::linear, n / 2 + 1);
    for (int k : {255, 256, 257}) {
        std::complex<double> X;
        for (int i = 0; i < n; ++i) X += double(x[size_t(i)] * w[size_t(i)]) * std::polar(1.0, -2 * std::numbers::pi * k * i / n);
        const double reference = 10 * std::log10(std::norm(2.0 * X) / (double(n) * n));
        EXPECT_NEAR(row[size_t(k)], reference, 0.01) << k;
    }
}

TEST(WaterfallAnalysis, OfflineRowsAreCappedAndThinned)
{
    struct Case {
        const char* what;
        size_t samples;
        int n, hop;
        size_t rows;
    };
    const Case cases[] = {
        {"overview of 4096, five frames", 4096, 2048, 512, 5},
        {"shorter than a frame", 2000, 2048, 512, 0},
        {"1000 frames thinned by 3", 512 * 999 + 2048, 2048, 512, 256},
        {"exactly 256 frames", 512 * 255 + 2048, 2048, 512, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = waterfall::computeSpectrogram(monoSine(1000, 0.5, c.samples), 48000, c.n, c.hop,
                                                        WaterfallFreqScale::log, 256, 512);
        EXPECT_EQ(rows.size(), c.rows);
        for (const auto& r : rows) ASSERT_EQ(r.magnitudes.size(), 512u);
    }
    // Thinned rows come from every third frame: a tone that starts at offset 599 × 512 first
    // reaches frame 597 (offset 596 × 512, 2048 long), the 199th multiple of 3: row 198.
    std::vector<float> late(512 * 999 + 2048, 0.0f);
    const auto tone = monoSine(1000, 0.5, late.size());
    std::copy(tone.begin() + 599 * 512, tone.end(), late.begin() + 599 * 512);
    const auto rows = waterfall::computeSpectrogram(late, 48000, 2048, 512, WaterfallFreqScale::log, 256, 512);
    ASSERT_EQ(rows.size(), 256u);
    const auto loud = [](const SpectrogramRow& r) { return *std::max_element(r.magnitudes.begin(), r.magnitudes.end()) > -40; };
    EXPECT_FALSE(loud(rows[197]));
    EXPECT_TRUE(loud(rows[198]));
    EXPECT_FLOAT_EQ(waterfall::normalizeDb(-45, -90, 0), 0.5f);
    EXPECT_FLOAT_EQ(waterfall::normalizeDb(-10, -30, -30), 0.0f);
}

class WaterfallTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
};

TEST_F(WaterfallTest, ControlsChangeWhatTheySay)
{
    WaterfallSpectrumView view(engine);
    view.resize(480, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.statusText(), QStringLiteral("Load audio or play an instrument to see spectrogram"));
    EXPECT_TRUE(view.hasFFTSetup());
    EXPECT_EQ(view.hannWindowLength(), 2048);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> effect;
    };
    const Case cases[] = {
        {"FREQ LINEAR", [&] { QTest::mouseClick(view.freqScaleButton(WaterfallFreqScale::linear), Qt::LeftButton); },
         [&] { return view.freqScale() == WaterfallFreqScale::linear && view.freqScaleButton(WaterfallFreqScale::linear)->isChecked() &&
                      !view.freqScaleButton(WaterfallFreqScale::log)->isChecked(); }},
        {"FFT 4096", [&] { QTest::mouseClick(view.fftSizeButton(WaterfallFFTSize::s4096), Qt::LeftButton); },
         [&] { return view.fftSize() == WaterfallFFTSize::s4096 && view.hannWindowLength() == 4096 && view.hasFFTSetup() &&
                      !view.isAnalyzing(); }},
        {"HOP 256", [&] { QTest::mouseClick(view.hopSizeButton(WaterfallHopSize::h256), Qt::LeftButton); },
         [&] { return view.hopSize() == WaterfallHopSize::h256; }},
        {"3D on shows the angle", [&] { QTest::mouseClick(view.threeDButton(), Qt::LeftButton); },
         [&] { return view.is3DMode() && view.angleSlider()->isVisible(); }},
        {"3D off hides it", [&] { QTest::mouseClick(view.threeDButton(), Qt::LeftButton); },
         [&] { return !view.is3DMode() && !view.angleSlider()->isVisible(); }},
        {"FREEZE", [&] { QTest::mouseClick(view.freezeButton(), Qt::LeftButton); },
         [&] { return view.isFrozen() && view.statusText() == QStringLiteral("Frozen - spectrogram paused for analysis"); }},
        {"THAW", [&] { QTest::mouseClick(view.freezeButton(), Qt::LeftButton); }, [&] { return !view.isFrozen(); }},
        {"MAP Viridis", [&] { view.colorMapPicker()->setCurrentIndex(1); emit view.colorMapPicker()->activated(1); },
         [&] { return view.colorMap() == WaterfallColorMap::viridis; }},
        {"FLOOR slider", [&] { view.floorSlider()->setValue(-12); }, [&] { return view.dbFloor() == -60.0f; }},
        {"CEILING slider", [&] { view.ceilingSlider()->setValue(-6); }, [&] { return view.dbCeiling() == -6.0f; }},
        {"ANGLE slider", [&] { view.angleSlider()->setValue(9); }, [&] { return view.perspectiveAngle() == 45.0; }},
        {"Ctrl+wheel zooms and shows RESET ZOOM",
         [&] {
             const QPointF at(view.display()->width() / 2.0, view.display()->height() / 2.0);
             QWheelEvent wheel(at, view.display()->mapToGlobal(at), QPoint(), QPoint(0, 120 * 8), Qt::NoButton,
                               Qt::ControlModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(view.display(), &wheel);
         },
         [&] { return view.freqZoom() > 2 && view.resetZoomButton()->isVisible(); }},
        {"drag pans towards lower bins, never below 0",
         [&] {
             view.setFreqPanOffset(0.3);
             const QPoint from(300, 150);
             QTest::mousePress(view.display(), Qt::LeftButton, {}, from);
             QTest::mouseMove(view.display(), from + QPoint(226, 0));
             QTest::mouseRelease(view.display(), Qt::LeftButton, {}, from + QPoint(226, 0));
         },
         [&] { return view.freqPanOffset() < 0.3 && view.freqPanOffset() > 0.2; }},
        {"RESET ZOOM", [&] { QTest::mouseClick(view.resetZoomButton(), Qt::LeftButton); },
         [&] { return view.freqZoom() == 1 && view.freqPanOffset() == 0 && !view.resetZoomButton()->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        drainEvents();
        EXPECT_TRUE(c.effect());
    }
    // Zoom stays within 1 … 16.
    view.setFreqZoom(16);
    EXPECT_EQ(view.visibleBand(512).count, 32);
    view.hide();
    EXPECT_FALSE(view.hasFFTSetup());
    EXPECT_FALSE(view.liveTimerRunning());
}

TEST_F(WaterfallTest, OfflineRowsThenLiveRowsAndTheCursor)
{
    // The file's overview: 4096 values of a 1 kHz tone, five rows at N 2048, hop 512.
    engine.waveformOverview = monoSine(1000, 0.5, 4096);
    engine.loadedSampleRate = 22050u; // analysed as 44100
    engine.loadedFileName = std::string("tone.wav");
    WaterfallSpectrumView view(engine);
    view.resize(480, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return view.hasAnalyzed(); }));
    EXPECT_EQ(view.spectrogramRows().size(), 5u);
    EXPECT_EQ(view.sampleRate(), 44100);
    EXPECT_EQ(view.statusText(), QStringLiteral("Offline - full file spectrogram (5 frames)"));
    // A new FFT size after an analysis analyses again with it: 4096 points give one row.
    QTest::mouseClick(view.fftSizeButton(WaterfallFFTSize::s4096), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view.hasAnalyzed() && !view.isAnalyzing(); }));
    EXPECT_EQ(view.spectrogramRows().size(), 1u);

    // The cursor: bottom row, bin, time and amplitude.
    view.updateCursor(QPointF(100, 199), QSizeF(200, 200));
    EXPECT_TRUE(view.cursorReadout()->isVisible());
    EXPECT_FLOAT_EQ(view.cursorTimeMs(), 0.0f);
    EXPECT_FLOAT_EQ(view.cursorAmplitudeDb(), view.spectrogramRows()[0].magnitudes[256]);
    const float u = 256.0f / 512.0f;
    EXPECT_NEAR(view.cursorFrequency(), std::exp2(u * (std::log2(20000.0f) - 4.321928f) + 4.321928f), 0.5);
    view.clearCursor();
    EXPECT_FALSE(view.cursorReadout()->isVisible());

    // Live: playing with scope data starts the timer at the next load; each tick adds a row,
    // at most 256 are kept, freezing shows the file's rows.
    engine.isPlaying = true;
    engine.scopeData = stereoTone({{2000, 0.5}}, 2048);
    engine.loadedFileName = std::string("other.wav");
    drainEvents();
    EXPECT_TRUE(view.liveTimerRunning());
    EXPECT_EQ(view.liveTimerIntervalMs(), 20); // 512 / 44100 is under the 20 ms floor
    view.liveTimerRunning();
    for (int i = 0; i < 300; ++i) view.liveTick();
    EXPECT_EQ(view.liveRows().size(), 256u);
    EXPECT_EQ(&view.currentRows(), &view.liveRows());
    EXPECT_EQ(view.statusText(), QStringLiteral("Live - real-time spectrogram from audio output"));
    QTest::mouseClick(view.freezeButton(), Qt::LeftButton);
    EXPECT_EQ(&view.currentRows(), &view.spectrogramRows());
    view.liveTick();
    EXPECT_EQ(view.liveRows().size(), 256u);
    QTest::mouseClick(view.freezeButton(), Qt::LeftButton);

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (bool threeD : {false, true}) {
            view.set3DMode(threeD);
            for (qreal dpr : {1.0, 2.0}) {
                SCOPED_TRACE(theme.toStdString() + (threeD ? " 3D @" : " 2D @") + std::to_string(dpr));
                const QImage img = renderWidget(view, dpr);
                const QRect d = view.display()->geometry();
                const QPoint origin = view.display()->mapTo(&view, QPoint(0, 0));
                // Something other than the inset background inside the display.
                int lit = 0;
                for (int y = 20; y < d.height() - 20; y += 7)
                    for (int x = 30; x < d.width() - 30; x += 7)
                        lit += !near(at(img, origin.x() + x, origin.y() + y), ZelvarColors::bgInset(), 12);
                EXPECT_GT(lit, 20);
                EXPECT_TRUE(near(at(img, 3, 40), ZelvarColors::bgPanel(), 6)) << at(img, 3, 40).name().toStdString();
            }
        }
    }
}

} // namespace
} // namespace zv::test
