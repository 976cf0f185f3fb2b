// The shared panel controls: value formatting, the knob's drag rule and ring, the envelope
// slider, the toggle and menu faces, the waveform preview and the controller accent colour.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <cmath>

#include "views/controls/AdsrSlider.h"
#include "views/controls/ControllerAccent.h"
#include "views/controls/KnobArc.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/ParamFormat.h"
#include "views/controls/ParamKnobView.h"
#include "views/controls/ToggleButton.h"
#include "views/controls/WaveformPreview.h"

namespace zv::test {
namespace {

TEST(PanelControls, FormatValueByUnit)
{
    const std::tuple<float, const char*, const char*> rows[] = {
        {0.5f, "", "50%"},        {0.25f, "furlong", "25%"}, {999.9f, "Hz", "999.9"}, {1000, "Hz", "1.0k"},
        {12500, "Hz", "12.5k"},   {0.9995f, "s", "999ms"},  {1.0f, "s", "1.0s"},     {0.25f, "s", "250ms"},
        {-0.4f, "st", "+0st"},    {2.5f, "st", "+3st"},     {-2.5f, "ct", "-3ct"},   {7.4f, "st", "+7st"},
        {-6, "dB", "-6.0 dB"},    {20, "ms", "20 ms"},      {120, "bpm", "120"},     {4, "", "400%"},
        {std::nanf(""), "st", "--"},
    };
    for (const auto& [v, unit, want] : rows)
        EXPECT_EQ(ParamFormat::formatValue(v, QString::fromLatin1(unit)), QString::fromLatin1(want)) << v << " " << unit;
}

TEST(PanelControls, KnobDragFollowsThePointerAndClamps)
{
    ParamKnobView knob(QStringLiteral("Level"), 0, 1, QString());
    knob.resize(knob.sizeHint());
    QObject::connect(&knob, &ParamKnobView::edited, &knob, &ParamKnobView::setValue);
    int began = 0, ended = 0;
    QObject::connect(&knob, &ParamKnobView::gestureBegan, [&] { ++began; });
    QObject::connect(&knob, &ParamKnobView::gestureEnded, [&] { ++ended; });
    knob.show();
    const QPoint c = knob.knobRect().center().toPoint();
    const auto drag = [&](int dy) {
        QTest::mousePress(&knob, Qt::LeftButton, {}, c);
        QTest::mouseMove(&knob, c + QPoint(3, dy / 2));
        QTest::mouseMove(&knob, c + QPoint(7, dy));
        QTest::mouseRelease(&knob, Qt::LeftButton, {}, c + QPoint(7, dy));
    };
    drag(40);
    EXPECT_FLOAT_EQ(knob.value(), 0.0f) << "down from the lower bound stays there";
    drag(-100);
    EXPECT_NEAR(knob.value(), 0.5f, 1e-6);
    drag(-50);
    EXPECT_NEAR(knob.value(), 0.75f, 1e-6) << "a second drag starts from the value left by the first";
    drag(-400);
    EXPECT_FLOAT_EQ(knob.value(), 1.0f);
    EXPECT_EQ(began, 4);
    EXPECT_EQ(ended, 4);
    EXPECT_FLOAT_EQ(ParamKnobView::dragged(-24, -200, -24, 24), 24.0f);
    EXPECT_EQ(knob.valueText(), QStringLiteral("100%"));
}

TEST(PanelControls, KnobArcGeometry)
{
    EXPECT_DOUBLE_EQ(KnobArc::normalized(0, 0, 1), 0.0);
    EXPECT_NEAR(KnobArc::normalized(1.5f, 0, 1), 1.5, 1e-7) << "not clamped";
    EXPECT_NEAR(KnobArc::normalized(-12, -24, 24), 0.25, 1e-7);
    EXPECT_DOUBLE_EQ(KnobArc::pointerAngle(0), 135.0);
    EXPECT_DOUBLE_EQ(KnobArc::pointerAngle(1), 405.0);
    EXPECT_LT(KnobArc::pointerAngle(-0.1), 135.0);
}

TEST(PanelControls, AdsrSliderSetsTheValueFromThePointerHeight)
{
    EXPECT_FLOAT_EQ(AdsrSlider::valueAt(0, 60, 0.001f, 2), 2.0f);
    EXPECT_FLOAT_EQ(AdsrSlider::valueAt(90, 60, 0.001f, 2), 0.001f);
    EXPECT_FLOAT_EQ(AdsrSlider::valueAt(-5, 60, 0, 1), 1.0f);
    EXPECT_NEAR(AdsrSlider::valueAt(15, 60, 0, 1), 0.75f, 1e-6);

    AdsrSlider slider(QStringLiteral("S"), 0, 1);
    slider.resize(40, slider.sizeHint().height());
    float got = -1;
    QObject::connect(&slider, &AdsrSlider::edited, [&](float v) { got = v; });
    slider.show();
    const QRectF a = slider.slotArea();
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(20, int(a.top())));
    EXPECT_FLOAT_EQ(got, 1.0f) << "a plain click at the top sets the upper bound";
    QTest::mouseMove(&slider, QPoint(20, int(a.bottom()) + 30));
    EXPECT_FLOAT_EQ(got, 0.0f) << "below the area holds the lower bound";
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(20, int(a.bottom()) + 30));
}

