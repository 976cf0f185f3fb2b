// Engine project tracks: naming, automation lanes and their text, snapshot undo and redo, and the
// conversion to and from the document's track records.
#include <gtest/gtest.h>

#include <set>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/project/ProjectRecords.h"

using zv::EngineState;
using zv::ZelvarEngine;

TEST(EngineTracks, NamesCountTracksOfTheSameType)
{
    ZelvarEngine e(48000, 256);
    struct Case { uint32_t type; const char* name; const char* trackType; };
    const Case cases[] = {{7, "Audio 1", "audio"},        {1, "Instrument 1", "instrument"},
                          {0, "Audio 2", "audio"},        {2, "Bus 1", "bus"},
                          {3, "Aux 1", "aux"},            {1, "Instrument 2", "instrument"},
                          {99, "Audio 3", "audio"}};
    int64_t index = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(e.addTrack(c.type), index);
        const auto& t = e.projectTracks.back();
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.trackType, c.trackType);
        EXPECT_EQ(t.volume, 1.0f);
        EXPECT_EQ(t.pan, 0.0f);
        ++index;
    }
    EXPECT_EQ(e.projectTrackCount(), 7u);
    EXPECT_EQ(e.undoHistory(1), std::vector<std::string>{"Add Track Audio 3"});
    // Renaming does not change the count: the number follows the type count, not the names.
    e.projectTracks[0].name = "Drums";
    e.addTrack(0);
    EXPECT_EQ(e.projectTracks.back().name, "Audio 4");
}

TEST(EngineTracks, AutomationPointsStaySortedAndStable)
{
    ZelvarEngine e(48000, 256);
    e.addTrack(0);
    EXPECT_EQ(e.addAutomationPoint(0, "gain", 48000, 0.2f), 0);
    EXPECT_EQ(e.addAutomationPoint(0, "gain", 0, 0.0f), 0);
    EXPECT_EQ(e.addAutomationPoint(0, "gain", 48000, 0.7f), 2);
    EXPECT_EQ(e.getAutomationJSON(0, "gain"),
              R"([{"position":0,"value":0.0,"curve":"linear"},{"position":48000,"value":0.2,"curve":"linear"},{"position":48000,"value":0.7,"curve":"linear"}])");
    EXPECT_FALSE(e.addAutomationPoint(3, "gain", 0, 0.5f));
    // A value that is not a number would make the project unsavable.
    const uint32_t depth = e.undoDepthCount();
    EXPECT_FALSE(e.addAutomationPoint(0, "gain", 10, std::nanf("")));
    EXPECT_EQ(e.undoDepthCount(), depth);

    // Moving re-sorts; shaping changes the curve only; neither is an undo step.
    EXPECT_TRUE(e.moveAutomationPoint(0, "gain", 0, 96000, 1.0f));
    EXPECT_TRUE(e.setAutomationCurve(0, "gain", 2, "bezier", 0.25f, 0.75f));
    EXPECT_EQ(e.undoDepthCount(), depth);
    EXPECT_EQ(e.getAutomationJSON(0, "gain"),
              R"j([{"position":48000,"value":0.2,"curve":"linear"},{"position":48000,"value":0.7,"curve":"linear"},{"position":96000,"value":1.0,"curve":"bezier(0.25,0.75)"}])j");

    struct Bad { uint32_t track; const char* lane; uint32_t point; };
    for (const Bad& b : {Bad{5, "gain", 0}, Bad{0, "pan", 0}, Bad{0, "gain", 3}}) {
        EXPECT_FALSE(e.moveAutomationPoint(b.track, b.lane, b.point, 1, 0.1f));
        EXPECT_FALSE(e.setAutomationCurve(b.track, b.lane, b.point, "step", 0, 0));
        EXPECT_FALSE(e.removeAutomationPoint(b.track, b.lane, b.point));
    }
    EXPECT_EQ(e.undoDepthCount(), depth);
}

TEST(EngineTracks, EmptiedLaneStaysListed)
{
    ZelvarEngine e(48000, 256);
    e.addTrack(0);
    e.addAutomationPoint(0, "pan", 1000, 0.5f);
    e.addAutomationPoint(0, "gain", 1000, 0.5f);
    EXPECT_EQ(e.getAutomationJSON(0, "gain"), R"([{"position":1000,"value":0.5,"curve":"linear"}])");
    EXPECT_TRUE(e.removeAutomationPoint(0, "gain", 0));
    EXPECT_EQ(e.getAutomationLanes(0), (std::vector<std::string>{"gain", "pan"}));
    EXPECT_EQ(e.getAutomationJSON(0, "gain"), "[]");
    EXPECT_FALSE(e.getAutomationJSON(0, "cutoff"));
    EXPECT_TRUE(e.getAutomationLanes(4).empty());
    EXPECT_EQ(e.undoHistory(20), (std::vector<std::string>{"Remove Automation Point", "Add Automation Point",
                                                           "Add Automation Point", "Add Track Audio 1"}));
}

