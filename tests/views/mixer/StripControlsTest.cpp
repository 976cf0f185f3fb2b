// The strip controls: the gain text and the value rules by table, the fader position rule, and
// the real widgets driven with the pointer and drawn in both themes at both pixel ratios.
#include <QSignalSpy>
#include <QTest>

#include "views/controls/GainText.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/SendKnobView.h"
#include "views/controls/StripGestures.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

TEST(GainText, ReadsDecibelsWithOneDecimal)
{
    const std::pair<float, const char*> cases[] = {
        {1.0f, "0.0 dB"},     {0.5f, "-6.0 dB"},   {0.8f, "-1.9 dB"}, {2.0f, "6.0 dB"},
        {0.0011f, "-59.2 dB"}, {0.001f, "-inf dB"}, {0.0f, "-inf dB"}, {-1.0f, "-inf dB"},
        {std::nanf(""), "-inf dB"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(linearToDb(v), QString::fromLatin1(text)) << v;
}

TEST(StripGestures, MapPointerTravelToValues)
{
    // Fader: absolute, top 1, bottom 0, clamped outside.
    EXPECT_FLOAT_EQ(strip::faderValueAt(0, 180), 1.0f);
    EXPECT_FLOAT_EQ(strip::faderValueAt(45, 180), 0.75f);
    EXPECT_FLOAT_EQ(strip::faderValueAt(90, 180), 0.5f);
    EXPECT_FLOAT_EQ(strip::faderValueAt(-30, 180), 1.0f);
    EXPECT_FLOAT_EQ(strip::faderValueAt(400, 180), 0.0f);
    EXPECT_FLOAT_EQ(strip::faderValueAt(10, 0), 0.0f);
    // Pan: 50 points a unit, clamped to -1...1.
    const std::tuple<float, double, float> pans[] = {
        {0.0f, 25, 0.5f}, {0.0f, 200, 1.0f}, {0.8f, -30, 0.2f}, {0.0f, -100, -1.0f}, {-0.5f, 50, 0.5f}};
    for (const auto& [start, dx, want] : pans) EXPECT_FLOAT_EQ(strip::panAfterDrag(start, dx), want) << start << " " << dx;
    // Send: 80 points upwards span the range, clamped to 0...1.
    EXPECT_FLOAT_EQ(strip::sendAfterDrag(0.25f, -40), 0.75f);
    EXPECT_FLOAT_EQ(strip::sendAfterDrag(0.25f, -400), 1.0f);
    EXPECT_FLOAT_EQ(strip::sendAfterDrag(0.25f, 40), 0.0f);
}

TEST(StripGestures, FaderFollowsTheEngineOnlyBeyondItsHysteresis)
{
    strip::FaderFollower f(1.0f);
    EXPECT_TRUE(f.seed(0.5f)) << "seeding from 1.0 to 0.5 is a change";
    EXPECT_FLOAT_EQ(f.value(), 0.5f);
    struct Step {
        float engine;
        bool moves;
        float value;
    };
    const Step steps[] = {{0.505f, false, 0.5f}, {0.52f, true, 0.52f}, {0.52f, false, 0.52f}, {0.9f, true, 0.9f}};
    for (const Step& s : steps) {
        EXPECT_EQ(f.follow(s.engine), s.moves) << s.engine;
        EXPECT_FLOAT_EQ(f.value(), s.value) << s.engine;
    }
    // The echo of a drag never moves the thumb back.
    EXPECT_TRUE(f.drag(0.3f));
    EXPECT_FALSE(f.follow(0.305f));
    EXPECT_FLOAT_EQ(f.value(), 0.3f);
    strip::FaderFollower one(1.0f);
    EXPECT_FALSE(one.seed(1.0f)) << "a gain of 1.0 sends nothing when shown";
}

class StripControlTest : public ThemeTest {};

TEST_F(StripControlTest, FaderJumpsToThePressAndClampsTheDrag)
{
    VerticalFaderView fader;
    fader.resize(32, 180);
    fader.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fader));
    std::vector<float> sent;
    QObject::connect(&fader, &VerticalFaderView::edited, [&](float v) {
        sent.push_back(v);
        fader.setValue(v);
    });
    QSignalSpy began(&fader, &VerticalFaderView::gestureBegan), ended(&fader, &VerticalFaderView::gestureEnded);
    QTest::mousePress(&fader, Qt::LeftButton, {}, QPoint(16, 45));
    ASSERT_EQ(sent.size(), 1u) << "a plain press already acts";
    EXPECT_FLOAT_EQ(sent.back(), 0.75f);
    EXPECT_TRUE(fader.isDragging());
    QTest::mouseMove(&fader, QPoint(16, -40));
    EXPECT_FLOAT_EQ(sent.back(), 1.0f);
    QTest::mouseMove(&fader, QPoint(16, 500));
    EXPECT_FLOAT_EQ(sent.back(), 0.0f);
    QTest::mouseRelease(&fader, Qt::LeftButton, {}, QPoint(16, 500));
    EXPECT_EQ(began.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(fader.isDragging());
    fader.setValue(1.7f);
    EXPECT_DOUBLE_EQ(fader.thumbCentre().y(), 0.0) << "a value above 1 draws at the top";
    fader.setValue(-2.0f);
    EXPECT_DOUBLE_EQ(fader.thumbCentre().y(), 180.0);
}

TEST_F(StripControlTest, KnobsAddTheTravelToTheValueTheDragBeganAt)
{
    PanKnobView pan;
    pan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pan));
    pan.setPan(0.8f);
    std::vector<float> sent;
    // The owner feeds every value straight back: the result still depends on the travel only.
    QObject::connect(&pan, &PanKnobView::edited, [&](float v) {
        sent.push_back(v);
        pan.setPan(v);
    });
    QTest::mousePress(&pan, Qt::LeftButton, {}, QPoint(17, 17));
    for (int x = 16; x >= 2; --x) QTest::mouseMove(&pan, QPoint(x, 17));
    QTest::mouseMove(&pan, QPoint(-13, 17));
    QTest::mouseRelease(&pan, Qt::LeftButton, {}, QPoint(-13, 17));
    ASSERT_FALSE(sent.empty());
    EXPECT_NEAR(sent.back(), 0.2f, 1e-5);
    EXPECT_NEAR(pan.pointerAngleDeg(), 135.0 * 0.2, 1e-3);

    SendKnobView send(QStringLiteral("A"));
    send.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&send));
    send.setLevel(0.25f);
    std::vector<float> levels;
    QObject::connect(&send, &SendKnobView::edited, [&](float v) {
        levels.push_back(v);
        send.setLevel(v);
    });
    const QPoint c = send.knobRect().center().toPoint();
    QTest::mousePress(&send, Qt::LeftButton, {}, c);
    for (int dy = 1; dy <= 40; dy += 3) QTest::mouseMove(&send, c - QPoint(0, dy));
    QTest::mouseMove(&send, c - QPoint(0, 40));
    QTest::mouseRelease(&send, Qt::LeftButton, {}, c - QPoint(0, 40));
    ASSERT_FALSE(levels.empty());
    EXPECT_NEAR(levels.back(), 0.75f, 1e-5);
}

