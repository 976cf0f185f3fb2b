// The replicas' knob, fader and pads: the drag law by table, what a knob and a fader show for a
// value, and how a pad draws lit and dark, at device pixel ratios 1 and 2 in both themes.
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <numbers>

#include "ControllerTestSupport.h"
#include "views/controls/ControllerPad.h"
#include "views/controls/InteractiveFader.h"
#include "views/controls/InteractiveKnob.h"
#include "views/controls/LaunchkeyPad.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {
namespace {

using ControlsTest = ThemeTest;

TEST_F(ControlsTest, DragLawOfKnobAndFader)
{
    struct Case {
        const char* what;
        bool knob;
        float start;
        QPointF by;
        float expected;
    };
    const Case cases[] = {
        {"knob up 300 from 0.2 stops at 1", true, 0.2f, {0, -300}, 1.0f},
        {"knob down 300 from 0.2 stops at 0", true, 0.2f, {0, 300}, 0.0f},
        {"knob up 75 is half the range", true, 0.2f, {0, -75}, 0.7f},
        {"knob: horizontal travel is ignored", true, 0.2f, {200, 0}, 0.2f},
        {"fader up 60 is half the range", false, 0.1f, {0, -60}, 0.6f},
        {"fader down 12 from 0.5", false, 0.5f, {30, 12}, 0.4f},
        {"fader up 500 stops at 1", false, 0.5f, {0, -500}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InteractiveKnob knob(QColor(Qt::red), "K");
        InteractiveFader fader(QColor(Qt::red), "F");
        VerticalDragControl* w = c.knob ? static_cast<VerticalDragControl*>(&knob) : &fader;
        w->resize(50, 140);
        w->setValue(c.start);
        QSignalSpy began(w, &VerticalDragControl::gestureBegan), edited(w, &VerticalDragControl::edited),
            ended(w, &VerticalDragControl::gestureEnded);
        drag(w, {25, 30}, c.by, 5);
        ASSERT_EQ(edited.size(), 5); // every step reports
        EXPECT_NEAR(edited.last().at(0).toFloat(), c.expected, 1e-5);
        EXPECT_EQ(began.size(), 1);
        EXPECT_EQ(ended.size(), 1);
    }
}

TEST_F(ControlsTest, DragStartsFromTheValueShownWhenItBegins)
{
    InteractiveKnob knob(QColor(Qt::green), "K");
    knob.resize(52, 70);
    QSignalSpy edited(&knob, &VerticalDragControl::edited);
    drag(&knob, {26, 20}, {0, -15});
    EXPECT_NEAR(edited.last().at(0).toFloat(), 0.1f, 1e-5);
    knob.setValue(0.8f); // moved by hardware since
    drag(&knob, {26, 20}, {0, -15});
    EXPECT_NEAR(edited.last().at(0).toFloat(), 0.9f, 1e-5);
    // Less than a point of travel is a click, not a drag.
    const qsizetype before = edited.size();
    drag(&knob, {26, 20}, {0, -0.5}, 1);
    EXPECT_EQ(edited.size(), before);
}

TEST_F(ControlsTest, KnobReadoutAndDot)
{
    struct Case {
        float v;
        const char* readout;
        double angle;
    };
    for (const Case& c : {Case{0, "0", 135}, Case{0.5f, "64", 270}, Case{1, "127", 405}}) {
        SCOPED_TRACE(c.readout);
        InteractiveKnob knob(QColor(Qt::white), "CUTOFF");
        knob.resize(52, knob.sizeHint().height());
        knob.setValue(c.v);
        EXPECT_EQ(InteractiveKnob::readout(c.v), c.readout);
        EXPECT_DOUBLE_EQ(knob.valueAngle(), c.angle);
        const double a = c.angle * std::numbers::pi / 180;
        const QPointF dot = knob.dotCentre();
        EXPECT_NEAR(dot.x(), 26 + 16.6 * std::cos(a), 1e-6);
        EXPECT_NEAR(dot.y(), 22 + 16.6 * std::sin(a), 1e-6);
    }
}

TEST_F(ControlsTest, KnobAndFaderDrawing)
{
    const QColor red = QColor::fromRgbF(1, 0.2f, 0.1f);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " @" << dpr);
            InteractiveKnob knob(red, "CUTOFF");
            knob.resize(52, knob.sizeHint().height());
            // The value arc runs over the top at 0.5 (the dial's top point) and not at 0.01.
            const QPointF top(26, 22 - 17.6);
            knob.setValue(0.5f);
            EXPECT_TRUE(near(at(renderWidget(knob, dpr, Qt::black), top.x(), top.y()), red, 40));
            knob.setValue(0.01f);
            // Only the 15 % track.
            const QColor faint = at(renderWidget(knob, dpr, Qt::black), top.x(), top.y());
            EXPECT_TRUE(near(faint, over(withOpacity(red, 0.15), knob.palette().window().color()), 30));
            EXPECT_TRUE(near(at(renderWidget(knob, dpr, Qt::black), knob.dotCentre().x(), knob.dotCentre().y()), red, 40));

            InteractiveFader fader(red, "GAIN");
            fader.resize(52, 120);
            const qreal h = fader.canvas().height();
            fader.setValue(0);
            EXPECT_DOUBLE_EQ(fader.thumbY(), h - 4);
            fader.setValue(1);
            EXPECT_DOUBLE_EQ(fader.thumbY(), 4);
            fader.setValue(0.5f);
            const QImage img = renderWidget(fader, dpr, Qt::black);
            // The thumb line in the colour, the level fill below it, the bare track above.
            EXPECT_GT(at(img, 26, fader.thumbY()).red(), 110); // the thumb is grey 0.28
            EXPECT_GT(at(img, 26, fader.thumbY() + 20).red(), 80);
            EXPECT_LT(at(img, 26, fader.thumbY() - 20).red(), 60);
        }
    }
}

TEST_F(ControlsTest, PadsLitAndDark)
{
    const QColor blue = QColor::fromRgbF(0.25f, 0.5f, 1.0f);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " @" << dpr);
            ControllerPad pad("ARC", blue);
            LaunchkeyPad lk("POLY", blue);
            pad.resize(54, 28);
            lk.resize(52, 40);
            EXPECT_EQ(pad.shape(), QRectF(2, 2, 50, 24));
            EXPECT_EQ(lk.shape(), QRectF(3, 3, 46, 34));
            for (ControllerPad* p : {static_cast<ControllerPad*>(&pad), static_cast<ControllerPad*>(&lk)}) {
                const QPointF fill(p->shape().left() + 6, p->shape().top() + 4);
                const QColor dark = at(renderWidget(*p, dpr, Qt::black), fill.x(), fill.y());
                EXPECT_TRUE(near(dark, QColor::fromRgbF(0.13f, 0.13f, 0.13f), 4));
                p->setOn(true);
                const QColor lit = at(renderWidget(*p, dpr, Qt::black), fill.x(), fill.y());
                // Rendered alone, the pad lies over the window colour.
                EXPECT_TRUE(near(lit, over(withOpacity(blue, 0.35), p->palette().window().color()), 4));
            }
        }
    }
}

} // namespace
} // namespace zv::test
