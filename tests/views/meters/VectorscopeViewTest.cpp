// The vector scope: correlation and plot geometry by table, the live/file decision, one analysis
// per loaded file (with its failure said on the panel), and the live and offline drawings.
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <numbers>

#include "state/AudioFileScanner.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/WavFile.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplaySource.h"
#include "views/meters/StereoField.h"
#include "views/meters/VectorscopeView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

std::vector<float> stereo(size_t frames, float rightFactor, bool rightSilent = false)
{
    std::vector<float> v(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float s = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * double(i) / 48000));
        v[2 * i] = s;
        v[2 * i + 1] = rightSilent ? 0.0f : rightFactor * s;
    }
    return v;
}

TEST(StereoField, CorrelationOfKnownSignals)
{
    struct Case {
        const char* what;
        std::vector<float> block;
        float expected;
    };
    const Case cases[] = {
        {"in phase", stereo(4800, 1.0f), 1.0f},
        {"inverted", stereo(4800, -1.0f), -1.0f},
        {"one channel silent", stereo(4800, 1.0f, true), 0.0f},
        {"silence", std::vector<float>(512, 0.0f), 0.0f},
        {"one value", {0.5f}, 0.0f},
        {"an odd last value is ignored", {0.5f, 0.5f, 0.25f, 0.25f, -0.9f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(stereofield::correlation(c.block), c.expected, 0.01);
    }
    // Files: the first two of three channels, and a mono file against itself.
    EXPECT_NEAR(stereofield::correlation(std::vector<float>{0.5f, -0.5f, 0.9f, 0.25f, -0.25f, 0.1f}, 3), -1.0f, 1e-6);
    EXPECT_NEAR(stereofield::correlation(std::vector<float>{0.5f, -0.3f, 0.2f}, 1), 1.0f, 1e-6);
}

TEST(StereoField, PlotPointsAndThinning)
{
    const QPointF o(100, 100);
    struct Case {
        float l, r;
        bool gonio;
        QPointF at;
    };
    const double k = 50 * std::sqrt(2.0);
    const Case cases[] = {
        {1, 0, false, {150, 100}},  {0, 1, false, {100, 50}},  {2, 2, false, {150, 50}}, // clamped
        {1, 1, true, {100, 100 - k}}, {1, -1, true, {100 + k, 100}},
    };
    for (const Case& c : cases) {
        const QPointF p = stereofield::plotPoint(c.l, c.r, c.gonio, o, 50);
        EXPECT_NEAR(p.x(), c.at.x(), 1e-6);
        EXPECT_NEAR(p.y(), c.at.y(), 1e-6);
    }
    for (auto [frames, points] : {std::pair{7000, 7000}, {10000, 10000}, {20000, 10000}, {8192, 8192}}) {
        SCOPED_TRACE(frames);
        const auto t = stereofield::thin(std::vector<float>(size_t(frames) * 2, 0.1f), 2);
        EXPECT_EQ(int(t.left.size()), points);
        EXPECT_EQ(t.left.size(), t.right.size());
    }
    const auto mono = stereofield::thin(std::vector<float>{0.1f, 0.2f, 0.3f}, 1);
    EXPECT_EQ(mono.right, (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

class VectorscopeTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    QTemporaryDir dir;

    std::string writeWav(const std::string& name, const std::vector<float>& interleaved)
    {
        return test::writeFloatWav(dir.filePath(QString::fromStdString(name)).toStdString(), interleaved);
    }
    void useLibrary(const std::optional<std::string>& recent)
    {
        auto scanner = std::make_shared<AudioFileScanner>();
        AudioLibraryItem item;
        item.fullPath = recent;
        scanner->recentFiles = std::vector<AudioLibraryItem>{item};
        engine.audioFileScanner = scanner;
    }
};

TEST_F(VectorscopeTest, DisplaySourceDecision)
{
    struct Case {
        const char* what;
        bool playing;
        ForthInstrument instrument;
        bool synth;
        bool scope;
        bool live;
    };
    const Case cases[] = {
        {"stopped, nothing sounding, leftover scope samples", false, ForthInstrument::none, false, true, false},
        {"playing without scope samples", true, ForthInstrument::none, false, false, false},
        {"playing with scope samples", true, ForthInstrument::none, false, true, true},
        {"poly synth with scope samples, stopped", false, ForthInstrument::none, true, true, true},
        {"sculptor with scope samples", false, ForthInstrument::sculptor, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.isPlaying = c.playing;
        engine.forthInstrument = c.instrument;
        engine.instrumentMode.kind = c.synth ? InstrumentMode::Case::synth : InstrumentMode::Case::arp;
        engine.scopeData = c.scope ? std::vector<float>{0.1f, 0.1f} : std::vector<float>{};
        EXPECT_EQ(displaysource::isLiveMode(engine), c.live);
    }
    // The file: the first recent item, else the first user item; nothing without a library.
    EXPECT_EQ(displaysource::findProjectAudioPath(engine), std::nullopt);
    auto scanner = std::make_shared<AudioFileScanner>();
    engine.audioFileScanner = scanner;
    AudioLibraryItem none, a, b;
    a.fullPath = "/a.wav";
    b.fullPath = "/b.wav";
    scanner->userFiles = std::vector<AudioLibraryItem>{none, b};
    EXPECT_EQ(displaysource::findProjectAudioPath(engine), std::nullopt);
    scanner->recentFiles = std::vector<AudioLibraryItem>{none, b};
    scanner->userFiles = std::vector<AudioLibraryItem>{a};
    EXPECT_EQ(displaysource::findProjectAudioPath(engine), "/a.wav");
    scanner->recentFiles = std::vector<AudioLibraryItem>{b};
    EXPECT_EQ(displaysource::findProjectAudioPath(engine), "/b.wav");
}

TEST_F(VectorscopeTest, AnalysesEachLoadedFileOnceAndSaysWhenItFails)
{
    useLibrary(writeWav("inverted.wav", stereo(20000, -1.0f)));
    VectorscopeView view(engine);
    view.resize(300, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return view.analysis().hasAnalyzed(); }));
    EXPECT_TRUE(view.hasOfflineResult());
    EXPECT_NEAR(view.shownCorrelation(), -1.0f, 0.01);
    EXPECT_NEAR(view.stereoWidth(), 0.0f, 0.01);
    EXPECT_TRUE(view.statusText().isEmpty());

    // Another file in the library without a load: no second analysis.
    useLibrary(writeWav("inphase.wav", stereo(20000, 1.0f)));
    engine.leftPeak = 0.3f;
    drainEvents();
    EXPECT_FALSE(view.analysis().isAnalyzing());
    EXPECT_NEAR(view.shownCorrelation(), -1.0f, 0.01);
    // A load: analysed again.
    engine.loadedFileName = std::string("inphase.wav");
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return !view.analysis().isAnalyzing() && view.analysis().hasAnalyzed(); }));
    EXPECT_NEAR(view.shownCorrelation(), 1.0f, 0.01);

    // An unreadable file: the old result stays, the failure is kept and said once nothing else shows.
    const std::string bad = dir.filePath(QStringLiteral("broken.wav")).toStdString();
    std::ofstream(bad) << "not audio";
    useLibrary(bad);
    engine.loadedFileName = std::string("broken.wav");
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return !view.analysis().isAnalyzing() && view.analysis().hasAnalyzed(); }));
    EXPECT_FALSE(view.analysis().failure().isEmpty());
    EXPECT_NEAR(view.shownCorrelation(), 1.0f, 0.01);

    VectorscopeView fresh(engine);
    fresh.resize(300, 320);
    fresh.show();
    ASSERT_TRUE(waitFor([&] { return fresh.analysis().hasAnalyzed(); }));
    EXPECT_TRUE(fresh.statusText().startsWith(QStringLiteral("Analysis failed: "))) << fresh.statusText().toStdString();
}

