// The frequency-coloured waveform: zero-crossing estimates and the colour ramp by table, the
// columns of short and long signals, and the panel with a file's analysis and the live signal.
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <numbers>

#include "bridge/files/WavWriter.h"
#include "state/AudioFileScanner.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/Tones.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/FrequencyWaveformView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using FW = FrequencyWaveformView;

bool sameColour(const QColor& a, const QColor& b, int tol = 1)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol && std::abs(a.blue() - b.blue()) <= tol;
}

TEST(FrequencyWaveform, ZeroCrossingsAndColours)
{
    struct Crossing {
        std::vector<float> s;
        float hz;
    };
    const Crossing crossings[] = {
        {{0.1f, 0.2f}, 0},                          // fewer than 3 samples
        {{0.5f, 0.2f, -0.1f, -0.3f, -0.2f}, 6000},  // one crossing over 4 intervals
        {{0.5f, -0.2f, -0.1f, 0.0f, -0.2f}, 18000}, // zero counts as positive: three
        {{0.5f, -0.2f, -0.1f, -0.3f, 0.2f}, 12000},
    };
    for (const Crossing& c : crossings)
        EXPECT_FLOAT_EQ(FW::zeroCrossingFrequency(c.s.data(), 0, int(c.s.size()), 48000), c.hz);

    struct Colour {
        float hz;
        QColor expected;
    };
    const Colour colours[] = {
        {0, FW::lowColor()},          {20, FW::lowColor()},        {565.685f, FW::midColor()},
        {3008.5f, FW::midHighColor()}, {16000, FW::highColor()},   {22000, FW::highColor()},
        {106.4f, FW::lowMidColor()},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.hz);
        EXPECT_TRUE(sameColour(FW::frequencyToColor(c.hz), c.expected)) << FW::frequencyToColor(c.hz).name().toStdString();
    }
    // 1 kHz lies about a third of the way from mid to mid-high.
    EXPECT_TRUE(sameColour(FW::frequencyToColor(1000), FW::interpolateColor(FW::midColor(), FW::midHighColor(), 0.342), 2));
    EXPECT_TRUE(sameColour(FW::interpolateColor(FW::lowColor(), FW::highColor(), 7), FW::highColor()));
    EXPECT_EQ(FW::stereoToMono({0.5f, 0.1f, 0.9f}), (std::vector<float>{0.3f}));
}

TEST(FrequencyWaveform, ColumnsOfShortAndLongSignals)
{
    // Shorter than the width: one sample per column, the rest empty, extremes clamped.
    const auto few = FW::columns({0.5f, 2.0f, -3.0f}, 10, 48000);
    ASSERT_EQ(few.size(), 10u);
    EXPECT_FALSE(few[0].empty);
    EXPECT_FLOAT_EQ(few[1].hi, 1.0f);
    EXPECT_FLOAT_EQ(few[2].lo, -1.0f);
    EXPECT_TRUE(few[3].empty);
    EXPECT_EQ(few[0].colour, FW::lowColor().rgb());
    // A long 1 kHz tone: every column full scale and the colour of about 1 kHz.
    const auto tone = channelOf(stereoTone({{1000, 0.9}}, 48000), 0);
    const auto cols = FW::columns(tone, 40, 48000);
    for (const auto& c : cols) {
        EXPECT_NEAR(c.hi, 0.9, 0.01);
        EXPECT_NEAR(c.lo, -0.9, 0.01);
        EXPECT_TRUE(sameColour(QColor(c.colour), FW::frequencyToColor(1000), 3));
    }
    // A rate of 0 counts as 48000.
    EXPECT_EQ(FW::columns(tone, 40, 0)[3].colour, cols[3].colour);
}

class FrequencyWaveformTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    QTemporaryDir dir;
};

TEST_F(FrequencyWaveformTest, AnalysesTheFileAndDrawsFileOrLiveSignal)
{
    // A 220 Hz tone: the file's pitch, a tempo, its loudness.
    const std::string path = dir.filePath(QStringLiteral("tone.wav")).toStdString();
    const auto samples = stereoTone({{220, 0.5}}, 48000);
    files::WavFormat f;
    std::ofstream out(path, std::ios::binary);
    out << *files::canonicalWavHeader(f, samples.size() * sizeof(float));
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    out.close();
    auto scanner = std::make_shared<AudioFileScanner>();
    AudioLibraryItem item;
    item.fullPath = path;
    scanner->recentFiles = std::vector<AudioLibraryItem>{item};

    FrequencyWaveformView view(engine);
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Nothing yet: only the background, no centre line.
    QImage img = renderWidget(view, 1);
    const QRectF area = view.drawingRect();
    EXPECT_TRUE(near(at(img, area.center().x(), area.center().y()), ZelvarColors::bgInset(), 3));

    engine.audioFileScanner = scanner;
    engine.loadedFileName = std::string("tone.wav");
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return view.analysis().hasAnalyzed(); }));
    EXPECT_EQ(view.offlineSamples().size(), 48000u);
    EXPECT_NEAR(view.detectedPitch(), 220, 3);
    EXPECT_GT(view.detectedBPM(), 0);
    ASSERT_TRUE(view.spectralProfile().has_value());

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            img = renderWidget(view, dpr);
            // The file fills the columns to ±0.5 in the colour of 220 Hz.
            const qreal m = area.top() + area.height() / 2;
            EXPECT_TRUE(sameColour(at(img, area.left() + 100.5, m - area.height() / 4 + 3), FW::frequencyToColor(220), 12));
            EXPECT_TRUE(near(at(img, area.left() + 100.5, area.top() + 3), ZelvarColors::bgInset(), 3));
            EXPECT_TRUE(near(at(img, 3, 3), ZelvarColors::bgSurface(), 3));
        }
    }
    // Live: the engine's block in the colour of its own frequency.
    engine.isPlaying = true;
    engine.scopeData = stereoTone({{6000, 0.9}}, 2048);
    drainEvents();
    img = renderWidget(view, 1);
    EXPECT_TRUE(sameColour(at(img, area.left() + 50.5, area.top() + area.height() / 2 - 20), FW::frequencyToColor(6000), 30));
}

} // namespace
} // namespace zv::test
