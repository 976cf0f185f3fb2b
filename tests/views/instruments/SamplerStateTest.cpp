// The sample player's state object on a headless engine: defaults, the play-mode numbers, each
// settings change reaching the engine as one call (and an unchanged value as none), the loop
// fractions scaled to the playable second, what a load shows, the kept sample played again over
// the wave-bend table through the render callback, and the text functions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "state/InstrumentFixture.h"
#include "support/WavFile.h"
#include "views/instruments/sampler/ArcadeChangeHandlers.h"
#include "views/instruments/sampler/ArcadeView.h"
#include "views/instruments/sampler/ArcadeViewState.h"

namespace zv::test {
namespace {

using PM = ArcadeViewState::PlayMode;

TEST(SamplerStateBasics, DefaultsAndPlayModes)
{
    const ArcadeViewState st;
    EXPECT_EQ(st.sampleName(), "No Sample Loaded");
    EXPECT_FALSE(st.sampleLoaded());
    EXPECT_EQ(st.sampleRate(), 48000u);
    EXPECT_EQ(st.sampleChannels(), 2);
    EXPECT_EQ(st.totalFrames(), 0);
    EXPECT_EQ(st.currentPosition(), 0);
    EXPECT_EQ(st.playMode(), PM::loop);
    EXPECT_FLOAT_EQ(st.rate(), 1);
    EXPECT_FLOAT_EQ(st.gain(), 1);
    EXPECT_FLOAT_EQ(st.loopStart(), 0);
    EXPECT_FLOAT_EQ(st.loopEnd(), 1);
    EXPECT_TRUE(st.waveformData().empty());
    EXPECT_TRUE(st.showLibrary());
    EXPECT_FALSE(st.playing());
    EXPECT_FALSE(st.isActive());

    struct Row {
        PM mode;
        uint32_t raw;
        const char* label;
        const char* icon;
    };
    const Row rows[] = {{PM::oneShot, 0, "One-Shot", "1.circle"}, {PM::loop, 1, "Loop", "repeat"},
                        {PM::reverse, 2, "Reverse", "arrow.left"}, {PM::pingPong, 3, "Ping-Pong", "arrow.left.arrow.right"}};
    ASSERT_EQ(ArcadeViewState::playModes().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(ArcadeViewState::playModes()[i], r.mode);
        EXPECT_EQ(static_cast<uint32_t>(r.mode), r.raw);
        EXPECT_STREQ(ArcadeViewState::label(r.mode), r.label);
        EXPECT_STREQ(ArcadeViewState::icon(r.mode), r.icon);
        EXPECT_EQ(ArcadeViewState::playModeFromRaw(r.raw), r.mode);
    }
    EXPECT_EQ(ArcadeViewState::playModeFromRaw(4), std::nullopt);
    EXPECT_EQ(ArcadeViewState::playModeFromRaw(-1), std::nullopt);
}

// Without an engine nothing is sent and nothing claims to be loaded.
TEST(SamplerStateBasics, WithoutAnEngineALoadShowsNothing)
{
    ArcadeViewState st;
    st.loadSample("/somewhere/02_rainfall.wav");
    st.generateWaveform(EngineState::ArcadeWaveform::kick);
    st.play();
    st.refreshMetadata();
    st.refreshWaveform();
    EXPECT_EQ(st.sampleName(), "No Sample Loaded");
    EXPECT_FALSE(st.sampleLoaded());
    EXPECT_TRUE(st.waveformData().empty());
}

TEST(SamplerText, DisplayNamesAndDurations)
{
    const std::pair<const char*, const char*> names[] = {
        {"01_breathing_harmonics", "Breathing Harmonics"}, {"24_static_between_stations", "Static Between Stations"},
        {"SNARE__TOP", "Snare Top"}, {"a1_b", "A1 B"}, {"kick", "Kick"}, {"12_", ""}, {"007", "007"},
        {"KICK", "Kick"}, {"_lead", "Lead"}, {"\u0663_\u00e9t\u00c9", "\u00c9t\u00e9"}};
    for (const auto& [in, out] : names) EXPECT_EQ(ArcadeView::displayName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

    const std::pair<int64_t, const char*> lengths[] = {{0, "0"}, {47999, "47999"}, {48000, "1.0s"}, {72000, "1.5s"},
                                                       {144000, "3.0s"}};
    for (const auto& [frames, text] : lengths) EXPECT_EQ(ArcadeView::formatDuration(frames), text) << frames;
}

TEST(SamplerText, PadTableAndLibraryList)
{
    struct Row {
        const char* label;
        float rate, start;
    };
    const Row rows[] = {{"1x", 1, 0}, {"2x", 2, 0}, {"0.5x", 0.5f, 0}, {"REV", 1, 0},
                        {"25%", 1, 0.25f}, {"50%", 1, 0.5f}, {"75%", 1, 0.75f}, {"4x", 4, 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(ArcadeView::pads()[i].label, rows[i].label);
        EXPECT_FLOAT_EQ(ArcadeView::pads()[i].rate, rows[i].rate);
        EXPECT_FLOAT_EQ(ArcadeView::pads()[i].start, rows[i].start);
    }
    EXPECT_EQ(ArcadeView::bundledSamples().size(), 25u);
    EXPECT_STREQ(ArcadeView::bundledSamples().front(), "01_breathing_harmonics");
    EXPECT_STREQ(ArcadeView::bundledSamples().back(), "25_lullaby_machine");
}

class SamplerStateTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        st.engineState = &s;
        s.activateInstrumentForTab("arcade");
        ASSERT_EQ(s.forthInstrument, ForthInstrument::arcade);
    }
    float mode() { return s.dspHost().readFactoryFloat(64 + 4 * 2); }
    // Marks every engine value the settings reach, so a row sees which ones it moved.
    void mark()
    {
        s.arcadeRate = -7.0f;
        s.arcadeVolume = -7.0f;
        s.arcadeLoopStart = -7.0f;
        s.arcadeLoopEnd = -7.0f;
        s.dspHost().writeExtParamFloat(64 + 4 * 2, -7.0f);
    }
    ArcadeViewState st;
};

TEST_F(SamplerStateTest, EachSettingsChangeIsOneEngineCall)
{
    ArcadeChangeHandlers handlers(st);
    s.arcadeSampleFrames = 144000; // a three-second sample: the loop covers its first second
    struct Row {
        const char* what;
        std::function<void()> change;
        float rate, volume, loopStart, loopEnd, mode;
    };
    const float k = -7.0f;
    const Row rows[] = {
        {"play mode one-shot", [&] { st.setPlayMode(PM::oneShot); }, k, k, k, k, 0},
        {"play mode reverse", [&] { st.setPlayMode(PM::reverse); }, k, k, k, k, 2},
        {"play mode ping-pong", [&] { st.setPlayMode(PM::pingPong); }, k, k, k, k, 3},
        {"play mode loop", [&] { st.setPlayMode(PM::loop); }, k, k, k, k, 1},
        {"the same mode sends nothing", [&] { st.setPlayMode(PM::loop); }, k, k, k, k, k},
        {"rate", [&] { st.setRate(2.5f); }, 2.5f, k, k, k, k},
        {"the same rate sends nothing", [&] { st.setRate(2.5f); }, k, k, k, k, k},
        {"gain", [&] { st.setGain(0.5f); }, k, 0.5f, k, k, k},
        {"loop start sends both points", [&] { st.setLoopStart(0.25f); }, k, k, 12000, 48000, k},
        {"loop end sends both points", [&] { st.setLoopEnd(0.5f); }, k, k, 12000, 24000, k},
        {"a start past the end is passed on", [&] { st.setLoopStart(0.9f); }, k, k, 43200, 24000, k},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        mark();
        r.change();
        EXPECT_FLOAT_EQ(s.arcadeRate.get(), r.rate);
        EXPECT_FLOAT_EQ(s.arcadeVolume.get(), r.volume);
        EXPECT_FLOAT_EQ(s.arcadeLoopStart.get(), r.loopStart);
        EXPECT_FLOAT_EQ(s.arcadeLoopEnd.get(), r.loopEnd);
        EXPECT_FLOAT_EQ(mode(), r.mode);
    }
    // Without handlers the state only stores.
    ArcadeViewState bare;
    bare.engineState = &s;
    mark();
    bare.setRate(3.0f);
    EXPECT_FLOAT_EQ(s.arcadeRate.get(), k);
}

TEST_F(SamplerStateTest, ALoadShowsWhatTheEnginePublished)
{
    std::vector<std::string> console;
    s.forthConsoleLog = std::function<void(const std::string&)>([&console](const std::string& l) { console.push_back(l); });
    std::vector<float> tone(2 * 72000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i / 2) * 0.05f);
    const std::string path = writeFloatWav((home.path() + "/02_rainfall.wav").toStdString(), tone, 2, 44100);
    st.loadSample(QString::fromStdString(path));
    EXPECT_EQ(st.sampleName(), "No Sample Loaded") << "nothing shows before the engine has it";
    ASSERT_TRUE(waitFor([&] { return s.arcadeSampleName.get() == "02_rainfall.wav"; }));
    st.refreshWaveform();
    st.refreshMetadata();
    EXPECT_EQ(st.sampleName(), "02_rainfall.wav");
    EXPECT_TRUE(st.sampleLoaded());
    EXPECT_EQ(st.sampleRate(), 44100u);
    EXPECT_EQ(st.sampleChannels(), 2);
    EXPECT_EQ(st.totalFrames(), 72000);
    EXPECT_EQ(st.waveformData().size(), 1024u);

