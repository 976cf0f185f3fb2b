// The automation lanes as the lane views edit them: each edit is one undo step, a bezier's pair
// travels in the lane text, and the pair survives the undo history and a project save and load.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "bridge/ZelvarEngine.h"
#include "state/AutomationLanes.h"
#include "state/EngineState.h"
#include "state/project/ProjectRecords.h"
#include "support/TempHome.h"

using namespace zv;
namespace al = zv::automation;

TEST(AutomationLanes, EachEditIsOneUndoStep)
{
    test::TempHome home;
    EngineState s;
    s.engine.get()->addTrack(0);
    s.clearUndoHistory();
    const auto lane = [&] { return al::getAutomationJSON(s, 0, "gain").value_or("none"); };
    struct Edit {
        const char* name;
        std::function<bool()> run;
        const char* after;
    };
    const Edit edits[] = {
        {"add", [&] { return al::addAutomationPoint(s, 0, "gain", 100, 0.25f).has_value(); },
         R"j([{"position":100,"value":0.25,"curve":"linear"}])j"},
        {"add second", [&] { return al::addAutomationPoint(s, 0, "gain", 300, 0.75f).has_value(); },
         R"j([{"position":100,"value":0.25,"curve":"linear"},{"position":300,"value":0.75,"curve":"linear"}])j"},
        {"move past the next", [&] { return al::moveAutomationPoint(s, 0, "gain", 0, 400, 1.0f); },
         R"j([{"position":300,"value":0.75,"curve":"linear"},{"position":400,"value":1.0,"curve":"linear"}])j"},
        {"bezier", [&] { return al::setAutomationCurve(s, 0, "gain", 0, al::kBezier, 0.25f, 0.75f); },
         R"j([{"position":300,"value":0.75,"curve":"bezier(0.25,0.75)"},{"position":400,"value":1.0,"curve":"linear"}])j"},
        {"bezier limited", [&] { return al::setAutomationCurve(s, 0, "gain", 0, al::kBezier, 2.0f, -1.0f); },
         R"j([{"position":300,"value":0.75,"curve":"bezier(1,0)"},{"position":400,"value":1.0,"curve":"linear"}])j"},
        {"step", [&] { return al::setAutomationCurve(s, 0, "gain", 1, al::kStep, 0, 0); },
         R"j([{"position":300,"value":0.75,"curve":"bezier(1,0)"},{"position":400,"value":1.0,"curve":"step"}])j"},
        {"other kind is linear", [&] { return al::setAutomationCurve(s, 0, "gain", 1, 7, 0, 0); },
         R"j([{"position":300,"value":0.75,"curve":"bezier(1,0)"},{"position":400,"value":1.0,"curve":"linear"}])j"},
        {"remove", [&] { return al::removeAutomationPoint(s, 0, "gain", 1); },
         R"j([{"position":300,"value":0.75,"curve":"bezier(1,0)"}])j"},
    };
    std::vector<std::string> before;
    for (const Edit& e : edits) {
        before.push_back(lane());
        const uint32_t depth = s.undoDepthCount();
        ASSERT_TRUE(e.run()) << e.name;
        EXPECT_EQ(s.undoDepthCount(), depth + 1) << e.name;
        EXPECT_EQ(lane(), e.after) << e.name;
    }
    // Edits of what the engine does not have change nothing and record no step.
    const uint32_t depth = s.undoDepthCount();
    EXPECT_FALSE(al::moveAutomationPoint(s, 0, "gain", 5, 1, 0.5f));
    EXPECT_FALSE(al::moveAutomationPoint(s, 0, "gain", 0, 1, std::nanf("")));
    EXPECT_FALSE(al::setAutomationCurve(s, 3, "gain", 0, al::kStep, 0, 0));
    EXPECT_FALSE(al::setAutomationCurve(s, 0, "pan", 0, al::kStep, 0, 0));
    EXPECT_FALSE(al::removeAutomationPoint(s, 0, "gain", 1));
    EXPECT_FALSE(al::addAutomationPoint(s, 9, "gain", 0, 0.5f));
    EXPECT_EQ(s.undoDepthCount(), depth);
    // Undo walks back through every edit, bezier pairs included.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        ASSERT_TRUE(s.undoAction());
        EXPECT_EQ(s.engine.get()->getAutomationJSON(0, "gain").value_or("none"), *it);
    }
}

TEST(AutomationLanes, BezierPairsSurviveASaveAndLoad)
{
    test::TempHome home;
    QTemporaryDir dir;
    const std::string path = dir.filePath("lanes.zelvar").toStdString();
    EngineState a;
    a.engine.get()->addTrack(0);
    al::addAutomationPoint(a, 0, "fltCutoff", 0, 0.0f);
    al::addAutomationPoint(a, 0, "fltCutoff", 48000, 1.0f);
    al::addAutomationPoint(a, 0, "fltCutoff", 96000, 0.5f);
    al::setAutomationCurve(a, 0, "fltCutoff", 0, al::kBezier, 0.2f, 0.9f);
    al::setAutomationCurve(a, 0, "fltCutoff", 1, al::kStep, 0, 0);
    const auto text = al::getAutomationJSON(a, 0, "fltCutoff");
    ASSERT_TRUE(a.saveProject(path));

    EngineState b;
    ASSERT_TRUE(b.loadProject(path));
    EXPECT_EQ(al::getAutomationJSON(b, 0, "fltCutoff"), text);
    const auto& p = b.engine.get()->projectTracks[0].automation.at("fltCutoff")[0];
    EXPECT_EQ(p.curve, "bezier");
    EXPECT_FLOAT_EQ(p.cx, 0.2f);
    EXPECT_FLOAT_EQ(p.cy, 0.9f);
    // Saved again, the file says the same.
    const std::string again = dir.filePath("again.zelvar").toStdString();
    ASSERT_TRUE(b.saveProject(again));
    EngineState c;
    ASSERT_TRUE(c.loadProject(again));
    EXPECT_EQ(al::getAutomationJSON(c, 0, "fltCutoff"), text);
}

TEST(AutomationLanes, CurveTextsFromAFileAreReadSafely)
{
    ZelvarEngine e(48000, 256);
    e.addTrack(0);
    e.addAutomationPoint(0, "gain", 0, 0.5f);
    // A curve with quotes (from a hand-edited file) keeps the lane text valid JSON.
    e.projectTracks[0].automation["gain"][0].curve = "odd\"curve";
    EXPECT_EQ(e.getAutomationJSON(0, "gain"), R"j([{"position":0,"value":0.5,"curve":"odd\"curve"}])j");

    // Loading: a pair out of range is limited, an unreadable pair takes the default shape.
    project::TrackData track;
    track.name = "T";
    track.automation.push_back({"gain", {{0, 0.1f, "bezier(3,-2)", {}}, {10, 0.2f, "bezier(x)", {}}, {20, 0.3f, "step", {}}}, {}});
    EngineState::deserializeProjectTracks(e, {track});
    EXPECT_EQ(e.getAutomationJSON(0, "gain"),
              R"j([{"position":0,"value":0.1,"curve":"bezier(1,0)"},{"position":10,"value":0.2,"curve":"bezier(0.5,0)"},)j"
              R"j({"position":20,"value":0.3,"curve":"step"}])j");
}