TEST_F(VectorscopeTest, LiveCorrelationModesAndDrawing)
{
    VectorscopeView view(engine);
    view.resize(300, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.statusText(), QStringLiteral("Load a stereo audio file to view vectorscope"));
    engine.isPlaying = true;
    engine.scopeData = stereo(2048, -1.0f);
    drainEvents();
    EXPECT_NEAR(view.shownCorrelation(), -1.0f, 0.01);
    EXPECT_TRUE(view.statusText().isEmpty());

    EXPECT_FALSE(view.goniometerMode());
    QTest::mouseClick(view.msButton(), Qt::LeftButton);
    EXPECT_TRUE(view.goniometerMode());
    EXPECT_TRUE(view.msButton()->isChecked());
    EXPECT_FALSE(view.xyButton()->isChecked());
    engine.scopeData = stereo(2048, -0.999f); // a new block draws the turned trace
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            const QRectF area = view.displayRect();
            // Inverted phase in goniometer mode: a horizontal line through the centre.
            const qreal cy = area.top() + (area.height() - 24) / 2;
            bool green = false;
            for (qreal x = area.left() + 40; x < area.right() - 40; x += 1)
                for (qreal y : {cy - 0.75, cy + 0.75}) // beside the graticule's axis
                    green |= at(img, x, y).green() > 120 && at(img, x, y).red() < 120;
            EXPECT_TRUE(green);
            EXPECT_LT(at(img, area.center().x() + 30, area.top() + 40).green(), 60); // nothing above it
            // The correlation bar's fill on the negative side in red.
            const qreal b = 0.8 * area.width(), bx = area.left() + 0.1 * area.width();
            EXPECT_TRUE(near(at(img, bx + b * 0.3, area.bottom() - 12), ZelvarColors::meterRed(), 6));
            EXPECT_TRUE(near(at(img, 2, 2), ZelvarColors::bgSurface(), 3));
        }
    }
}

} // namespace
} // namespace zv::test
