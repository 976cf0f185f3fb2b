// The three controller replicas: every knob and fader drag stores its value in ControllerState
// and reports its parameter id (a table over all cells), outside changes move the controls and
// light the pads without a report, and the family's geometry and colours.
#include <QTest>

#include "ControllerTestSupport.h"
#include "state/ControllerParamIds.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/controls/ControllerPad.h"
#include "views/controls/InteractiveFader.h"
#include "views/controls/InteractiveKnob.h"
#include "views/midi/AKAILayoutView.h"
#include "views/midi/LCXLLayoutView.h"
#include "views/midi/LaunchkeyFullView.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {
namespace {

class ReplicaTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    std::vector<std::pair<int, float>> reports;
    ControllerReplicaView::ParamChange record()
    {
        return [this](int id, float v) { reports.emplace_back(id, v); };
    }
    ControllerState& cs() { return *engine.controllerState.get(); }
};

struct ReplicaCase {
    const char* name;
    std::function<ControllerReplicaView*(EngineState&, ControllerReplicaView::ParamChange)> make;
    int knobRows;
    std::function<float&(ControllerState&, int row, int column)> knob;
    ParamIdRows knobIds;
    std::function<float&(ControllerState&, int column)> fader;
    ParamIdRow faderIds;
    std::array<bool, 8> ControllerState::*upper;
    std::array<bool, 8> ControllerState::*lower;
    int width;
};

std::vector<ReplicaCase> replicas()
{
    return {
        {"LCXL", [](EngineState& e, auto cb) { return new LCXLLayoutView(e, cb); }, 3,
         [](ControllerState& s, int r, int c) -> float& { return s.lcxlKnobs[size_t(r)][size_t(c)]; }, lcxlKnobParamIds,
         [](ControllerState& s, int c) -> float& { return s.lcxlFaders[size_t(c)]; }, lcxlFaderParamIds,
         &ControllerState::lcxlButtonsGreen, &ControllerState::lcxlButtonsBlue, 568},
        {"MIDImix", [](EngineState& e, auto cb) { return new AKAILayoutView(e, cb); }, 3,
         [](ControllerState& s, int r, int c) -> float& { return s.akaiKnobs[size_t(r)][size_t(c)]; }, akaiKnobParamIds,
         [](ControllerState& s, int c) -> float& { return s.akaiFaders[size_t(c)]; }, akaiFaderParamIds,
         &ControllerState::akaiButtonsTop, &ControllerState::akaiButtonsBot, 499},
        {"Launchkey", [](EngineState& e, auto cb) { return new LaunchkeyFullView(e, cb); }, 1,
         [](ControllerState& s, int, int c) -> float& { return s.lkKnobs[size_t(c)]; }, ParamIdRows{lkKnobParamIds},
         [](ControllerState& s, int c) -> float& { return s.lkFaders[size_t(c)]; }, lkFaderParamIds,
         &ControllerState::lkPadsTop, &ControllerState::lkPadsBot, 483},
    };
}

TEST_F(ReplicaTest, EveryKnobAndFaderStoresItsValueAndReportsItsId)
{
    for (const ReplicaCase& rc : replicas()) {
        SCOPED_TRACE(rc.name);
        std::unique_ptr<ControllerReplicaView> view(rc.make(engine, record()));
        view->show();
        drainEvents();
        ASSERT_EQ(int(view->knobs().size()), 8 * rc.knobRows);
        ASSERT_EQ(view->faders().size(), 8u);
        for (int r = 0; r < rc.knobRows; ++r)
            for (int c = 0; c < 8; ++c) {
                SCOPED_TRACE(testing::Message() << "knob " << r << "," << c);
                reports.clear();
                InteractiveKnob* k = view->knobs()[size_t(8 * r + c)];
                drag(k, {20, 20}, {0, -30}, 3); // 30 points: 0.2 of the range in three steps
                ASSERT_EQ(reports.size(), 3u);
                const int id = rc.knobIds[size_t(r)][size_t(c)];
                EXPECT_EQ(reports.back().first, id);
                EXPECT_NEAR(reports.back().second, 0.2f, 1e-5);
                EXPECT_NEAR(rc.knob(cs(), r, c), 0.2f, 1e-5);
                EXPECT_EQ(k->label(), ControllerReplicaView::caption(id));
                drainEvents();
                EXPECT_NEAR(k->value(), 0.2f, 1e-5);
            }
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(testing::Message() << "fader " << c);
            reports.clear();
            drag(view->faders()[size_t(c)], {20, 60}, {0, -60}, 2);
            ASSERT_EQ(reports.size(), 2u);
            EXPECT_EQ(reports.back().first, rc.faderIds[size_t(c)]);
            EXPECT_NEAR(reports.back().second, 0.5f, 1e-5);
            EXPECT_NEAR(rc.fader(cs(), c), 0.5f, 1e-5);
        }
        *engine.controllerState.get() = ControllerState{};
    }
}

