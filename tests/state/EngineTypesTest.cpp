// Value types: raw values, derived tables, JSON round trips and refusals, bend curves.
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/FactoryProgram.h"
#include "state/EngineTypes.h"
#include "state/FeatureTypes.h"
#include "state/TimelineTypes.h"

using namespace zv;
using nlohmann::json;

namespace {

template <class T>
T roundTrip(const T& v)
{
    const std::string text = json(v).dump();
    return json::parse(text).get<T>();
}

} // namespace

TEST(InstrumentModeTable, DerivedInstrumentAndPath)
{
    using C = InstrumentMode::Case;
    struct Row {
        C mode;
        ForthInstrument instrument;
        AudioPath path;
    } rows[] = {
        {C::synth, ForthInstrument::synth, AudioPath::factory},
        {C::custom, ForthInstrument::none, AudioPath::factory},
        {C::vuzuveda, ForthInstrument::none, AudioPath::waveform},
        {C::bullet, ForthInstrument::bullet, AudioPath::waveform},
        {C::none, ForthInstrument::none, AudioPath::none},
        {C::bassArp, ForthInstrument::bassArp, AudioPath::factory},
        {C::choir, ForthInstrument::choir, AudioPath::factory},
        {C::voice, ForthInstrument::voice, AudioPath::factory},
        {C::vintagePoly, ForthInstrument::vintagePoly, AudioPath::factory},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(InstrumentMode::caseName(r.mode));
        InstrumentMode m(r.mode);
        EXPECT_EQ(m.forthInstrument(), r.instrument);
        EXPECT_EQ(m.audioPath(), r.path);
    }
    // Every case has a distinct name that reads back.
    for (int i = 0; i < InstrumentMode::kCaseCount; ++i) {
        const auto c = static_cast<C>(i);
        EXPECT_EQ(InstrumentMode::caseFromName(InstrumentMode::caseName(c)), c);
    }
}

TEST(InstrumentModeTable, SameInstrumentIgnoresProgram)
{
    using C = InstrumentMode::Case;
    auto program = [](PFunction f) {
        FactoryProgram p;
        FactoryStage stage;
        stage.pFunc = f;
        p.stages.push_back(stage);
        return p;
    };
    InstrumentMode a(C::synth, program(PFunction::oscillator));
    InstrumentMode b(C::synth, program(PFunction::sine));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.isSameInstrument(b));
    EXPECT_FALSE(a.isSameInstrument(InstrumentMode(C::fiber)));
    // Cases without a program never keep one.
    EXPECT_TRUE(InstrumentMode(C::bullet, program(PFunction::sine)).program().stages.empty());
}

TEST(ForthInstrumentTable, TabsNamesAndPositions)
{
    EXPECT_EQ(forthinstrument::allCases().size(), 30u);
    for (int i = 0; i < forthinstrument::kCount; ++i)
        EXPECT_EQ(static_cast<int>(*forthinstrument::fromPosition(i)), i);
    EXPECT_FALSE(forthinstrument::fromPosition(30));
    EXPECT_FALSE(forthinstrument::fromPosition(-1));

    EXPECT_EQ(forthinstrument::shortName(ForthInstrument::none), "FORTH");
    EXPECT_EQ(forthinstrument::shortName(ForthInstrument::vintagePoly), "VINTAGEPOLY");
    EXPECT_FALSE(forthinstrument::tabName(ForthInstrument::none));
    EXPECT_FALSE(forthinstrument::tabName(ForthInstrument::metronome));
    EXPECT_EQ(forthinstrument::tabName(ForthInstrument::binaural), "acl");
    // Two instruments share the "fiber" tab.
    EXPECT_EQ(forthinstrument::tabName(ForthInstrument::wavetable), "fiber");
    EXPECT_EQ(forthinstrument::tabName(ForthInstrument::fiber), "fiber");
    EXPECT_EQ(forthinstrument::displayName(ForthInstrument::none), "Audio");
    EXPECT_EQ(forthinstrument::displayName(ForthInstrument::arcade), "Reradi");
    EXPECT_EQ(forthinstrument::abbreviation(ForthInstrument::wavetable), "WT");
}

