// The insert panel's knob: its arithmetic (normalised value, angle, value text, drag with and
// without Shift, snapping, reset) and the real widget under mouse drags and double clicks.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "views/effects/EffectParamKnob.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

EffectParam param(float min, float max, float value, const std::string& unit = "", float step = 0)
{
    EffectParam p;
    p.min = min;
    p.max = max;
    p.value = value;
    p.unit = unit;
    p.step = step;
    p.defaultValue = (min + max) * 0.5f;
    return p;
}

TEST(EffectParamKnob, DragArithmetic)
{
    struct Case {
        const char* what;
        EffectParam p;
        float dy;
        bool fine;
        float expected;
    };
    const Case cases[] = {
        {"up 100 points across delay time", param(1, 96000, 4800), -100, false, 52799.5f},
        {"the same with Shift", param(1, 96000, 4800), -100, true, 14399.9f},
        {"down lowers", param(0, 1, 0.5f), 50, false, 0.25f},
        {"clamped at the top", param(0, 1, 0.9f), -100, false, 1.0f},
        {"clamped at the bottom", param(-12, 12, 0), 400, false, -12.0f},
        {"below the range starts from the range start", param(1, 20, 0.25f), -1, false, 1.0f},
        {"an empty range reports its value", param(3, 3, 3), -40, false, 3.0f},
        {"snapped to the step", param(0, 10, 5, "", 1), -13, false, 6.0f},
        {"halves snap away from zero", param(0, 10, 0, "", 1), -50, false, 3.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const float start = EffectParamKnob::normalized(k.p);
        EXPECT_NEAR(EffectParamKnob::dragged(k.p, start, k.dy, k.fine), k.expected, std::abs(k.expected) * 1e-5f + 1e-4f);
    }
}

TEST(EffectParamKnob, AngleAndValueText)
{
    EXPECT_DOUBLE_EQ(EffectParamKnob::valueAngle(param(3, 3, 3)), 135.0);
    EXPECT_NEAR(EffectParamKnob::valueAngle(param(1, 20, 0.25f)), 124.34, 0.01);
    EXPECT_NEAR(EffectParamKnob::valueAngle(param(0, 1, 1)), 405.0, 1e-4);
    const std::pair<EffectParam, QString> texts[] = {
        {param(1, 96000, 4800, "smp"), "4800.0smp"},
        {param(0, 1, 0.3f), "0.3"},
        {param(0, 1, 0.95f), "0.9"},
        {param(0.1f, 20, 5, "Hz"), "5.0Hz"},
        {param(1, 20, 4, ":1"), "4.0:1"},
    };
    for (const auto& [p, text] : texts) EXPECT_EQ(EffectParamKnob::formattedValue(p), text);
}

class KnobWidget : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        knob = std::make_unique<EffectParamKnob>(param(1, 96000, 4800, "smp"));
        knob->resize(knob->sizeHint());
        knob->show();
        connect();
    }
    void connect()
    {
        QObject::connect(knob.get(), &EffectParamKnob::edited, [this](float v) {
            values.push_back(v);
            EffectParam p = knob->param();
            p.value = v;
            knob->setParam(p);
        });
    }
    QPoint centre() const { return knob->knobRect().center().toPoint(); }
    void drag(int dy, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(knob.get(), Qt::LeftButton, mods, centre());
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, QPointF(centre() + QPoint(0, dy * step / 4)),
                             knob->mapToGlobal(QPointF(centre() + QPoint(0, dy * step / 4))), Qt::NoButton,
                             Qt::LeftButton, mods);
            QApplication::sendEvent(knob.get(), &move);
        }
        QTest::mouseRelease(knob.get(), Qt::LeftButton, mods, centre() + QPoint(0, dy));
    }
    std::unique_ptr<EffectParamKnob> knob;
    std::vector<float> values;
};

TEST_F(KnobWidget, DragsKeepTheirStartAndShiftIsFine)
{
    drag(-100);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values.back(), 52799.5f, 1.0f) << "each move counts from where the drag began";
    EXPECT_FALSE(knob->isDragging());
    values.clear();
    EffectParam p = knob->param();
    p.value = 4800;
    knob->setParam(p);
    drag(-100, Qt::ShiftModifier);
    EXPECT_NEAR(values.back(), 14399.9f, 1.0f);
}

TEST_F(KnobWidget, DoubleClickAsksForTheMiddleAndClicksDoNothing)
{
    QTest::mouseClick(knob.get(), Qt::LeftButton, Qt::NoModifier, centre());
    EXPECT_TRUE(values.empty()) << "a click is not a drag";
    QTest::mouseDClick(knob.get(), Qt::LeftButton, Qt::NoModifier, centre());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 48000.5f);
    QTest::mouseDClick(knob.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, knob->height() - 2));
    EXPECT_EQ(values.size(), 1u) << "only on the face";
}

TEST_F(KnobWidget, ArcFollowsTheValueInBothThemes)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            EffectParam p = knob->param();
            p.value = p.max;
            knob->setParam(p);
            const QImage full = renderWidget(*knob, dpr);
            p.value = p.min;
            knob->setParam(p);
            const QImage empty = renderWidget(*knob, dpr);
            // The top of the track: lit with the accent at full, dark at the range start.
            const QPoint top = QPointF(knob->knobRect().center().x() * dpr, (knob->knobRect().top() + 6) * dpr).toPoint();
            const QColor lit = full.pixelColor(top), dark = empty.pixelColor(top);
            const QColor accent = ZelvarColors::accentPrimary();
            EXPECT_LT(std::abs(lit.red() - accent.red()) + std::abs(lit.green() - accent.green()) +
                          std::abs(lit.blue() - accent.blue()),
                      60)
                << theme.toStdString() << " " << dpr;
            EXPECT_GT(std::abs(dark.red() - accent.red()) + std::abs(dark.green() - accent.green()) +
                          std::abs(dark.blue() - accent.blue()),
                      60);
        }
    }
}

} // namespace
} // namespace zv::test