TEST(PanelControls, ToggleAndMenuFaces)
{
    ToggleButton plain;
    EXPECT_EQ(plain.faceText(), QStringLiteral("OFF"));
    plain.setOn(true);
    EXPECT_EQ(plain.faceText(), QStringLiteral("ON"));
    ToggleButton labelled(QStringLiteral("LOOP"));
    EXPECT_EQ(labelled.faceText(), QStringLiteral("LOOP"));
    const QColor off = labelled.fillColor();
    labelled.setOn(true);
    EXPECT_EQ(labelled.faceText(), QStringLiteral("LOOP"));
    EXPECT_NE(labelled.fillColor(), off) << "only the colours tell the state";
    EXPECT_EQ(labelled.textColor(), QColor(Qt::black));

    MenuPicker menu({QStringLiteral("Up"), QStringLiteral("Down")});
    menu.setSelection(QStringLiteral("Sideways"));
    QStringList chosen;
    QObject::connect(&menu, &MenuPicker::chosen, [&](const QString& s) { chosen << s; });
    std::unique_ptr<QMenu> m(menu.buildMenu(nullptr));
    ASSERT_EQ(m->actions().size(), 2);
    for (QAction* a : m->actions()) EXPECT_FALSE(a->isChecked()) << "a selection outside the items marks nothing";
    menu.setSelection(QStringLiteral("Down"));
    m.reset(menu.buildMenu(nullptr));
    EXPECT_TRUE(m->actions()[1]->isChecked());
    m->actions()[1]->trigger();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("Down")}) << "choosing the current entry still reports it";
}

TEST(PanelControls, WaveformSamplesAndCycle)
{
    using W = WaveformPreview;
    const std::tuple<double, W::Shape, double> rows[] = {
        {M_PI / 2, W::Shape::sine, 1.0},     {0, W::Shape::saw, -1.0},         {M_PI, W::Shape::saw, 0.0},
        {0.1, W::Shape::square, 1.0},        {M_PI, W::Shape::square, -1.0},   {0, W::Shape::triangle, -1.0},
        {M_PI, W::Shape::triangle, 1.0},     {1.5 * M_PI, W::Shape::triangle, 0.0},
    };
    for (const auto& [phase, shape, want] : rows) EXPECT_NEAR(W::sample(phase, shape), want, 1e-9) << phase;
    EXPECT_TRUE(W::cycle(0, 48, W::Shape::sine).isEmpty());
    const QPainterPath p = W::cycle(100, 48, W::Shape::square);
    EXPECT_EQ(p.elementCount(), 100);
    EXPECT_DOUBLE_EQ(p.elementAt(0).y, 4.0);
}

TEST(PanelControls, ControllerAccentResolvesFromTheNearestWriter)
{
    QWidget outer;
    auto* inner = new QWidget(&outer);
    auto* knob = new QWidget(inner);
    EXPECT_EQ(ControllerAccent::color(knob), std::nullopt) << "no writer: the arc uses the theme accent";
    ControllerAccent::setColor(&outer, QColor(Qt::red));
    EXPECT_EQ(ControllerAccent::color(knob), QColor(Qt::red));
    ControllerAccent::setColor(inner, std::nullopt);
    EXPECT_EQ(ControllerAccent::color(knob), std::nullopt) << "a writer of none hides the colour above";
    ControllerAccent::setColor(knob, QColor(Qt::blue));
    EXPECT_EQ(ControllerAccent::color(knob), QColor(Qt::blue));
    ControllerAccent::setOverride(&outer, QColor(Qt::green));
    EXPECT_EQ(ControllerAccent::override(knob), QColor(Qt::green));
}

} // namespace
} // namespace zv::test