TEST(RawValueEnums, ExactMatchesOnly)
{
    EXPECT_EQ(waveformviewmode::fromRaw("threeD"), WaveformViewMode::threeD);
    EXPECT_FALSE(waveformviewmode::fromRaw("3D"));
    EXPECT_STREQ(waveformviewmode::label(WaveformViewMode::threeD), "3D");
    EXPECT_STREQ(waveformviewmode::label(WaveformViewMode::spectrum), "Freq");
    EXPECT_EQ(detunespread::fromRaw(2), DetuneSpread::parabolic);
    EXPECT_FALSE(detunespread::fromRaw(3));
    EXPECT_EQ(projecttemplate::fromRaw("Band"), ProjectTemplate::band);
    EXPECT_FALSE(projecttemplate::fromRaw("band"));
    EXPECT_EQ(projecttemplate::instruments(ProjectTemplate::band),
              (std::vector<ForthInstrument>{ForthInstrument::drums, ForthInstrument::synth,
                                            ForthInstrument::arp}));
    EXPECT_EQ(audiopathtype::fromRaw("FACTORY"), AudioPathType::factory);
    EXPECT_STREQ(audiopathtype::rawValue(AudioPathType::main), "MAIN");
    EXPECT_EQ(audiomode::fromRaw("dylib"), AudioMode::dylib);
    EXPECT_FALSE(audiomode::fromRaw(""));
}

TEST(ValueJSON, RecordsRoundTripExactly)
{
    TempoPoint tp;
    tp.beat = 3.141592653589793;
    tp.bpm = 133.33333333333334;
    EXPECT_EQ(roundTrip(tp), tp);

    VuzuVedaPoint vp;
    vp.normalizedTime = 0.1f;
    vp.amplitudeScale = 1.0f / 3.0f;
    vp.driveAmount = 2.5f;
    vp.spectralAlpha = -0.7f;
    vp.timeWarpRate = 1e-7f;
    EXPECT_EQ(roundTrip(vp), vp);

    BendSnapshot snap{{vp, VuzuVedaPoint{}}, currentDate()};
    EXPECT_EQ(roundTrip(snap), snap);

    ModRoute route{2.0f, 0.3f, 1.0f, 27, 5000.0f, "LFO 1", "Cutoff"};
    EXPECT_EQ(roundTrip(route), route);
    EXPECT_EQ(json(route).dump(),
              R"({"center":5000.0,"depth":0.30000001192092896,"destIndex":27,"destName":"Cutoff","rate":2.0,"shape":1.0,"sourceName":"LFO 1"})");

    InstrumentChannel ch{3, ForthInstrument::vintagePoly, 0.8f, -0.25f, 0.1f, true, false, 0.2f, 0.4f, true};
    EXPECT_EQ(roundTrip(ch), ch);
    TrackState ts{7, 2, 0.9f, 0.1f, true, true, 5, 0.5f, 0.25f};
    EXPECT_EQ(roundTrip(ts), ts);
    EQBand band;
    band.frequency = 1234.5f;
    band.gainDB = -3.25f;
    band.q = 0.707f;
    EXPECT_EQ(roundTrip(band), band);
    AudioDeviceEntry dev{42, "Built-in — Ausgang", false, true, true, 2};
    EXPECT_EQ(roundTrip(dev), dev);
    EXPECT_EQ(roundTrip(PendingAudioDevice{"uid-1", "USB"}), (PendingAudioDevice{"uid-1", "USB"}));
    EXPECT_EQ(roundTrip(SculptorLFOConfig{0.1f, 2}), (SculptorLFOConfig{0.1f, 2}));
    ChoirVoiceIdentity id;
    id.formantOffsets = {1.5f, -2, 0, 0, 3};
    id.onsetBreathDuration = 700;
    EXPECT_EQ(roundTrip(id), id);
    BenchResult br;
    br.name = "biquad";
    br.nativeNs = 12.5;
    br.speedup = 1.0 / 3.0;
    EXPECT_EQ(roundTrip(br), br);
}

