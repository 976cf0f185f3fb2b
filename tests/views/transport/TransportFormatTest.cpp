// The readout texts and value rules of the transport bar: position in time and in bars and
// beats, punch times, typed tempos, time-signature steps and the print and demo labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/EngineState.h"
#include "views/transport/TransportFormat.h"

using namespace zv;

namespace {

struct PositionCase {
    uint64_t samples;
    uint32_t rate;
    double bpm;
    int beatsPerBar;
    const char* time;
    const char* barBeat;
};

} // namespace

TEST(TransportFormat, PositionInTimeAndBarsAndBeats) {
    const PositionCase cases[] = {
        {0, 48000, 120, 4, "00:00.000", "1.1"},
        {288000, 48000, 120, 4, "00:06.000", "4.1"},      // 12 beats
        {288000, 48000, 120, 3, "00:06.000", "5.1"},
        {288000, 48000, 120, 1, "00:06.000", "13.1"},     // every beat a bar
        {288000, 48000, 120, 0, "00:06.000", "13.1"},
        {288000, 48000, 120, -2, "00:06.000", "13.1"},
        {288000, 48000, 120, 6, "00:06.000", "3.1"},      // 6/8 counts six beats of the tempo
        {47999, 48000, 120, 4, "00:00.999", "1.2"},       // milliseconds truncated
        {48000 * 65 + 12000, 48000, 120, 4, "01:05.250", "33.3"},
        {48000ull * 3600, 48000, 120, 4, "60:00.000", "1801.1"},
        {48000ull * 7384, 48000, 60, 4, "123:04.000", "1847.1"}, // minutes beyond 99 widen
        {72000, 48000, 90, 4, "00:01.500", "1.3"},
        {44100, 44100, 120, 4, "00:01.000", "1.3"},
        // A sample rate of 0 tells no time: zero, never a non-finite number.
        {123456, 0, 120, 4, "00:00.000", "1.1"},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " @" << c.rate << " " << c.bpm << " bpm " << c.beatsPerBar);
        EXPECT_EQ(TransportFormat::positionTime(c.samples, c.rate).toStdString(), c.time);
        EXPECT_EQ(TransportFormat::positionBarBeat(c.samples, c.rate, c.bpm, c.beatsPerBar).toStdString(), c.barBeat);
    }
    // Tempos that tell no beat fall back to the first.
    EXPECT_EQ(TransportFormat::positionBarBeat(48000, 48000, std::nan(""), 4), "1.1");
    EXPECT_EQ(TransportFormat::positionBarBeat(48000, 48000, std::numeric_limits<double>::infinity(), 4), "1.1");
}

TEST(TransportFormat, PunchTimesAndRange) {
    EXPECT_EQ(TransportFormat::punchTime(72000, 48000), "0:01.500");
    EXPECT_EQ(TransportFormat::punchTime(48000 * 65, 48000), "1:05.000");
    EXPECT_EQ(TransportFormat::punchTime(48000ull * 3600, 48000), "60:00.000");
    EXPECT_EQ(TransportFormat::punchTime(72000, 0), "0:00.000");
    struct {
        uint64_t in, out;
        const char* text;
    } const cases[] = {
        {72000, 0, "IN 0:01.500"},
        {0, 192000, "OUT 0:04.000"},
        {72000, 192000, "0:01.500 \u2192 0:04.000"},
        // The points are shown as set, even backwards.
        {192000, 72000, "0:04.000 \u2192 0:01.500"},
    };
    for (const auto& c : cases) EXPECT_EQ(TransportFormat::punchRange(c.in, c.out, 48000).toStdString(), c.text);
}

TEST(TransportFormat, TypedTempoIsOneWholeNumberLimitedAsTheEngineLimitsIt) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char* text;
        std::optional<double> parsed;
        double applied; // after the engine's limit; unused when the text does not parse
    } const cases[] = {
        {"95.5", 95.5, 95.5},
        {"120", 120, 120},
        {"400", 400, 300},
        {"5", 5, 20},
        {"-30", -30, 20},
        {"+140", 140, 140},
        {"1e2", 100, 100},
        {"1e400", inf, 300},
        {"-1e400", -inf, 20},
        {"inf", inf, 300},
        {"-inf", -inf, 20},
        {"", std::nullopt, 0},
        {" 120", std::nullopt, 0},
        {"120 ", std::nullopt, 0},
        {"120 bpm", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"12,5", std::nullopt, 0},
        {"+", std::nullopt, 0},
        {"+-5", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = TransportFormat::parseTempo(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.parsed.has_value());
        if (!v) continue;
        EXPECT_EQ(*v, *c.parsed);
        EXPECT_EQ(EngineState::limitBPM(*v), c.applied);
    }
    // Not-a-number typed is text that is not a tempo: nothing is applied.
    for (const char* text : {"nan", "NaN", "-nan", "+nan"})
        EXPECT_FALSE(TransportFormat::parseTempo(QString::fromUtf8(text)).has_value()) << text;
}

TEST(TransportFormat, TimeSignaturesCycleThroughTheCommonOnes) {
    TransportFormat::TimeSignature sig{4, 4};
    const TransportFormat::TimeSignature order[] = {{3, 4}, {6, 8}, {2, 4}, {5, 4}, {7, 8}, {2, 2}, {12, 8}, {4, 4}};
    for (const auto& next : order) {
        sig = TransportFormat::nextTimeSignature(sig);
        EXPECT_EQ(sig, next);
    }
    EXPECT_EQ(TransportFormat::nextTimeSignature({9, 16}), TransportFormat::TimeSignature(4, 4));
    EXPECT_EQ(TransportFormat::nextTimeSignature({4, 8}), TransportFormat::TimeSignature(4, 4));
}

TEST(TransportFormat, ElapsedAndDurationLabels) {
    EXPECT_EQ(TransportFormat::elapsed(0.9), "0:00");
    EXPECT_EQ(TransportFormat::elapsed(65.7), "1:05");
    EXPECT_EQ(TransportFormat::elapsed(3600), "60:00");
    EXPECT_EQ(TransportFormat::elapsed(-3), "0:00");
    EXPECT_EQ(TransportFormat::elapsed(std::nan("")), "0:00");
    EXPECT_EQ(TransportFormat::durationLabel(8.0), "8s");
    EXPECT_EQ(TransportFormat::durationLabel(15.9), "15s");
    EXPECT_EQ(TransportFormat::tempoText(120), "120.0");
    EXPECT_EQ(TransportFormat::tempoText(95.55), "95.5");
}
