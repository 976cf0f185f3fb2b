// The scrolling spectrogram: a sine lands in its row, the column's scaling equals a DFT computed
// here, the ring advances and wraps, the file's columns are thinned to 512, the colour ramp's
// ends, and the panel: FFT size buttons, live drawing and a file's analysis.
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>

#include "bridge/files/WavWriter.h"
#include "state/AudioFileScanner.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/Tones.h"
#include "views/controls/SegmentButton.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplaySource.h"
#include "views/meters/FrequencyColumns.h"
#include "views/meters/SonogramView.h"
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

int peakRow(const std::vector<float>& rows) { return int(std::max_element(rows.begin(), rows.end()) - rows.begin()); }

// The row whose frequency is nearest to hz (rows from 20 Hz to min(rate/2, 20 kHz)).
int expectedRow(double hz, double rate)
{
    const double top = std::log2(std::min(rate / 2, 20000.0)), bottom = std::log2(20.0);
    return int(std::lround((std::log2(hz) - bottom) / (top - bottom) * 255));
}

TEST(SpectrogramAnalysis, ASineLandsInItsRowAtEveryRateAndSize)
{
    struct Case {
        double hz, rate;
        int n;
    };
    for (const Case& c : {Case{1000, 48000, 1024}, Case{5000, 48000, 2048}, Case{440, 44100, 512}, Case{1000, 32000, 1024}}) {
        SCOPED_TRACE(c.hz);
        spectrogram::Ring ring;
        ring.setFFTSize(c.n);
        const auto tone = stereoTone({{c.hz, 0.5}}, size_t(c.n));
        // stereoTone is at 48 kHz; other rates get their own tone.
        std::vector<float> scope = tone;
        if (c.rate != kRate) {
            const auto m = monoSine(c.hz, 0.5, size_t(c.n), c.rate);
            for (size_t i = 0; i < m.size(); ++i) scope[2 * i] = scope[2 * i + 1] = m[i];
        }
        ASSERT_TRUE(ring.addColumn(scope, float(c.rate)));
        EXPECT_NEAR(peakRow(ring.lastColumn()), expectedRow(c.hz, c.rate), 2);
    }
}

TEST(SpectrogramAnalysis, RowsSpanTwentyHertzToHalfTheRateOrTwentyKilohertz)
{
    // Bins holding their own index: each row reads its fractional bin.
    std::vector<float> ramp(512);
    for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = float(k);
    std::vector<float> rows(spectrogram::kRows);
    struct Case {
        float rate, top;
    };
    for (const Case& c : {Case{48000, 20000}, Case{32000, 16000}, Case{40000, 20000}}) {
        SCOPED_TRACE(c.rate);
        spectrogram::logRows(ramp.data(), 1024, c.rate, rows.data());
        const float binHz = c.rate / 1024;
        for (int r : {0, 100, 200, 254})
            EXPECT_NEAR(rows[size_t(r)], 20 * std::pow(c.top / 20, r / 255.0f) / binHz, 0.02 * rows[size_t(r)]) << r;
    }
}

TEST(SpectrogramAnalysis, ColumnScalingEqualsAReferenceDft)
{
    // Bin 64 of 1024 points at 48 kHz is 3000 Hz; the column keeps linear magnitudes:
    // |2·DFT| / n of the windowed frame.
    const int n = 1024;
    const auto scope = stereoTone({{3000, 0.5}}, n);
    std::vector<float> frame(n);
    ASSERT_TRUE(displaysource::newestMonoFrame(scope, n, frame.data(), false));
    const auto w = PackedRealFFT::hannWindow(n);
    std::complex<double> X;
    for (int i = 0; i < n; ++i) X += double(frame[size_t(i)] * w[size_t(i)]) * std::polar(1.0, -2 * std::numbers::pi * 64 * i / n);
    const double reference = 2 * std::abs(X) / n;
    // Away from bins 63 … 65 a Hann-windowed whole-bin tone has nothing.
    std::vector<float> bins(n / 2, 0.0f);
    for (int k = 63; k <= 65; ++k) {
        std::complex<double> Xk;
        for (int i = 0; i < n; ++i)
            Xk += double(frame[size_t(i)] * w[size_t(i)]) * std::polar(1.0, -2 * std::numbers::pi * k * i / n);
        bins[size_t(k)] = float(2 * std::abs(Xk) / n);
    }
    std::vector<float> expected(spectrogram::kRows);
    spectrogram::logRows(bins.data(), n, 48000, expected.data());

    spectrogram::Ring ring;
    ring.setFFTSize(n);
    ASSERT_TRUE(ring.addColumn(scope, 48000));
    const int row = peakRow(expected);
    EXPECT_NEAR(ring.lastColumn()[size_t(row)], expected[size_t(row)], 1e-3 * reference);
    EXPECT_NEAR(reference, 0.5 * 0.8165, 1e-3); // the normalised window's gain
}