    // A file the engine cannot read leaves the last sample shown.
    const std::string bad = (home.path() + "/broken.wav").toStdString();
    std::ofstream(bad) << "not audio";
    const std::size_t before = console.size();
    st.loadSample(QString::fromStdString(bad));
    ASSERT_TRUE(waitFor([&] { return console.size() > before; }));
    EXPECT_TRUE(console.back() == "[Reradi] Failed to probe: " + bad || console.back() == "[Reradi] Failed to decode: " + bad)
        << console.back();
    st.refreshWaveform();
    st.refreshMetadata();
    EXPECT_EQ(st.sampleName(), "02_rainfall.wav");

    // An empty overview and name leave both; the facts are still copied.
    s.arcadeWaveformOverview = std::vector<float>{};
    s.arcadeSampleName = std::string();
    s.arcadeSampleFrames = 10;
    st.refreshWaveform();
    st.refreshMetadata();
    EXPECT_EQ(st.waveformData().size(), 1024u);
    EXPECT_EQ(st.sampleName(), "02_rainfall.wav");
    EXPECT_EQ(st.totalFrames(), 10);
}

// The sample lives in the delay buffer beside the wave-bend table, which other instruments write
// over its middle; the state's own copy puts it back when the sample player is chosen again.
TEST_F(SamplerStateTest, TheKeptSampleComesBackOverTheWaveBendTable)
{
    // One second of 750 Hz, long enough to cover the table's part of the buffer.
    std::vector<float> tone(48000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.09817477f);
    const std::string path = writeFloatWav((home.path() + "/tone.wav").toStdString(), tone, 1, 48000);
    s.arcadeLoadSample(path);
    ASSERT_TRUE(waitFor([&] { return s.arcadeSampleName.get() == "tone.wav"; }));
    ASSERT_EQ(s.arcadeSampleData(), tone);
    const float* delay = s.dspHost().delayBuffer;
    auto held = [&](std::size_t from, std::size_t to) { return std::vector<float>(delay + from, delay + to); };
    ASSERT_EQ(held(0, 48000), tone);

    // A bake while the sample plays waits aside.
    s.bakeVuzuVedaTable();
    EXPECT_EQ(held(0, 48000), tone);

    const std::size_t t0 = DSPHost::kWaveTableFloat, t1 = t0 + DSPHost::kWaveTableFloats;
    const std::vector<float> middle(tone.begin() + std::ptrdiff_t(t0), tone.begin() + std::ptrdiff_t(t1));
    std::vector<float> square(1024);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = i < 512 ? 0.7f : -0.7f;
    struct Row {
        const char* what;
        std::function<void()> overwrite;
    };
    const Row rows[] = {
        {"the wavetable instrument's table", [&] { s.selectInstrument(FI::wavetable); }},
        {"a waveform drawn on the wave-bend editor", [&] {
             s.activateInstrumentForTab("vuzuveda");
             s.setVuzuvedaPlayMode(EngineState::VuzuvedaPlayMode::synth);
             s.setVuzuvedaWaveform(square);
             EXPECT_EQ(held(t0, t1), EngineState::vuzuvedaSynthTable(square));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.overwrite();
        drainEvents();
        ASSERT_NE(s.forthInstrument, FI::arcade);
        ASSERT_NE(held(t0, t1), middle) << "the table is over the sample";
        EXPECT_EQ(s.arcadeSampleData(), tone);

        // Chosen again, it plays a stretch across the table's part from its own copy.
        s.arcadeLoopStart = 32000.0f;
        s.arcadeLoopEnd = 34400.0f;
        s.activateInstrumentForTab("arcade");
        ASSERT_EQ(s.forthInstrument, FI::arcade);
        EXPECT_EQ(held(0, 48000), tone);
        s.arcadeSetPlayMode(0);
        s.arcadeSetRate(1.0f);
        s.arcadeSetGain(1.0f);
        s.arcadePlay();
        // One-shot from frame 32000 to 34400 at unity rate and gain, through the master gain; a
        // table left in the buffer would be heard from the 768th frame on.
        const float master = cb()->masterGain.load();
        ASSERT_GT(master, 0.1f);
        const std::vector<float> out = render(0, 2560);
        float worst = 0.0f;
        for (std::size_t i = 0; i < 2400; ++i) worst = std::max(worst, std::fabs(out[i] - master * tone[32000 + i]));
        EXPECT_LT(worst, 1e-5f);
        for (std::size_t i = 2400; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "ended at the loop end, frame " << i;
    }
}

} // namespace
} // namespace zv::test
