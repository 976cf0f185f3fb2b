// The timeline's time axis: x ↔ seconds ↔ samples ↔ beats, wheel zoom and scroll limits, and the
// ruler's ticks.
#include <gtest/gtest.h>

#include "views/timeline/TimelineAxis.h"

using zv::TimelineAxis;

TEST(TimelineAxis, MapsXSecondsSamplesAndBeatsAtSeveralZoomsAndScrolls)
{
    struct Case {
        double zoom, scroll, bpm, x, seconds;
        uint64_t samples;
        double beats;
    };
    const Case cases[] = {
        {100, 0, 120, 50, 0.5, 24000, 1},      {100, 250, 120, 150, 4, 192000, 8},
        {10, 0, 60, 10, 1, 48000, 1},          {5000, 1000, 90, 0, 0.2, 9600, 0.3},
        {120, 60, 120, 60, 1, 48000, 2},       {100, 0, 120, -30, -0.3, 0, -0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scroll " << c.scroll << " x " << c.x);
        TimelineAxis a{c.zoom, c.scroll, c.bpm};
        EXPECT_DOUBLE_EQ(a.secondsForX(c.x), c.seconds);
        EXPECT_EQ(a.samplesForX(c.x), c.samples) << "left of the origin is sample 0";
        EXPECT_NEAR(a.beatsForSeconds(c.seconds), c.beats, 1e-9);
        EXPECT_NEAR(a.xForSeconds(c.seconds), c.x, 1e-9);
        if (c.samples > 0) {
            EXPECT_NEAR(a.xForSamples(c.samples), c.x, 1e-9);
        }
    }
}

TEST(TimelineAxis, WheelAndButtonsClampZoomAndScroll)
{
    TimelineAxis a;
    a.zoom = 11;
    a.wheelZoom(+1);
    EXPECT_DOUBLE_EQ(a.zoom, 10) << "not 9.9";
    a.zoom = 4800;
    a.wheelZoom(-1);
    EXPECT_DOUBLE_EQ(a.zoom, 5000) << "not 5280";
    a.zoom = 10;
    a.zoomOut();
    EXPECT_DOUBLE_EQ(a.zoom, 10);
    a.zoom = 4500;
    a.zoomIn();
    EXPECT_DOUBLE_EQ(a.zoom, 5000);
    a.zoom = 100;
    a.zoomIn();
    EXPECT_DOUBLE_EQ(a.zoom, 120);
    a.zoomIn();
    a.zoomIn();
    EXPECT_EQ(int64_t(a.zoom), 172) << "172.8 reads 172";
    a.scrollOffsetX = 30;
    a.wheelScroll(10, 25);
    EXPECT_DOUBLE_EQ(a.scrollOffsetX, 0) << "never before the origin";
}

TEST(TimelineAxis, RulerTicks)
{
    TimelineAxis a{100, 0, 120};
    auto t = a.ticks(450);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].isBar && t[1].isBar && t[2].isBar) << "a bar of exactly 200 points shows bars only";
    EXPECT_DOUBLE_EQ(t[1].x, 200);
    EXPECT_EQ(t[2].bar, 3);

    a.zoom = 120; // a bar of 240 points: beats every 60
    t = a.ticks(250);
    ASSERT_GE(t.size(), 5u);
    EXPECT_DOUBLE_EQ(t[1].x, 60);
    EXPECT_FALSE(t[1].isBar);
    EXPECT_EQ(t[1].bar, 1);
    EXPECT_EQ(t[1].beat, 2);
    EXPECT_TRUE(t[4].isBar);
    EXPECT_EQ(t[4].bar, 2);

    a = TimelineAxis{100, 250, 120};
    t = a.ticks(300);
    ASSERT_FALSE(t.empty());
    EXPECT_DOUBLE_EQ(t[0].x, 150) << "the tick at x = -50 is skipped";
    EXPECT_EQ(t[0].bar, 3);
}
