// The output strip: the level arithmetic by table, and what the strip draws from the engine's
// level fields in both themes at both pixel ratios.
#include <QTest>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/meters/MeterScale.h"
#include "views/meters/MeterView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

TEST(MeterScale, MapsKnownLevels)
{
    struct Case {
        float level;
        double db;
        double widthOf100;
        const char* text;
        bool hot;
    };
    const Case cases[] = {
        {0.0f, -200.0, 0.0, "-inf", false},  {0.001f, -60.0, 0.0, "-60.0", false},
        {0.5f, -6.0206, 89.966, "-6.0", false}, {0.9f, -0.9151, 98.475, "-0.9", true},
        {1.0f, 0.0, 100.0, "0.0", true},      {2.0f, 6.0206, 100.0, "6.0", true},
        {0.0009f, -60.915, 0.0, "-inf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(meterscale::decibels(c.level), c.db, 1e-3);
        EXPECT_NEAR(meterscale::barWidth(c.level, 100), c.widthOf100, 1e-3);
        EXPECT_EQ(meterscale::readoutText(c.level), QString::fromLatin1(c.text));
        EXPECT_EQ(meterscale::isHot(c.level), c.hot);
    }
    EXPECT_EQ(meterscale::barWidth(1.0f, 0), 0.0);
}

class MeterViewTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    void setLevels(float lp, float rp, float lr, float rr)
    {
        engine.leftPeak = lp;
        engine.rightPeak = rp;
        engine.leftRMS = lr;
        engine.rightRMS = rr;
        drainEvents();
    }
};

TEST_F(MeterViewTest, DrawsBarsMarkersAndReadoutsFromTheLevelFields)
{
    MeterView view(engine);
    view.resize(600, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.sizeHint().height(), 40);
    // Left: RMS 0.5, peak 1.0 (hot). Right: silence.
    setLevels(1.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(view.snapshot().leftPeak, 1.0f);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        // The title's width follows the theme's type.
        const MeterView::Layout l = view.layout();
        ASSERT_GT(l.leftTrack.width(), 100);
        EXPECT_NEAR(l.leftTrack.width(), l.rightTrack.width(), 0.5);
        EXPECT_NEAR(l.leftTrack.height(), 10, 1e-9);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            const qreal y = l.leftTrack.center().y();
            // The RMS bar starts green and ends, 90 % along the track (0.5 is −6 dB), in red:
            // the whole ramp is compressed into the lit part.
            EXPECT_TRUE(near(at(img, l.leftTrack.left() + 2, y), ZelvarColors::meterGreenLow(), 24));
            const qreal rmsEnd = l.leftTrack.left() + meterscale::barWidth(0.5f, l.leftTrack.width());
            EXPECT_TRUE(near(at(img, rmsEnd - 2, y), ZelvarColors::meterRed(), 40));
            // The hot peak marker at the trailing end.
            EXPECT_TRUE(near(at(img, l.leftTrack.right() - 0.5, y), ZelvarColors::meterRed(), 12));
            // Between bar and marker: the empty slot.
            const QColor slot = at(img, (rmsEnd + l.leftTrack.right()) / 2 - 3, y);
            EXPECT_LT(distance(slot, ZelvarColors::bgInset()), 40);
            // The silent channel: no bar, no marker.
            EXPECT_LT(distance(at(img, l.rightTrack.left() + 3, y), ZelvarColors::bgInset()), 40);
            EXPECT_LT(distance(at(img, l.rightTrack.center().x(), y), ZelvarColors::bgInset()), 40);
            // The readouts: red ink in the upper line (0.0), grey ink in the lower (-inf).
            bool red = false, redBelow = false;
            for (qreal x = l.readouts.left(); x < l.readouts.right(); x += 0.5) {
                for (qreal yy = 4; yy < 20; yy += 0.5) red |= distance(at(img, x, yy), ZelvarColors::meterRed()) < 40;
                for (qreal yy = 21; yy < 36; yy += 0.5)
                    redBelow |= distance(at(img, x, yy), ZelvarColors::meterRed()) < 40;
            }
            EXPECT_TRUE(red);
            EXPECT_FALSE(redBelow);
        }
    }
}

TEST_F(MeterViewTest, AQuietPeakNearTheStartDrawsNoMarkerAndANarrowStripNothing)
{
    MeterView view(engine);
    view.resize(600, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // −59.5 dB: the marker would sit under 2 points from the start.
    setLevels(0.00106f, 0.00106f, 0.0f, 0.0f);
    const MeterView::Layout l = view.layout();
    ASSERT_LT(meterscale::barWidth(0.00106f, l.leftTrack.width()), 2.0);
    const QImage img = renderWidget(view, 1);
    for (qreal x = l.leftTrack.left() + 0.5; x < l.leftTrack.left() + 4; x += 0.5)
        EXPECT_LT(distance(at(img, x, l.leftTrack.center().y()), ZelvarColors::bgInset()), 40);

    view.resize(80, 40);
    EXPECT_EQ(view.layout().leftTrack.width(), 0);
    setLevels(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(renderWidget(view, 2).isNull());
}

} // namespace
} // namespace zv::test
