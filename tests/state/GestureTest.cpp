// Singing gestures: which notes start which gestures, enabling and disabling, the curve shapes,
// and a started gesture applied to the choir over its duration on a clock the test drives.
#include "VocalFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

class GestureTest : public VocalTest {
protected:
    void SetUp() override
    {
        VocalTest::SetUp();
        s.vocalClock = [this] { return now; };
    }
    void TearDown() override
    {
        if (QTimer* t = s.gestureTimer.get()) t->stop();
        VocalTest::TearDown();
    }
    std::vector<std::string> started()
    {
        std::vector<std::string> names;
        for (const auto& g : s.activeGestures.get()) names.push_back(g.definition->name);
        return names;
    }
    // The voice's pitch slot in cents from its note.
    double centsOf(int voice, uint8_t note)
    {
        return 1200.0 * std::log2(double(u(50 + 4 * voice)) / (440.0 * std::pow(2.0, (note - 69) / 12.0)));
    }
    double now = 100.0;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(GestureTest, NotesStartTheEnabledGesturesOfTheirTrigger)
{
    s.choirNoteOn(60, 110);
    s.choirNoteOff(60);
    EXPECT_TRUE(started().empty()) << "nothing is enabled at start";

    s.enableGesture("Scoop");
    s.enableGesture("Belt");
    EXPECT_TRUE(s.isGestureEnabled("Belt"));
    EXPECT_FALSE(s.isGestureEnabled("Fall"));
    s.choirNoteOn(62, 110); // 110/127 is above Belt's 0.8
    EXPECT_EQ(started(), (Names{"Scoop", "Belt"}));
    EXPECT_EQ(s.activeGestures.get()[0].startTime, s.activeGestures.get()[1].startTime);
    EXPECT_EQ(s.activeGestures.get()[1].fromNote, 62);
    EXPECT_FLOAT_EQ(s.activeGestures.get()[1].velocity, 110.0f / 127.0f);
    s.choirNoteOn(64, 90);
    s.choirNoteOn(65, 101); // 101/127 is below 0.8, 102/127 above
    s.choirNoteOn(67, 102);
    EXPECT_EQ(started(), (Names{"Scoop", "Belt", "Scoop", "Scoop", "Scoop", "Belt"}));

    // disabling drops the name and exactly its entries, the others in order
    s.disableGesture("Scoop");
    EXPECT_EQ(started(), (Names{"Belt", "Belt"}));
    EXPECT_FALSE(s.isGestureEnabled("Scoop"));

    // Fall on every release, also of the voices all-notes-off closes
    s.enableGesture("Fall");
    s.choirNoteOff(62);
    EXPECT_EQ(started().back(), "Fall");
    EXPECT_EQ(s.activeGestures.get().back().velocity, 0.0f);
    EXPECT_EQ(s.activeGestures.get().back().fromNote, 62);
    const auto before = started().size();
    s.choirAllNotesOff(); // three voices still sing
    EXPECT_EQ(started().size(), before + 3);
}

TEST_F(GestureTest, StartingByHandTakesAnyLibraryGesture)
{
    s.triggerGestureManual("Crescendo", 60, 0.5f);
    s.triggerGestureManual("Whistle", 60, 0.5f);
    EXPECT_EQ(started(), (Names{"Crescendo"}));
    EXPECT_EQ(s.activeGestures.get()[0].velocity, 0.5f);
    EXPECT_EQ(s.activeGestures.get()[0].startTime, now);
    ASSERT_EQ(EngineState::gestureLibrary().size(), 5u);
}

TEST(GestureCurves, ShapesRunFromStartToEnd)
{
    using T = GestureCurveType;
    struct Row {
        GestureCurve curve;
        float progress, expected;
    } rows[] = {
        {{0, -100, 0, T::exponential(2)}, 0, -100},  {{0, -100, 0, T::exponential(2)}, 0.5f, -75},
        {{0, -100, 0, T::exponential(2)}, 1, 0},     {{0, 0, -200, T::exponential(0.5f)}, 0.25f, -100},
        {{3, 0, -0.5f, T::linear()}, 0.4f, -0.2f},   {{9, 0, -0.3f, T::sCurve()}, 0.5f, -0.15f},
        {{9, 0, 1, T::sCurve()}, 0.25f, 0.15625f},   {{3, -1, 0, T::linear()}, -1, -1},
        {{3, -1, 0, T::linear()}, 3, 0},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(EngineState::interpolateGestureCurve(r.curve, r.progress), r.expected, 1e-5f) << r.progress;
}

TEST_F(GestureTest, ScoopBendsTheNoteUpIntoPitchAndIsDroppedWhenDone)
{
    s.enableGesture("Scoop");
    s.choirNoteOn(60, 100);
    EXPECT_NEAR(centsOf(0, 60), -100.0, 0.01) << "the scoop starts with the note";
    EXPECT_FLOAT_EQ(s.gestureDeltas.get()[0], -100.0f);
    now += 0.04; // half way: -100 (1 - 0.5^2)
    s.tickGestureEngine();
    EXPECT_NEAR(centsOf(0, 60), -75.0, 0.01);
    now += 0.05;
    s.tickGestureEngine();
    EXPECT_NEAR(centsOf(0, 60), 0.0, 0.001);
    EXPECT_TRUE(s.activeGestures.get().empty());
    EXPECT_EQ(s.gestureDeltas.get(), std::vector<float>(16, 0.0f));
    EXPECT_EQ(s.gestureTimer.get(), nullptr) << "the tick stops with the last gesture";
}

TEST_F(GestureTest, CrescendoIsHeardGrowingAndTheLevelReturnsAfterwards)
{
    s.choirVariation = 0.0f;
    s.choirNoteOn(57, 100);
    const float gain = u(4), tilt = u(15);
    s.triggerGestureManual("Crescendo", 57, 0.8f);
    EXPECT_NEAR(u(4), gain * 0.7f, 1e-6f);
    EXPECT_NEAR(u(15), std::clamp(tilt + 0.2f, 0.0f, 1.0f), 1e-6f);
    const auto soft = render(24000, 16384);
    now += 0.99;
    s.tickGestureEngine();
    EXPECT_NEAR(u(4), gain * (1.0f + 0.3f * (3 * 0.99f * 0.99f - 2 * 0.99f * 0.99f * 0.99f) * 2 - 0.3f), 1e-4f);
    const auto loud = render(24000, 16384);
    auto rms = [](const std::vector<float>& x) {
        double e = 0;
        for (float v : x) e += double(v) * v;
        return std::sqrt(e / double(x.size()));
    };
    EXPECT_GT(db(rms(loud) * rms(loud) / (rms(soft) * rms(soft))), 4.0) << "1.3 / 0.7 of the gain is 5.4 dB";
    now += 0.1;
    s.tickGestureEngine();
    EXPECT_EQ(u(4), gain);
    EXPECT_EQ(u(15), tilt);
}
