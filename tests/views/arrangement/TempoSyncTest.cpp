// The tempo sync calculator: note values to milliseconds, samples and hertz at several tempos
// and sample rates, tap tempo, presets, the tempo taken when the panel is shown, and copying.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSlider>
#include <QTest>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/arrangement/TempoSyncView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;
using Cat = Subdivision::Category;

TEST(TempoSync, NoteValuesAtSeveralTemposAndRates)
{
    struct Case {
        double bpm, rate;
        const char* div;
        const char* ms;
        int64_t samples;
        const char* samplesText;
        const char* hz;
    };
    const Case cases[] = {
        {120, 48000, "1/4", "500.0", 24000, "24.0k", "2.00"},
        {120, 48000, "1/1", "2.0s", 96000, "96.0k", "0.500"},
        {20, 48000, "1/1", "12.0s", 576000, "576.0k", "0.083"},
        {300, 48000, "1/64", "12.5", 600, "600", "80.0"},
        {300, 48000, "1/16T", "33.3", 1599, "1599", "30.0"},
        {120, 48000, "1/8T", "166.7", 8000, "8000", "6.00"},
        {120, 48000, "1/4T", "333.3", 16000, "16.0k", "3.00"},
        {120, 44100, "1/16T", "83.3", 3675, "3675", "12.0"},
        {60, 48000, "1/64", "62.5", 3000, "3000", "16.0"},
        {120, 48000, "1/64", "31.2", 1500, "1500", "32.0"}, // the C library rounds 31.25 to even
        {60, 48000, "1/2.", "3.0s", 144000, "144.0k", "0.333"},
    };
    for (const Case& c : cases) {
        const auto s = Subdivision::fromRaw(c.div);
        ASSERT_TRUE(s) << c.div;
        EXPECT_EQ(TempoSync::formatMs(TempoSync::delayMs(c.bpm, *s)), c.ms) << c.div << " @ " << c.bpm;
        EXPECT_EQ(TempoSync::delaySamples(c.bpm, *s, c.rate), c.samples) << c.div << " @ " << c.bpm;
        EXPECT_EQ(TempoSync::formatSamples(c.samples), c.samplesText);
        EXPECT_EQ(TempoSync::formatHz(TempoSync::lfoHz(c.bpm, *s)), c.hz) << c.div << " @ " << c.bpm;
    }
    const auto quarter = *Subdivision::fromRaw("1/4");
    EXPECT_EQ(TempoSync::formatMs(TempoSync::gateMs(120, quarter, 75)), "375.0");
    EXPECT_EQ(TempoSync::formatMs(TempoSync::gateMs(120, *Subdivision::fromRaw("1/1"), 75)), "1.5s");
    EXPECT_EQ(TempoSync::formatMs(TempoSync::gateMs(20, *Subdivision::fromRaw("1/1"), 75)), "9.0s");
    EXPECT_EQ(TempoSync::lfoHz(std::nan(""), quarter), 0.0);
    EXPECT_EQ(TempoSync::delaySamples(std::nan(""), quarter, 48000), 0);
    EXPECT_FALSE(Subdivision::fromRaw("1/3"));

    struct Family { Cat c; std::vector<QString> rows; };
    for (const Family& f : {Family{Cat::standard, {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"}},
                            Family{Cat::dotted, {"1/2.", "1/4.", "1/8.", "1/16."}},
                            Family{Cat::triplet, {"1/2T", "1/4T", "1/8T", "1/16T"}}}) {
        std::vector<QString> labels;
        for (const Subdivision& s : Subdivision::of(f.c)) labels.push_back(s.shortLabel());
        EXPECT_EQ(labels, f.rows);
    }
}

TEST(TempoSync, TapTempoFromIntervals)
{
    using namespace std::chrono;
    using Clock = TapTempo::Clock;
    struct Case {
        std::vector<int> tapsMs; // instants of the taps
        std::optional<double> bpm;
    };
    const Case cases[] = {
        {{0}, std::nullopt},
        {{0, 500}, 120.0},
        {{0, 1000}, 60.0},
        {{0, 100, 200}, std::nullopt},             // 600 BPM: out of range
        {{0, 3000, 6000}, std::nullopt},           // each tap starts a new series
        {{0, 500, 3600, 4600}, 60.0},              // a new series replaces the old result
        {{0, 500, 3600}, 120.0},                   // the old result stays until two new taps
        {{0, 2000, 4000}, 30.0},                   // exactly 2 s continues the series
        {{0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4250}, 60.0 / (3250.0 / 7 / 1000)}, // last eight
        {{0, 1000, 1100}, 60.0 / 0.55},
    };
    for (const Case& c : cases) {
        TapTempo taps;
        const Clock::time_point t0{};
        for (const int ms : c.tapsMs) taps.tap(t0 + milliseconds(ms));
        ASSERT_EQ(taps.bpm().has_value(), c.bpm.has_value()) << c.tapsMs.size();
        if (c.bpm) {
            EXPECT_NEAR(*taps.bpm(), *c.bpm, 1e-9);
        }
    }
}

namespace {

class TempoSyncViewTest : public test::ThemeTest {
protected:
    void show()
    {
        view = std::make_unique<TempoSyncView>(state);
        view->resize(420, 420);
        view->show();
        drainEvents();
    }
    void click(QRectF r) { QTest::mouseClick(view.get(), Qt::LeftButton, {}, r.center().toPoint()); }
    EngineState state;
    std::unique_ptr<TempoSyncView> view;
};

} // namespace

TEST_F(TempoSyncViewTest, TempoOnShowPresetsTapAndCategories)
{
    struct Case { float base; double bpm; };
    for (const Case c : {Case{0, 120}, Case{500, 120}, Case{140, 140}, Case{19.5f, 120}}) {
        state.arpBaseBPM = c.base;
        show();
        EXPECT_EQ(view->bpm(), c.bpm) << c.base;
    }
    click(view->presetRect(1));
    EXPECT_EQ(view->bpm(), 100);
    EXPECT_EQ(view->bpmSlider()->value(), 200);
    view->bpmSlider()->setValue(239); // one step under 120
    EXPECT_EQ(view->bpm(), 119.5);
    view->gateSlider()->setValue(10);
    EXPECT_EQ(view->gatePercent(), 50);

    const auto t0 = TapTempo::Clock::now();
    view->tapTempo(t0);
    EXPECT_TRUE(view->useRect().isEmpty());
    view->tapTempo(t0 + std::chrono::milliseconds(400));
    ASSERT_EQ(view->tapBpm(), 150.0);
    EXPECT_EQ(view->bpm(), 119.5) << "a tap never changes the tempo";
    click(view->useRect());
    EXPECT_EQ(view->bpm(), 150.0);

    click(view->categoryRect(Cat::triplet));
    EXPECT_EQ(view->selectedCategory(), Cat::triplet);
    ASSERT_EQ(view->rows().size(), 4u);
    EXPECT_EQ(view->rows()[0].shortLabel(), "1/2T");
}

TEST_F(TempoSyncViewTest, ACellClickCopiesItsValue)
{
    state.arpBaseBPM = 120;
    show();
    EXPECT_EQ(view->sampleRate(), 48000);
    const auto rows = view->rows();
    ASSERT_EQ(rows[2].shortLabel(), "1/4");
    struct Case { int column; const char* shown; const char* copied; };
    for (const Case c : {Case{1, "500.0", "500.00"}, Case{2, "24.0k", "24000"}, Case{3, "2.00", "2.0000"},
                         Case{4, "375.0", "375.00"}}) {
        EXPECT_EQ(view->cellText(rows[2], c.column), c.shown);
        click(view->cellRect(2, c.column));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        EXPECT_EQ(view->copiedValue(), c.copied);
        EXPECT_TRUE(view->isCopiedToastShown());
    }
    // The notice goes after a while; the copied text stays.
    ASSERT_TRUE(waitFor([&] { return !view->isCopiedToastShown(); }));
    EXPECT_EQ(view->copiedValue(), "375.00");

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = test::renderWidget(*view, dpr);
            // An even row lies on the panel colour; the header row on the elevated colour.
            const QRectF row0 = view->cellRect(0, 0);
            EXPECT_EQ(test::at(img, 45, row0.top() + 3).rgb(), ZelvarColors::bgPanel().rgb()) << theme.toStdString() << dpr;
            EXPECT_EQ(test::at(img, 45, row0.top() - 3).rgb(), ZelvarColors::bgElevated().rgb());
        }
    }
}
