// The loudness panel: figure texts and colours by table, the measurement it holds, "Reset", and
// what it draws in both themes at both pixel ratios.
#include <QAbstractButton>
#include <QTest>

#include <cmath>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/main/PanelRegistry.h"
#include "views/meters/LoudnessMeterView.h"
#include "views/meters/LoudnessScale.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using Figures = EngineState::LoudnessFigures;

TEST(LoudnessScale, TextsAndColoursOfTheFigures)
{
    struct Case {
        double lufs;
        const char* text;
        const QColor& (*color)();
    };
    const Case cases[] = {
        {-HUGE_VAL, "-∞", &ZelvarColors::textDisabled}, {-70.0, "-∞", &ZelvarColors::textDisabled},
        {-69.95, "-70.0", &ZelvarColors::textDisabled}, {-30.0, "-30.0", &ZelvarColors::textDisabled},
        {-24.0, "-24.0", &ZelvarColors::textDisabled},  {-20.7, "-20.7", &ZelvarColors::meterGreen},
        {-14.0, "-14.0", &ZelvarColors::meterGreen},    {-10.0, "-10.0", &ZelvarColors::accentWarm},
        {-6.7, "-6.7", &ZelvarColors::muteActive},      {-0.7, "-0.7", &ZelvarColors::muteActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lufs);
        EXPECT_EQ(loudnessscale::lufsText(c.lufs), QString::fromUtf8(c.text));
        EXPECT_EQ(loudnessscale::lufsColor(c.lufs), c.color());
    }
    struct Peak {
        double linear;
        const char* text;
        bool hot;
    };
    const Peak peaks[] = {{0.0, "-∞", false},    {1e-4, "-∞", false}, {0.5, "-6.0", false},
                          {0.988, "-0.1", false}, {0.99, "-0.1", true}, {1.0, "0.0", true},
                          {1.12, "1.0", true}};
    for (const Peak& p : peaks) {
        SCOPED_TRACE(p.linear);
        EXPECT_EQ(loudnessscale::truePeakText(p.linear), QString::fromUtf8(p.text));
        EXPECT_EQ(loudnessscale::truePeakIsHot(p.linear), p.hot);
    }
}

class LoudnessMeterViewTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
};

// Whether some pixel of `r` is within `tolerance` of `c`.
bool hasColour(const QImage& img, const QRectF& r, const QColor& c, int tolerance = 24)
{
    for (qreal y = r.top(); y < r.bottom(); y += 0.5)
        for (qreal x = r.left(); x < r.right(); x += 0.5)
            if (distance(at(img, x, y), c) <= tolerance) return true;
    return false;
}

TEST_F(LoudnessMeterViewTest, HoldsTheMeasurementWhileItExistsAndResetStartsAfresh)
{
    EXPECT_FALSE(engine.isMeasuringLoudness());
    {
        auto* view = new LoudnessMeterView(engine);
        EXPECT_TRUE(engine.isMeasuringLoudness());
        engine.loudness = Figures{-12, -13, -14, 3.5, 0.9, 0.8};
        view->resize(view->sizeHint());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        drainEvents();
        EXPECT_EQ(view->snapshot().figures.integrated, -14);
        QTest::mouseClick(view->resetButton(), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(engine.loudness.get(), Figures{});
        EXPECT_EQ(view->snapshot().figures, Figures{});
        delete view;
    }
    EXPECT_FALSE(engine.isMeasuringLoudness());
    // The right-hand panel's "loudness" tab builds it.
    EXPECT_TRUE(PanelRegistry::application().has(QStringLiteral("LoudnessMeterView")));
}

TEST_F(LoudnessMeterViewTest, DrawsTheFiguresAndBarsInTheirColours)
{
    LoudnessMeterView view(engine);
    view.resize(260, view.sizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Momentary hot, short-term in range, a hot left peak; left bar at 0.95 with its peak line
    // at 0.96, right bar empty with its peak line at 0.5.
    engine.loudness = Figures{-5, -20, -16, 4, 1.0, 0.5};
    engine.leftRMS = 0.95f;
    engine.leftPeak = 0.96f;
    engine.rightRMS = 0.0f;
    engine.rightPeak = 0.5f;
    drainEvents();
    const LoudnessMeterView::Layout l = view.layout();
    EXPECT_LE(l.barL.bottom() + 12, view.sizeHint().height() + 0.5);
    EXPECT_NEAR(l.barL.height(), 80, 1e-9);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            EXPECT_TRUE(near(at(img, 2, view.height() - 2), ZelvarColors::bgPanel()));
            EXPECT_TRUE(hasColour(img, l.rows[0], ZelvarColors::muteActive()));
            EXPECT_TRUE(hasColour(img, l.rows[1], ZelvarColors::meterGreen()));
            EXPECT_FALSE(hasColour(img, l.rows[1], ZelvarColors::muteActive(), 10));
            EXPECT_TRUE(hasColour(img, l.rows[2], ZelvarColors::accentPrimary()));
            EXPECT_TRUE(hasColour(img, l.truePeakL, ZelvarColors::muteActive()));
            EXPECT_FALSE(hasColour(img, l.truePeakR, ZelvarColors::muteActive(), 10));
            // The left bar: green at the bottom, hot near the top, the hot peak line above it.
            EXPECT_TRUE(near(at(img, l.barL.center().x(), l.barL.bottom() - 1.5), ZelvarColors::meterGreen(), 30));
            EXPECT_TRUE(near(at(img, l.barL.center().x(), l.barL.bottom() - 0.94 * 80), ZelvarColors::muteActive(), 40));
            EXPECT_TRUE(near(at(img, l.barL.center().x(), l.barL.bottom() - 0.96 * 80), ZelvarColors::muteActive(), 12));
            // The right bar: the track only, its peak line in chrome halfway up.
            EXPECT_TRUE(near(at(img, l.barR.left() + 3, l.barR.top() + 10), ZelvarColors::bgInset(), 3));
            EXPECT_TRUE(near(at(img, l.barR.left() + 3, l.barR.bottom() - 40), ZelvarColors::chrome(), 12));
        }
    }
}

} // namespace
} // namespace zv::test