TEST(SpectrogramAnalysis, RingAdvancesOnlyWithEnoughSamplesAndWraps)
{
    spectrogram::Ring ring;
    ring.setFFTSize(1024);
    EXPECT_FALSE(ring.addColumn(std::vector<float>(1000, 0.1f), 48000));
    EXPECT_EQ(ring.currentColumn(), 0);
    // 1501 values: the first 750 frames, the rest of the mono frame zero.
    std::vector<float> frame(1024, -1.0f);
    ASSERT_TRUE(displaysource::newestMonoFrame(std::vector<float>(1501, 0.25f), 1024, frame.data(), false));
    EXPECT_FLOAT_EQ(frame[749], 0.25f);
    EXPECT_FLOAT_EQ(frame[750], 0.0f); // a lone last value is silence here …
    ASSERT_TRUE(displaysource::newestMonoFrame(std::vector<float>(1501, 0.25f), 1024, frame.data(), true));
    EXPECT_FLOAT_EQ(frame[750], 0.25f); // … and counts alone for the waterfall
    EXPECT_FLOAT_EQ(frame[751], 0.0f);
    const auto block = stereoTone({{1000, 0.5}}, 2048);
    for (int i = 0; i < spectrogram::kColumns - 1; ++i) ASSERT_TRUE(ring.addColumn(block, 48000));
    EXPECT_EQ(ring.currentColumn(), 511);
    ASSERT_TRUE(ring.addColumn(block, 48000));
    EXPECT_EQ(ring.currentColumn(), 0);
    // A size change keeps the picture and the position; the same size does nothing.
    const QImage before = ring.image();
    ring.setFFTSize(2048);
    ring.setFFTSize(2048);
    EXPECT_EQ(ring.currentColumn(), 0);
    EXPECT_EQ(ring.image(), before);
}

TEST(SpectrogramAnalysis, FileColumnsAreCappedAndThinned)
{
    const std::atomic<bool> no{false};
    struct Case {
        size_t samples;
        int n;
        size_t columns;
    };
    const Case cases[] = {
        {1023, 1024, 0},              // shorter than one frame
        {1024, 1024, 1},              // exactly one
        {512 * 999 + 1024, 1024, 512}, // 1000 frames: the first 512
        {512 * 2047 + 1024, 1024, 512}, // 2048 frames: every 4th
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const auto cols = spectrogram::fileColumns(monoSine(1000, 0.5, c.samples), 48000, c.n, no);
        EXPECT_EQ(cols.size(), c.columns);
        for (const auto& col : cols) ASSERT_EQ(col.size(), size_t(spectrogram::kRows));
    }
    // A file at 32 kHz: rows up to 16 kHz.
    const auto cols = spectrogram::fileColumns(monoSine(1000, 0.5, 4096, 32000), 32000, 1024, no);
    ASSERT_FALSE(cols.empty());
    EXPECT_NEAR(peakRow(cols.front()), expectedRow(1000, 32000), 2);
    const std::atomic<bool> yes{true};
    EXPECT_TRUE(spectrogram::fileColumns(monoSine(1000, 0.5, 48000), 48000, 1024, yes).empty());
}

TEST(SpectrogramAnalysis, ColourRampEnds)
{
    EXPECT_EQ(spectrogram::colour(-200), qRgb(13, 13, 51));
    EXPECT_EQ(spectrogram::colour(-90), qRgb(13, 13, 51));
    EXPECT_EQ(spectrogram::colour(0), qRgb(232, 77, 61));
    EXPECT_EQ(spectrogram::colour(12), qRgb(232, 77, 61));
    EXPECT_EQ(spectrogram::colour(-45), qRgb(46, 204, 112)); // t = 0.5
}

class SpectrogramViewTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    QTemporaryDir dir;

    std::string writeWav(const std::string& name, const std::vector<float>& interleaved)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        files::WavFormat f;
        std::ofstream out(path, std::ios::binary);
        out << *files::canonicalWavHeader(f, interleaved.size() * sizeof(float));
        out.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(float)));
        return path;
    }
    void useLibrary(const std::string& path)
    {
        auto scanner = std::make_shared<AudioFileScanner>();
        AudioLibraryItem item;
        item.fullPath = path;
        scanner->recentFiles = std::vector<AudioLibraryItem>{item};
        engine.audioFileScanner = scanner;
    }
};