TEST(EngineTracks, UndoAndRedoRestoreTracks)
{
    ZelvarEngine e(48000, 256);
    EXPECT_FALSE(e.undoAction());
    e.addTrack(0);
    e.addTrack(0);
    e.addAutomationPoint(1, "gain", 10, 0.5f);
    EXPECT_EQ(e.undoHistory(20),
              (std::vector<std::string>{"Add Automation Point", "Add Track Audio 2", "Add Track Audio 1"}));
    EXPECT_EQ(e.undoAction(), "Add Automation Point");
    EXPECT_TRUE(e.getAutomationLanes(1).empty());
    EXPECT_EQ(e.undoAction(), "Add Track Audio 2");
    EXPECT_EQ(e.projectTrackCount(), 1u);
    EXPECT_EQ(e.redoDepthCount(), 2u);
    EXPECT_EQ(e.redoAction(), "Add Track Audio 2");
    EXPECT_EQ(e.projectTrackCount(), 2u);
    EXPECT_EQ(e.redoAction(), "Add Automation Point");
    EXPECT_EQ(e.getAutomationJSON(1, "gain"), R"([{"position":10,"value":0.5,"curve":"linear"}])");
    EXPECT_FALSE(e.redoAction());

    e.undoAction();
    EXPECT_TRUE(e.canRedo());
    e.addTrack(2); // a new step forgets what could be redone
    EXPECT_FALSE(e.canRedo());
    e.clearUndoHistory();
    EXPECT_FALSE(e.canUndo());
    EXPECT_EQ(e.projectTrackCount(), 3u) << "clearing the history keeps the tracks";
}

TEST(EngineTracks, DocumentRecordsRoundTrip)
{
    ZelvarEngine e(48000, 256);
    e.addTrack(1);
    e.projectTracks[0].volume = 0.5f;
    e.projectTracks[0].pan = -0.25f;
    e.projectTracks[0].muted = true;
    e.projectTracks[0].clips.push_back({"/music/a.wav", 10, 20});
    e.addAutomationPoint(0, "gain", 100, 0.3f);
    e.setAutomationCurve(0, "gain", 0, "bezier", 0.4f, 0.6f);

    const auto first = EngineState::serializeProjectTracks(e);
    const auto second = EngineState::serializeProjectTracks(e);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].id, second[0].id);
    EXPECT_NE(first[0].clips[0].id, second[0].clips[0].id);
    EXPECT_EQ(first[0].output, "master");
    EXPECT_EQ(first[0].automation[0].points[0].curve, "bezier(0.4,0.6)") << "the pair is kept in the file";

    ZelvarEngine other(48000, 256);
    other.addTrack(0); // history is kept by a load
    EngineState::deserializeProjectTracks(other, first);
    ASSERT_EQ(other.projectTrackCount(), 1u);
    const auto& t = other.projectTracks[0];
    EXPECT_EQ(t.name, "Instrument 1");
    EXPECT_EQ(t.volume, 0.5f);
    EXPECT_EQ(t.pan, -0.25f);
    EXPECT_TRUE(t.muted);
    EXPECT_EQ(t.clips[0].file, "/music/a.wav");
    const auto& p = t.automation.at("gain")[0];
    EXPECT_EQ(p.curve, "bezier");
    EXPECT_EQ(p.cx, 0.4f);
    EXPECT_EQ(p.cy, 0.6f);
    EXPECT_EQ(other.undoDepthCount(), 1u);

    // Two lanes of one name: the later wins; unsorted stored points are put in order.
    auto records = first;
    records[0].automation.push_back({"gain", {{900, 1.0f, "linear", {}}, {5, 0.1f, "step", {}}}, {}});
    EngineState::deserializeProjectTracks(other, records);
    EXPECT_EQ(other.getAutomationJSON(0, "gain"),
              R"([{"position":5,"value":0.1,"curve":"step"},{"position":900,"value":1.0,"curve":"linear"}])");
}
