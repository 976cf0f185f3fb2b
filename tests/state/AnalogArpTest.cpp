// The analog step arpeggiator: the held notes over its steps, and its stored patterns played by
// the step clock with ties, accents, ratchets and probability from a seeded generator.
#include <map>

#include "ArpFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

using Pattern = EngineState::AnalogPattern;

const Pattern& stored(const std::string& name)
{
    for (const Pattern& p : EngineState::analogPatterns())
        if (p.name == name) return p;
    throw std::runtime_error("no pattern " + name);
}

struct PatternRow {
    Pattern pattern;
    std::map<int64_t, int64_t> ratchets;      // step → repeats
    std::map<int64_t, int64_t> probabilities; // step → percent
    uint32_t seed;
};

// What a step of the clock should do: how often the envelope starts in it (the step's own
// attack and its ratchets; none when a tie carries the note in), the note and the gain.
struct Expected {
    int64_t tick;
    int64_t attacks;
    int note;
    float gain;
};

std::vector<Expected> model(const PatternRow& row, int64_t ticks, float keyVelocity)
{
    const Pattern& p = row.pattern;
    auto at = [&](const std::vector<bool>& v, int64_t i) { return i < int64_t(v.size()) && v[size_t(i)]; };
    auto get = [](const std::map<int64_t, int64_t>& m, int64_t i, int64_t dflt) {
        auto it = m.find(i);
        return it == m.end() ? dflt : it->second;
    };
    uint32_t seed = row.seed;
    std::vector<Expected> out;
    bool prevSounding = false, prevTied = false;
    for (int64_t k = 0; k < ticks; ++k) {
        const int64_t i = k % p.stepCount;
        const int64_t prob = get(row.probabilities, i, 100);
        bool plays = at(p.steps, i);
        if (k > 0) {
            if (prob >= 100) {
            } else if (prob > 0) {
                const uint32_t draw = xorshift32(seed);
                plays = plays && draw % 100 < uint32_t(prob);
            } else {
                plays = false;
            }
        }
        const bool legato = k > 0 && plays && prevTied && prevSounding;
        const float c = at(p.accents, i) ? 1.0f : keyVelocity;
        const float gain = k == 0 ? keyVelocity * 0.25f : 0.25f * (1.0f - 0.7f + c * 0.7f);
        const int64_t r = get(row.ratchets, i, 1);
        const int64_t t = i < int64_t(p.transpose.size()) ? p.transpose[size_t(i)] : 0;
        if (plays) out.push_back({k, (legato ? 0 : 1) + (r >= 2 ? r - 1 : 0), 60 + int(t), gain});
        prevSounding = plays;
        prevTied = at(p.ties, i);
    }
    return out;
}

} // namespace

TEST_F(ArpTest, AnalogPatternsPlayTheirTiesAccentsRatchetsAndChances)
{
    Pattern ratchety = stored("DRIVE");
    ratchety.name = "RATCHETS";
    ratchety.ties = {false, false, true, false, false, false, false, false, false, true};
    std::vector<PatternRow> rows{
        {stored("ACID"), {}, {}, 1u},
        {stored("DRIVE"), {}, {}, 1u},
        {stored("OCTET"), {}, {}, 1u},
        {stored("SQUELCH"), {{0, 3}}, {}, 1u},
        {ratchety, {{1, 2}, {3, 3}, {5, 4}, {9, 2}, {10, 4}}, {{4, 50}, {6, 0}, {7, 30}, {8, 99}, {11, 1}}, 0xC0FFEEu},
        {ratchety, {}, {{1, 50}, {2, 50}, {3, 50}, {12, 75}}, 987654321u},
    };
    const uint8_t velocity = 100;
    const float keyVelocity = velocity / 127.0f;
    for (const PatternRow& row : rows) {
        SCOPED_TRACE(row.pattern.name + " seed " + std::to_string(row.seed));
        s.forthEnsureInstrument(FI::analogArp);
        ASSERT_TRUE(s.factoryActive.get());
        ASSERT_EQ(cb()->arpStepSamplesPerStep.load(), 6000);
        s.setAnalogArpStepCount(row.pattern.stepCount);
        s.applyAnalogPattern(row.pattern);
        for (const auto& [k, r] : row.ratchets) s.setAnalogArpStepRatchet(k, r);
        for (const auto& [k, p] : row.probabilities) s.setAnalogArpStepProbability(k, p);
        s.analogArpNoteOn(60, velocity);
        cb()->arpStepRngSeed = row.seed;

        // Every attack of the clock, by step.
        struct Seen {
            int64_t attacks = 0;
            float hz = 0, gain = 0;
        };
        std::map<int64_t, Seen> seen;
        const int64_t ticks = 2 * row.pattern.stepCount + 1;
        auto take = [&] {
            if (retrigger() != 1u) return;
            Seen& sn = seen[cb()->arpStepTick.load()];
            if (sn.attacks++ == 0) {
                sn.hz = fb(arpvoice::kOscFreq);
                sn.gain = cb()->arpCurrentVelGain.load();
            }
            s.dspHost().writeExtParamUInt32(arpvoice::kRetrigger, 0);
        };
        take();
        for (int64_t b = 0; b < ticks * 6000 / 256; ++b) {
            arpStepCheck(*cb(), 256);
            arpModulate(*cb(), 256);
            take();
        }
        for (const Expected& e : model(row, ticks, keyVelocity)) {
            SCOPED_TRACE("step " + std::to_string(e.tick));
            const Seen sn = seen.count(e.tick) ? seen[e.tick] : Seen{};
            EXPECT_EQ(sn.attacks, e.attacks);
            if (e.attacks == 0 || sn.attacks == 0) continue;
            EXPECT_EQ(midiOf(sn.hz), e.note);
            EXPECT_FLOAT_EQ(sn.gain, e.gain);
            seen.erase(e.tick);
        }
        for (const auto& [tick, sn] : seen)
            if (sn.attacks > 0 && tick < ticks) ADD_FAILURE() << "an attack at step " << tick << " that should be silent";
        s.analogArpNoteOff(60);
        EXPECT_FALSE(cb()->arpStepActive.load());
    }
}

