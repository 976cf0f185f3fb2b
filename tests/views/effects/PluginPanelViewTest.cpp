// The insert parameter panel driven as a user does: the effect list (search, category chips,
// unavailable rows), loading an effect into insert slot 0, its knobs writing engine values,
// bypass, remove, and close (which leaves the effect in its slot).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/controls/SegmentButton.h"
#include "views/effects/EffectParamKnob.h"
#include "views/effects/PluginPanelState.h"
#include "views/effects/PluginPanelView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

class Panel : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        useHeadlessHost(s, home);
        view = std::make_unique<PluginPanelView>(s, state);
        view->resize(280, 900);
        view->show();
        drainEvents();
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (auto* r : view->effectRows()) out.push_back(r->text().toStdString());
        return out;
    }
    QAbstractButton* row(const std::string& name)
    {
        for (auto* r : view->effectRows())
            if (r->text().toStdString() == name) return r;
        return nullptr;
    }
    void choose(const std::string& name)
    {
        QAbstractButton* r = row(name);
        ASSERT_NE(r, nullptr) << name;
        QTest::mouseClick(r, Qt::LeftButton);
        drainEvents();
    }
    std::vector<float> slotValues() { return s.fxChainParams.count("insert-0") ? s.fxChainParams["insert-0"] : std::vector<float>{}; }

    TempHome home;
    EngineState s{48000, 256};
    PluginPanelState state;
    std::unique_ptr<PluginPanelView> view;
};

TEST_F(Panel, TheListFollowsSearchAndCategory)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> rows;
    };
    const Step steps[] = {
        {"verb", [&] { QTest::keyClicks(view->searchField(), "verb"); },
         {"Convolution (Native)", "Convolution Reverb", "Reverb", "Reverb (Native)", "Waveguide Reverb"}},
        {"tape", [&] { view->searchField()->setText("tape"); }, {"Saturation", "Tape Delay"}},
        {"delay chip", [&] { QTest::mouseClick(view->categoryChips()[4], Qt::LeftButton); }, {"Tape Delay"}},
        {"cleared", [&] { QTest::mouseClick(view->clearSearchButton(), Qt::LeftButton); },
         {"Delay", "Delay (Native)", "Multitap Delay", "Ping Pong Delay", "Tape Delay"}},
        {"nothing", [&] { view->searchField()->setText("nothing like it"); }, {}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        drainEvents();
        EXPECT_EQ(rows(), st.rows);
        EXPECT_EQ(view->countLabel()->text(), QString::number(st.rows.size()));
    }
    EXPECT_TRUE(view->categoryChips()[4]->isChecked());
    EXPECT_FALSE(view->categoryChips()[0]->isChecked());
}

TEST_F(Panel, OnlyEffectsWithAProcessorCanBeChosen)
{
    view->searchField()->setText("delay");
    drainEvents();
    EXPECT_TRUE(row("Delay")->isEnabled());
    EXPECT_TRUE(row("Delay (Native)")->isEnabled());
    EXPECT_FALSE(row("Ping Pong Delay")->isEnabled());
    choose("Ping Pong Delay");
    EXPECT_FALSE(view->showsEffect()) << "an unavailable row takes no click";
    EXPECT_FALSE(s.masterInserts.get()[0].effect);
}

TEST_F(Panel, ChoosingLoadsSlotZeroAndKnobsWriteEngineValues)
{
    choose("Compressor (Native)");
    ASSERT_TRUE(view->showsEffect());
    EXPECT_EQ(s.masterInserts.get()[0].effect, std::optional<std::string>("Compressor"));
    ASSERT_EQ(view->knobs().size(), 5u);
    std::vector<std::string> names;
    for (auto* k : view->knobs()) names.push_back(k->param().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Threshold", "Ratio", "Attack", "Release", "Makeup"}));

    // Every knob, dragged up 40 points: the engine holds what the knob shows.
    for (size_t i = 0; i < view->knobs().size(); ++i) {
        SCOPED_TRACE(i);
        EffectParamKnob* k = view->knobs()[i];
        const QPoint c = k->knobRect().center().toPoint();
        QTest::mousePress(k, Qt::LeftButton, Qt::NoModifier, c);
        QMouseEvent move(QEvent::MouseMove, QPointF(c + QPoint(0, -40)), k->mapToGlobal(QPointF(c + QPoint(0, -40))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(k, &move);
        QTest::mouseRelease(k, Qt::LeftButton, Qt::NoModifier, c + QPoint(0, -40));
        drainEvents();
        ASSERT_EQ(view->knobs()[i], k) << "the knob survives its own change";
        EXPECT_FLOAT_EQ(slotValues()[i], state.params[i].value);
        EXPECT_FLOAT_EQ(k->param().value, state.params[i].value);
    }
    // A double click sets the middle of the range.
    QTest::mouseDClick(view->knobs()[1], Qt::LeftButton, Qt::NoModifier, view->knobs()[1]->knobRect().center().toPoint());
    drainEvents();
    EXPECT_FLOAT_EQ(slotValues()[1], 10.5f);
}

TEST_F(Panel, BypassKeepsTheValuesRemoveEmptiesTheSlotAndCloseKeepsIt)
{
    choose("Delay");
    view->setParam(0, 2400);
    view->setParam(9, 1) /* out of range: nothing */;
    EXPECT_FLOAT_EQ(slotValues()[0], 2400);

    QTest::mouseClick(view->bypassButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(state.isBypassed);
    EXPECT_TRUE(s.masterInserts.get()[0].bypassed);
    EXPECT_FALSE(s.fxChainEnabled.at("insert-0")) << "a bypassed insert runs nothing";
    EXPECT_FLOAT_EQ(slotValues()[0], 2400) << "and keeps its values";
    QTest::mouseClick(view->bypassButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(state.isBypassed);
    EXPECT_FLOAT_EQ(slotValues()[0], 2400) << "the panel's values come back with the effect";

    struct Row {
        QAbstractButton* (PluginPanelView::*button)() const;
        bool keeps;
    };
    for (const Row row : {Row{&PluginPanelView::closeButton, true}, Row{&PluginPanelView::removeButton, false}}) {
        if (!view->showsEffect()) choose("Delay");
        QTest::mouseClick((view.get()->*row.button)(), Qt::LeftButton);
        drainEvents();
        EXPECT_FALSE(view->showsEffect());
        // Closing the panel leaves the insert playing; removing empties its slot.
        EXPECT_EQ(s.masterInserts.get()[0].effect.has_value(), row.keeps);
        EXPECT_FALSE(view->effectRows().empty()) << "back to the list";
    }
}

TEST_F(Panel, TheShownEffectSurvivesANewView)
{
    choose("Tremolo");
    view = std::make_unique<PluginPanelView>(s, state);
    view->show();
    drainEvents();
    EXPECT_TRUE(view->showsEffect());
    EXPECT_EQ(view->knobs().size(), 2u);
    const QImage img = renderWidget(*view, 2.0);
    EXPECT_EQ(img.pixelColor(4, img.height() - 4).rgb(), ZelvarColors::bgSecondary().rgb());
}

} // namespace
} // namespace zv::test