TEST_F(SpectrogramViewTest, SizeButtonsLiveColumnsAndTheFilePicture)
{
    useLibrary(writeWav("tone.wav", stereoTone({{2000, 0.5}}, 48000)));
    SpectrogramView view(engine);
    view.resize(520, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return view.analysis().hasAnalyzed(); }));
    ASSERT_TRUE(view.profile().has_value());
    EXPECT_NEAR(view.profile()->lufs, -8.0, 2.0); // a 2 kHz sine peaking at −6 dBFS
    EXPECT_EQ(view.offlineColumns().size(), 92u);             // (48000 − 1024) / 512 + 1 frames
    EXPECT_EQ(view.offlineSampleRate(), 48000);
    EXPECT_TRUE(view.statusText().isEmpty());

    // Size buttons: the live ring switches, one button selected.
    for (FFTSize s : {FFTSize::s512, FFTSize::s2048, FFTSize::s1024}) {
        QTest::mouseClick(view.fftButton(s), Qt::LeftButton);
        EXPECT_EQ(view.fftSize(), s);
        EXPECT_EQ(view.ring().fftSize(), int(s));
        for (FFTSize o : spectrogram::allSizes()) EXPECT_EQ(view.fftButton(o)->isChecked(), o == s);
    }
    EXPECT_EQ(view.offlineColumns().size(), 92u); // the file picture keeps its size

    // Live: a column every third block, from the newest stretch of the master output that the
    // panel keeps while it shows (one callback's scope block is shorter than the transform).
    EXPECT_TRUE(engine.isKeepingRecentOutput());
    engine.isPlaying = true;
    for (int i = 0; i < 6; ++i) {
        engine.scopeData = stereoTone({{1000, 0.5}}, 256);
        engine.recentOutput = stereoTone({{1000, 0.5 + 0.01 * i}}, EngineState::kRecentOutputFrames);
        drainEvents();
    }
    EXPECT_EQ(view.ring().currentColumn(), 2);

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            EXPECT_TRUE(near(at(img, 3, 3), ZelvarColors::bgSurface(), 3));
            // The newest column at the right edge, at the 1 kHz row: bright, not the floor colour.
            const QRectF area = view.contentRect();
            const qreal y = area.bottom() - area.height() * (expectedRow(1000, 48000) + 0.5) / 256;
            const QColor c = at(img, area.right() - 1, y);
            EXPECT_GT(c.red() + c.green(), 200) << c.name().toStdString();
        }
    }
    // Silence again: the file picture, in the ramp's colours.
    engine.isPlaying = false;
    drainEvents();
    const QImage img = renderWidget(view, 1);
    const QRectF area = view.contentRect();
    const QColor tone = at(img, area.center().x(), area.bottom() - area.height() * (expectedRow(2000, 48000) + 0.5) / 256);
    EXPECT_GT(tone.red() + tone.green(), 200) << tone.name().toStdString();
    view.hide();
    EXPECT_FALSE(engine.isKeepingRecentOutput());
}

TEST_F(SpectrogramViewTest, SaysWhatItShowsWithoutAPicture)
{
    SpectrogramView view(engine);
    view.resize(420, 320);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.statusText(), QStringLiteral("Load an audio file to view spectrogram"));
    const std::string bad = dir.filePath(QStringLiteral("bad.wav")).toStdString();
    std::ofstream(bad) << "nope";
    useLibrary(bad);
    engine.loadedFileName = std::string("bad.wav");
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return view.analysis().hasAnalyzed(); }));
    EXPECT_TRUE(view.statusText().startsWith(QStringLiteral("Analysis failed: "))) << view.statusText().toStdString();
    // A file shorter than one frame: analysed, no columns, the hint.
    useLibrary(writeWav("short.wav", stereoTone({{1000, 0.5}}, 500)));
    engine.loadedFileName = std::string("short.wav");
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return view.analysis().hasAnalyzed() && !view.analysis().isAnalyzing(); }));
    EXPECT_TRUE(view.offlineColumns().empty());
    EXPECT_EQ(view.statusText(), QStringLiteral("Load an audio file to view spectrogram"));
}

} // namespace
} // namespace zv::test
