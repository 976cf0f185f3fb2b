// Voice trajectories: interpolation between breakpoints, the JSON form and the 100 Hz recorder
// driven by a test clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/EventLoop.h"
#include "state/TrajectoryRecorder.h"
#include "state/VoiceTrajectory.h"

using namespace zv;
using json = nlohmann::json;

namespace {

VoiceTrajectory twoPoints(std::map<int64_t, float> first, std::map<int64_t, float> second, float t1 = 1.0f)
{
    VoiceTrajectory t;
    t.breakpoints = {{0.0f, std::move(first)}, {t1, std::move(second)}};
    return t;
}

} // namespace

TEST(VoiceTrajectory, InterpolatesAndExtrapolatesLinearly)
{
    const auto t = twoPoints({{1, 0}}, {{1, 10}});
    struct Row {
        float at, expect;
    } rows[] = {{0.25f, 2.5f}, {0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}, {-1.0f, -10.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at);
        const auto v = t.interpolate(r.at);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_FLOAT_EQ(v.at(1), r.expect);
    }
}

TEST(VoiceTrajectory, PicksThePairAroundTheTime)
{
    VoiceTrajectory t;
    t.breakpoints = {{0.0f, {{4, 0}}}, {1.0f, {{4, 10}}}, {3.0f, {{4, 30}}}, {3.0f, {{4, 99}}}};
    EXPECT_FLOAT_EQ(t.interpolate(2.0f).at(4), 20.0f);  // second pair
    EXPECT_FLOAT_EQ(t.interpolate(0.5f).at(4), 5.0f);   // first pair
    EXPECT_FLOAT_EQ(t.interpolate(2.99f).at(4), 29.9f); // not past the equal pair's first
    EXPECT_FLOAT_EQ(t.duration(), 3.0f);
}

TEST(VoiceTrajectory, EdgeCasesOfThePairs)
{
    EXPECT_TRUE(VoiceTrajectory().interpolate(1).empty());
    VoiceTrajectory one;
    one.breakpoints = {{0.5f, {{2, 7}}}};
    EXPECT_EQ(one.interpolate(9), (std::map<int64_t, float>{{2, 7}}));

    // held by one breakpoint only: constant across the pair
    const auto later = twoPoints({{1, 0}}, {{1, 10}, {5, 3}});
    EXPECT_FLOAT_EQ(later.interpolate(0.0f).at(5), 3.0f);
    EXPECT_FLOAT_EQ(later.interpolate(0.6f).at(5), 3.0f);
    const auto earlier = twoPoints({{1, 0}, {6, -2}}, {{1, 10}});
    EXPECT_FLOAT_EQ(earlier.interpolate(0.9f).at(6), -2.0f);

    // two breakpoints at one instant: the earlier one's values
    const auto same = twoPoints({{1, 1}}, {{1, 2}}, 0.0f);
    EXPECT_FLOAT_EQ(same.interpolate(0.0f).at(1), 1.0f);
    EXPECT_FLOAT_EQ(same.interpolate(5.0f).at(1), 1.0f);
}

TEST(VoiceTrajectory, JsonRoundTripKeepsEverything)
{
    VoiceTrajectory t = twoPoints({{1, 0.5f}, {-3, 2}}, {{1, 10}, {260, 0.25f}}, 0.01f);
    t.name = "Swell";
    t.created = QDateTime::fromString("2026-03-04T05:06:07Z", Qt::ISODate);
    const json j = t;
    EXPECT_EQ(j.at("breakpoints")[0].at("values").at("-3"), 2.0f);
    EXPECT_EQ(j.at("breakpoints")[1].at("values").at("260"), 0.25f);
    EXPECT_EQ(j.at("name"), "Swell");
    const auto back = json::parse(j.dump()).get<VoiceTrajectory>();
    EXPECT_EQ(back, t);
}

TEST(VoiceTrajectory, DecodingKeysIsStrictAboutNumbers)
{
    const json j = json::parse(R"({"breakpoints": [{"time": 0.5, "values": {"7": 1, "x": 2, "+3": 3, "1.5": 4,
        "": 5, "-2": 6, "+-1": 7, "99999999999999999999": 8}}], "name": "Drift",
        "created": "2026-01-01T00:00:00Z"})");
    const auto t = j.get<VoiceTrajectory>();
    ASSERT_EQ(t.breakpoints.size(), 1u);
    EXPECT_EQ(t.breakpoints[0].values, (std::map<int64_t, float>{{7, 1}, {3, 3}, {-2, 6}}));
}

TEST(VoiceTrajectory, KeysNamingOneNumberKeepThePlainlyWrittenOne)
{
    for (const char* text : {R"({"3": 1, "+3": 2})", R"({"+3": 2, "3": 1})"}) {
        SCOPED_TRACE(text);
        json j = {{"breakpoints", json::array({{{"time", 0}, {"values", json::parse(text)}}})},
                  {"name", "Drift"},
                  {"created", "2026-01-01T00:00:00Z"}};
        EXPECT_EQ(j.get<VoiceTrajectory>().breakpoints[0].values, (std::map<int64_t, float>{{3, 1}}));
    }
    // "+3" and "+03" are both not plain: the first in key order stays
    const json j = json::parse(R"({"breakpoints": [{"time": 0, "values": {"+3": 1, "+03": 2}}],
        "name": "Drift", "created": "2026-01-01T00:00:00Z"})");
    EXPECT_EQ(j.get<VoiceTrajectory>().breakpoints[0].values.size(), 1u);
}