TEST(ValueJSON, TimelineRecordsRoundTripExactly)
{
    TimelineMarker m;
    m.name = "Chorus";
    m.samplePosition = -5;
    EXPECT_EQ(roundTrip(m), m);
    EXPECT_FALSE(json(m).contains("colorHex")); // absent colour is left out
    m.colorHex = "#4080C0";
    EXPECT_EQ(roundTrip(m), m);

    TimelineRegion r;
    r.name = "Verse";
    r.startSample = 9000;
    r.endSample = 100;
    EXPECT_EQ(roundTrip(r), r);

    PerformanceMacro macro;
    macro.name = "Macro 1";
    macro.value = 0.5f;
    macro.targets.push_back(MacroTarget{QUuid::createUuid(), 1, 37, 200.0f, 8000.0f});
    EXPECT_EQ(roundTrip(macro), macro);

    MixerSnapshot s;
    s.name = "Mix A";
    s.date = currentDate();
    s.trackStates = {{0, {0.8f, -0.1f, false}}, {12, {1.0f, 0.5f, true}}, {-1, {0, 0, false}}};
    s.effectParams = {{0.1f, 0.2f}, {}, {3.0f}};
    s.masterGain = 0.6f;
    EXPECT_EQ(roundTrip(s), s);
}

TEST(ValueJSON, MissingOrMalformedKeysAreRefused)
{
    const char* bad[] = {
        R"({"beat": 1.0, "bpm": 120.0})",                                   // no id
        R"({"id": "7D444840-9DC0-11D1-B245-5FFDCE74FAD2", "bpm": 120.0})",   // no beat
        R"({"id": "7D444840-9DC0-11D1-B245-5FFDCE74FAD2", "beat": 1.0})",    // no bpm
        R"({"id": "not-a-uuid", "beat": 1.0, "bpm": 120.0})",
        R"({"id": "7D444840-9DC0-11D1-B245-5FFDCE74FAD2", "beat": "1", "bpm": 120.0})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(json::parse(text).get<TempoPoint>());
    }
    // Lower-case and braced UUIDs read back to the same id.
    const auto a = json::parse(R"({"id": "7d444840-9dc0-11d1-b245-5ffdce74fad2", "beat": 1, "bpm": 90})").get<TempoPoint>();
    EXPECT_EQ(uuidString(a.id), "7D444840-9DC0-11D1-B245-5FFDCE74FAD2");

    EXPECT_ANY_THROW(json::parse(R"({"id":"7D444840-9DC0-11D1-B245-5FFDCE74FAD2","name":"x","date":"yesterday","trackStates":{},"effectParams":[],"masterGain":1})").get<MixerSnapshot>());
    EXPECT_ANY_THROW(json::parse(R"({"id":"7D444840-9DC0-11D1-B245-5FFDCE74FAD2","name":"x","date":"2024-01-01T00:00:00.000Z","trackStates":{"one":{"gain":1,"pan":0,"bypass":false}},"effectParams":[],"masterGain":1})").get<MixerSnapshot>());
    EXPECT_ANY_THROW(json::parse(R"({"id":"7D444840-9DC0-11D1-B245-5FFDCE74FAD2","name":"x","value":0.5})").get<PerformanceMacro>());
    EXPECT_ANY_THROW(json::parse(R"("vintage")").get<ForthInstrument>());
    EXPECT_ANY_THROW(json::parse("7").get<DetuneSpread>());
}

