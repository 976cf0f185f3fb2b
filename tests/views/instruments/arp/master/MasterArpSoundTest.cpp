// The master arpeggiator editor heard through the render callback: the model pushed as the
// editor does on appear, a held key, and then a step's transpose and a ratchet, set the way the
// step detail sets them, change what the arpeggiator plays.
#include <gtest/gtest.h>

#include <cmath>

#include "state/ArpFixture.h"
#include "views/instruments/arp/master/ArpEngineWiring.h"

namespace zv::test {
namespace {

using S = ArpPatternEditorState;

double rmsOf(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(to - from));
}

// Frequency from the upward zero crossings in a stretch of a periodic signal (interpolated).
double crossingFrequency(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? 48000.0 * (crossings - 1) / (last - first) : 0.0;
}

class MasterArpSoundTest : public ArpTest {
protected:
    void SetUp() override
    {
        ArpTest::SetUp();
        wiring.start();
        wiring.appear(); // the editor comes on screen: pulse drive pushed, the arpeggiator current
        // A plain sine at 120 beats per minute (6000 samples a sixteenth), nothing that moves pitch.
        model.selectedShape = 1;
        model.bpm = 120;
        for (double S::*f : {&S::saturation, &S::breatheDepth, &S::detuneAmount, &S::chaos, &S::drift,
                             &S::glideRate, &S::accentAmount, &S::filterEnvDepth, &S::swing, &S::velToFilterEnv})
            model.*f = 0;
        model.filterCutoff = 20000;
        model.octaveRange = 1;
        model.announce();
    }
    // Holds one key (the minor chord over it: 60 63 67 72) and renders two steps.
    std::vector<float> play()
    {
        s.arpNoteOn(60, 100);
        auto x = render(2 * 6000 / 256 + 2);
        s.arpNoteOff(60);
        render(40);
        return x;
    }
    // As the step detail does: the model's step, then its engine setter.
    void setTranspose(int64_t step, int64_t semitones)
    {
        model.steps[std::size_t(step)].transpose = semitones;
        ZV_ARP_CALL(calls, setArpStepTranspose, step, semitones);
        model.announce();
    }
    void setRatchet(int64_t step, int64_t count)
    {
        model.steps[std::size_t(step)].ratchet = count;
        ZV_ARP_CALL(calls, setArpStepRatchet, step, count);
        model.announce();
    }

    S model;
    ArpEngineCalls calls{s};
    ArpEngineWiring wiring{model, calls};
};

TEST_F(MasterArpSoundTest, AStepsTransposeMovesOnlyThatStepsPitch)
{
    model.sustainLevel = 100;
    model.announce();
    const auto plain = play();
    setTranspose(0, 12);
    const auto up = play();
    const double step0 = crossingFrequency(plain, 600, 4000), step0Up = crossingFrequency(up, 600, 4000);
    const double step1 = crossingFrequency(plain, 6600, 10000), step1Up = crossingFrequency(up, 6600, 10000);
    EXPECT_NEAR(step0 / 261.626, 1.0, 0.01) << step0 << " Hz";
    EXPECT_NEAR(step0Up / step0, 2.0, 0.02) << "an octave up: " << step0Up << " Hz";
    EXPECT_NEAR(step1Up / step1, 1.0, 0.01) << "the next step keeps its note";
    EXPECT_GT(rmsOf(up, 600, 4000), 1e-4);
}

TEST_F(MasterArpSoundTest, ARatchetRepeatsTheNoteWithinTheStep)
{
    // A short decay to silence: between the step's start and the next step only repeats sound.
    model.attackMs = 1;
    model.decayMs = 15;
    model.sustainLevel = 0;
    model.announce();
    const auto once = play();
    setRatchet(0, 3); // repeats every 0.8 · 6000 / 3 = 1600 samples
    const auto thrice = play();
    const double head = rmsOf(once, 0, 600);
    ASSERT_GT(head, 1e-4) << "the step sounds";
    const double quietOnce = rmsOf(once, 1700, 2500), repeated = rmsOf(thrice, 1700, 2500);
    EXPECT_LT(quietOnce, 0.05 * head) << "without a ratchet the note has died away";
    EXPECT_GT(repeated, 0.3 * head) << "the ratchet sounds the note again";
    EXPECT_GT(rmsOf(thrice, 3300, 4100), 0.3 * head) << "and a third time";
}

} // namespace
} // namespace zv::test