TEST_F(ReplicaTest, OutsideChangesMoveControlsAndLightPadsWithoutAReport)
{
    for (const ReplicaCase& rc : replicas()) {
        SCOPED_TRACE(rc.name);
        std::unique_ptr<ControllerReplicaView> view(rc.make(engine, record()));
        view->show();
        drainEvents();
        for (ControllerPad* p : view->upperPads()) EXPECT_FALSE(p->isOn());
        engine.controllerState.modify([&](auto& p) {
            rc.fader(*p, 7) = 0.75f;
            rc.knob(*p, rc.knobRows - 1, 2) = 0.25f;
            ((*p).*rc.lower)[2] = true;
            ((*p).*rc.upper)[5] = true;
        });
        drainEvents();
        EXPECT_FLOAT_EQ(view->faders()[7]->value(), 0.75f);
        EXPECT_FLOAT_EQ(view->knobs()[size_t(8 * (rc.knobRows - 1) + 2)]->value(), 0.25f);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(view->lowerPads()[size_t(i)]->isOn(), i == 2);
            EXPECT_EQ(view->upperPads()[size_t(i)]->isOn(), i == 5);
        }
        // Clicking a pad does nothing.
        QTest::mouseClick(view->lowerPads()[0], Qt::LeftButton);
        drainEvents();
        EXPECT_FALSE(view->lowerPads()[0]->isOn());
        EXPECT_TRUE(reports.empty());
        *engine.controllerState.get() = ControllerState{};
    }
}

TEST_F(ReplicaTest, WithoutAReceiverADragStillEditsTheState)
{
    LCXLLayoutView view(engine, nullptr);
    view.show();
    drainEvents();
    drag(view.knobs()[8 + 4], {20, 20}, {0, -75});
    EXPECT_NEAR(cs().lcxlKnobs[1][4], 0.5f, 1e-5);
}

TEST_F(ReplicaTest, CaptionsGeometryAndColours)
{
    EXPECT_EQ(ControllerReplicaView::caption(1), "CUTOFF");
    EXPECT_EQ(ControllerReplicaView::caption(0), "SHAPE");
    EXPECT_EQ(ControllerReplicaView::caption(12), "P12");
    for (const ReplicaCase& rc : replicas()) {
        SCOPED_TRACE(rc.name);
        std::unique_ptr<ControllerReplicaView> view(rc.make(engine, nullptr));
        view->show();
        drainEvents();
        EXPECT_EQ(view->design().bodyWidth(), rc.width);
        EXPECT_EQ(view->width(), rc.width);
        // Eight cells a row, spaced as the device is.
        const int pitch = view->design().cellWidth + view->design().cellSpacing;
        EXPECT_EQ(view->knobs()[1]->x() - view->knobs()[0]->x(), pitch);
        EXPECT_EQ(view->knobs()[0]->x(), view->design().padding);
        for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
            useTheme(theme);
            for (qreal dpr : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << theme.toStdString() << " @" << dpr);
                const QImage img = renderWidget(*view, dpr, Qt::black);
                const QRectF body = view->body();
                // The body surface between the first two knobs.
                EXPECT_TRUE(near(at(img, view->design().padding + view->design().cellWidth + 1, body.top() + view->design().padding + 2),
                                 view->design().surface, 3));
            }
        }
    }
    EXPECT_EQ(LCXLLayoutView::knobRowColors[0], QColor::fromRgbF(1.0f, 0.22f, 0.18f));
    LCXLLayoutView xl(engine, nullptr);
    xl.show();
    drainEvents();
    cs().lcxlKnobs = {};
    // Each LCXL row's dot (value 0, lower left) in its row colour.
    const QImage img = renderWidget(xl, 1, Qt::black);
    for (int r = 0; r < 3; ++r) {
        InteractiveKnob* k = xl.knobs()[size_t(8 * r)];
        const QPointF dot = k->mapTo(&xl, k->dotCentre());
        EXPECT_TRUE(near(at(img, dot.x(), dot.y()), LCXLLayoutView::knobRowColors[size_t(r)], 30)) << r;
    }
}

} // namespace
} // namespace zv::test