TEST(MarkerColor, HexTextAndDefaults)
{
    struct Row {
        const char* text;
        int r, g, b;
    } rows[] = {
        {"#4080C0", 64, 128, 192}, {"4080C0", 64, 128, 192}, {"#FF8800#", 255, 136, 0},
        {"12FF8800", 255, 136, 0}, {"0xff8800", 255, 136, 0}, {"  ff8800", 255, 136, 0},
        {"zz", 0, 0, 0},           {"", 0, 0, 0},            {"80zz", 0, 0, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Color c = Color::fromHex(row.text);
        EXPECT_DOUBLE_EQ(c.red, row.r / 255.0);
        EXPECT_DOUBLE_EQ(c.green, row.g / 255.0);
        EXPECT_DOUBLE_EQ(c.blue, row.b / 255.0);
        EXPECT_EQ(c.opacity, 1.0);
    }
    EXPECT_EQ(TimelineMarker{}.color(), (Color{0.85, 0.65, 0.3, 1}));
    EXPECT_EQ(TimelineRegion{}.color(), (Color{0.4, 0.6, 0.8, 1}));
}

TEST(BendCurve, EvaluatesWithNeutralAnchors)
{
    using F = VuzuVedaPoint::Factors;
    EXPECT_EQ(VuzuVedaPoint::evaluateBend({}, 0.3f), (F{1, 1, 1, 1}));

    VuzuVedaPoint mid;
    mid.normalizedTime = 0.5f;
    mid.amplitudeScale = 2;
    const std::vector<VuzuVedaPoint> one{mid};
    EXPECT_EQ(VuzuVedaPoint::evaluateBend(one, 0.5f).amplitude, 2.0f);
    EXPECT_EQ(VuzuVedaPoint::evaluateBend(one, 0.0f).amplitude, 1.0f);
    EXPECT_EQ(VuzuVedaPoint::evaluateBend(one, 1.0f).amplitude, 1.0f);
    // Between, Catmull-Rom with mirrored end tangents: values 1, 2, 1 at 0, 0.5, 1; at u = 0.5
    // of the first segment p0 = 0 (mirrored), p1 = 1, p2 = 2, p3 = 1 gives 1.625.
    EXPECT_FLOAT_EQ(VuzuVedaPoint::evaluateBend(one, 0.25f).amplitude, 1.625f);
    EXPECT_EQ(VuzuVedaPoint::evaluateBend(one, 0.25f).drive, 1.0f);

    // A point at time 0: exactly 0 takes the anchor (zero-length first segment).
    VuzuVedaPoint start;
    start.normalizedTime = 0;
    start.driveAmount = 3;
    EXPECT_EQ(VuzuVedaPoint::evaluateBend({start}, 0.0f).drive, 1.0f);
    EXPECT_GT(VuzuVedaPoint::evaluateBend({start}, 0.01f).drive, 2.5f);

    // Two points at the same time: the first inserted wins there.
    VuzuVedaPoint a, b;
    a.normalizedTime = b.normalizedTime = 0.4f;
    a.spectralAlpha = 5;
    b.spectralAlpha = 9;
    EXPECT_EQ(VuzuVedaPoint::evaluateBend({a, b}, 0.4f).spectral, 5.0f);
    EXPECT_EQ(VuzuVedaPoint::evaluateBend({b, a}, 0.4f).spectral, 9.0f);

    // Out-of-range times extrapolate without failing.
    EXPECT_TRUE(std::isfinite(VuzuVedaPoint::evaluateBend(one, 1.5f).amplitude));
}

TEST(BendCurve, SegmentSearchAndGuardedEvaluation)
{
    const std::vector<float> times{0, 0.25f, 0.5f, 1};
    EXPECT_EQ(VuzuVedaPoint::findSegment(times, -1), 0);
    EXPECT_EQ(VuzuVedaPoint::findSegment(times, 0.25f), 0);
    EXPECT_EQ(VuzuVedaPoint::findSegment(times, 0.3f), 1);
    EXPECT_EQ(VuzuVedaPoint::findSegment(times, 2), 2);
    EXPECT_EQ(VuzuVedaPoint::findSegment({0.5f}, 0.9f), 0);
    // A segment index outside the array is clamped, never read out of bounds.
    const std::vector<float> v{1, 2, 3};
    EXPECT_EQ(VuzuVedaPoint::catmullRomEval(v, 7, 0), 2.0f);
    EXPECT_EQ(VuzuVedaPoint::catmullRomEval(v, -3, 0), 1.0f);
    EXPECT_EQ(VuzuVedaPoint::catmullRomEval({4}, 0, 0.5f), 4.0f);
}