TEST(VoiceTrajectory, MissingOrMalformedKeysAreErrors)
{
    const char* bad[] = {
        R"({"name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [], "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [], "name": "Drift"})",
        R"({"breakpoints": [{"values": {}}], "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [{"time": 0}], "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [{"time": "0", "values": {}}], "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [{"time": 0, "values": {"1": "a"}}], "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": [{"time": 1e300, "values": {}}], "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
        R"({"breakpoints": {}, "name": "Drift", "created": "2026-01-01T00:00:00Z"})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        VoiceTrajectory t;
        t.name = "kept";
        EXPECT_ANY_THROW(from_json(json::parse(text), t));
        EXPECT_EQ(t.name, "kept"); // a failed read leaves the target as it was
    }
}

// ---------------------------------------------------------------------------------------------
// The recorder on a test clock that moves 10 ms per reading.

TEST(TrajectoryRecorder, RecordsEveryTenMillisecondsFromTheStart)
{
    TrajectoryRecorder r;
    double now = 100.0;
    r.clock = [&] { return now; };
    EXPECT_EQ(r.stopRecording().name, "Drift"); // nothing recorded yet: the initial trajectory
    EXPECT_TRUE(r.trajectory.get().breakpoints.empty());

    float value = 0;
    ASSERT_TRUE(r.startRecording([&] {
        value += 1;
        now += 0.01; // the next tick's instant
        return std::map<int64_t, float>{{12, value}};
    }));
    EXPECT_TRUE(r.isRecording.get());
    ASSERT_TRUE(r.timer.get());
    EXPECT_EQ(r.timer.get()->interval(), 10); // 100 Hz

    now += 0.01;
    ASSERT_TRUE(test::waitFor([&] { return r.trajectory.get().breakpoints.size() >= 5; }, 5000));
    const VoiceTrajectory t = r.stopRecording();
    EXPECT_FALSE(r.isRecording.get());
    EXPECT_FALSE(r.timer.get());
    EXPECT_FALSE(r.captureCallback.get());
    ASSERT_TRUE(r.startTime.get());
    EXPECT_DOUBLE_EQ(*r.startTime.get(), 100.0);
    ASSERT_GE(t.breakpoints.size(), 5u);
    for (std::size_t i = 0; i < t.breakpoints.size(); ++i) {
        EXPECT_NEAR(t.breakpoints[i].time, 0.01 * double(i + 1), 1e-5) << i;
        EXPECT_EQ(t.breakpoints[i].values.at(12), float(i + 1));
    }
    EXPECT_NEAR(r.elapsedTime.get(), t.breakpoints.back().time, 1e-6);
    EXPECT_EQ(r.trajectory.get(), t); // kept by the recorder

    // stopped: no more breakpoints
    const auto count = t.breakpoints.size();
    test::waitFor([] { return false; }, 60);
    EXPECT_EQ(r.trajectory.get().breakpoints.size(), count);
}

TEST(TrajectoryRecorder, SecondStartIsRefusedAndLosesNothing)
{
    TrajectoryRecorder r;
    double now = 0;
    r.clock = [&] { return now += 0.01; };
    int first = 0, second = 0;
    ASSERT_TRUE(r.startRecording([&] { return std::map<int64_t, float>{{1, float(++first)}}; }));
    ASSERT_TRUE(test::waitFor([&] { return r.trajectory.get().breakpoints.size() >= 3; }, 5000));
    EXPECT_FALSE(r.startRecording([&] { return std::map<int64_t, float>{{2, float(++second)}}; }));
    ASSERT_TRUE(test::waitFor([&] { return r.trajectory.get().breakpoints.size() >= 6; }, 5000));
    const auto t = r.stopRecording();
    EXPECT_EQ(second, 0);
    for (std::size_t i = 0; i < t.breakpoints.size(); ++i) EXPECT_EQ(t.breakpoints[i].values.at(1), float(i + 1));

    // a new recording after the stop starts afresh
    ASSERT_TRUE(r.startRecording([&] { return std::map<int64_t, float>{{2, float(++second)}}; }));
    EXPECT_TRUE(r.trajectory.get().breakpoints.empty());
    r.stopRecording();
}

TEST(TrajectoryRecorder, PendingTimerDoesNothingOnceTheRecorderIsGone)
{
    int calls = 0;
    {
        TrajectoryRecorder r;
        r.startRecording([&] {
            ++calls;
            return std::map<int64_t, float>{};
        });
    }
    const int atEnd = calls;
    test::waitFor([] { return false; }, 60);
    EXPECT_EQ(calls, atEnd);
}