TEST_F(StripControlTest, MuteAndSoloButtonsReportClicksAndShowTheirState)
{
    MuteSoloButton mute(QStringLiteral("M"), &ThemePalette::muteActive, Qt::white);
    mute.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mute));
    EXPECT_EQ(mute.size(), QSize(24, 18));
    QSignalSpy clicks(&mute, &QAbstractButton::clicked);
    QTest::mouseClick(&mute, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(mute.isActive()) << "the owner decides what it shows";
    EXPECT_NE(mute.labelColor(), QColor(Qt::white));
    mute.setActive(true);
    EXPECT_EQ(mute.labelColor(), QColor(Qt::white));
}

TEST_F(StripControlTest, MeterAndFaderDrawTheirLevelsInBothThemes)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            VerticalMeterView meter;
            meter.resize(12, 180);
            meter.setLevel(0.25f);
            const QImage img = renderWidget(meter, dpr);
            // A quarter of the height is lit; its top is the red end whatever the level.
            EXPECT_TRUE(near(at(img, 6, 180 - 1 - 45 + 2), ZelvarColors::meterRed(), 40));
            EXPECT_TRUE(near(at(img, 6, 60), ZelvarColors::bgInset(), 6)) << "unlit above the bar";
            meter.setLevel(1.5f);
            EXPECT_DOUBLE_EQ(meter.barRect().height(), 180.0) << "a level above 1 draws a full bar";
            meter.setLevel(0);
            EXPECT_TRUE(meter.barRect().isEmpty());

            VerticalFaderView fader;
            fader.resize(32, 180);
            fader.setValue(0.5f);
            const QImage f = renderWidget(fader, dpr, ZelvarColors::bgSecondary());
            // The thumb sits at half height; the fill is accent-tinted below it, not above.
            EXPECT_TRUE(near(at(f, 16, 87), ZelvarColors::metalLight(), 60));
            const QColor below = at(f, 4, 150), above = at(f, 4, 30);
            EXPECT_GT(distance(below, above), 2) << "the fill tints the lower half";
        }
    }
}

} // namespace
} // namespace zv::test