TEST_F(ArpTest, AnalogStepsCycleThroughTheHeldNotes)
{
    s.forthEnsureInstrument(FI::analogArp);
    s.setAnalogArpOctaveRange(2);
    s.analogArpNoteOn(60, 100);
    s.analogArpNoteOn(67, 100);
    EXPECT_EQ(listNotes(), (std::vector<int>{60, 67, 72, 79, 60, 67, 72, 79}));
    s.analogArpNoteOff(67);
    s.setAnalogArpOctaveRange(1);
    s.setAnalogArpStepCount(16);
    EXPECT_EQ(listNotes(), std::vector<int>(16, 60)) << "one key on every step";
    // Pressed again, a key moves to the end of the order without a second entry.
    s.analogArpNoteOn(64, 100);
    s.analogArpNoteOn(60, 100);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{64, 60}));
    s.setAnalogArpStepCount(40);
    EXPECT_EQ(EngineState::analogArpStepCount, 16);
    s.setAnalogArpStepCount(0);
    EXPECT_EQ(EngineState::analogArpStepCount, 1);
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 1);
    EXPECT_EQ(s.analogArpPlayingStep(), 0);
    s.analogArpNoteOff(60);
    s.analogArpNoteOff(64);
    EXPECT_EQ(s.analogArpPlayingStep(), -1);
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 0);
}

TEST_F(ArpTest, AnalogLatch)
{
    s.forthEnsureInstrument(FI::analogArp);
    s.setAnalogArpLatched(true);
    s.analogArpNoteOn(60, 100);
    s.analogArpNoteOn(64, 100);
    s.analogArpNoteOff(60);
    s.analogArpNoteOff(64);
    EXPECT_TRUE(cb()->arpStepActive.load()) << "latched, the sequence runs on";
    s.analogArpNoteOn(67, 100);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{67}));
    s.analogArpNoteOff(67);
    s.setAnalogArpLatched(false);
    EXPECT_FALSE(cb()->arpStepActive.load()) << "latch off with no key down silences it";
    EXPECT_TRUE(s.arpHeldNotes.empty());
    EXPECT_EQ(fb(arpvoice::kGate), 0.0f);
}

TEST_F(ArpTest, ShortPatternsClearTheStepsTheyLack)
{
    s.forthEnsureInstrument(FI::analogArp);
    s.applyAnalogPattern(stored("DRIVE"));
    s.setAnalogArpStepRatchet(12, 3);
    s.applyAnalogPattern(stored("OCTET"));
    for (int64_t k = 8; k < 16; ++k) {
        EXPECT_FALSE(cb()->arpStepEnabled[k]) << k;
        EXPECT_FALSE(cb()->arpStepTies[k]) << k;
        EXPECT_EQ(cb()->arpStepVelocities[k], 0.0f) << k;
        EXPECT_EQ(cb()->arpStepTranspose[k], 0) << k;
    }
    EXPECT_EQ(cb()->arpStepRatchets[12], 1);
    EXPECT_EQ(cb()->arpStepTranspose[3], 12);
    EXPECT_TRUE(cb()->arpStepTies[1]);
    EXPECT_EQ(EngineState::analogPatterns().size(), 8u);
    EXPECT_EQ(stored("MURK").suggestedResonance, 22.0f);
}

TEST_F(ArpTest, AnalogActivationAppliesItsStoredSound)
{
    EngineState::analogArpLFORate = 2.0f;
    EngineState::analogArpCutoff = 1000;
    s.forthEnsureInstrument(FI::analogArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::analogArp);
    EXPECT_EQ(fb(448), 0.25f);
    EXPECT_FLOAT_EQ(cb()->arpModLFOInc.load(), 2.0f / 48000.0f);
    EXPECT_TRUE(cb()->arpModActive.load());
    EXPECT_EQ(cb()->arpStepGateLength.load(), 0.5f);
    EXPECT_EQ(cb()->arpModBaseCutoff.load(), 1000.0f);
    const auto& st = s.instrumentMode.program().stages;
    ASSERT_EQ(st.size(), 7u);
    EXPECT_FLOAT_EQ(st[1].context[0], 1.0f + 6.0f * 0.2f);
    EXPECT_FLOAT_EQ(st[3].context[0], 1.0f / (3.0f * 0.001f * 48000.0f));
    EXPECT_EQ(st[4].context[0], 2.0f) << "the breath LFO runs at the LFO rate";
}
