// The panel heard through the render callback: a cutoff and an envelope change made through the
// panel's state and observers change the poly-synth note that is rendered.
#include <gtest/gtest.h>

#include <cmath>

#include "state/InstrumentFixture.h"
#include "views/instruments/panel/InstrumentPanelObservers.h"
#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;

double level(const std::vector<float>& x, double f)
{
    const double w = 2 * M_PI * f / 48000.0, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / static_cast<double>(x.size());
}

double rms(const std::vector<float>& x)
{
    double e = 0;
    for (float v : x) e += double(v) * v;
    return std::sqrt(e / static_cast<double>(x.size()));
}

class PanelSoundTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        panel.engineState = &s;
        observers.start();
        // Choosing the wavetable mode makes the poly synth current and sends the panel.
        edit([](S& st) { st.engineMode = S::EngineMode::sampler; });
        edit([](S& st) {
            st.engineMode = S::EngineMode::wavetable;
            st.oscShape = S::WaveformShape::saw;
            st.oscAMorph = 0;
            st.oscBEnabled = false;
            st.filterEnvAmount = 0;
            st.lfoDepth = 0;
            st.unisonDetune = 0;
            st.ampAttack = 0.002f;
            st.ampDecay = 0.05f;
            st.ampSustain = 0.9f;
            st.ampRelease = 0.01f;
            st.filterCutoff = 0.4f;
        });
    }
    template <class F>
    void edit(F f)
    {
        f(panel);
        panel.announce();
    }

    S panel;
    InstrumentPanelObservers observers{panel};
};

TEST_F(PanelSoundTest, CutoffAndEnvelopeFromThePanelChangeTheNote)
{
    ASSERT_EQ(s.forthInstrument, ForthInstrument::synth);
    ASSERT_TRUE(s.factoryActive.get()) << "the poly program did not start";
    s.riroDurevNoteOn(57, 127); // 220 Hz
    const double f0 = 220.0;
    const auto open = render(4096, 8192);
    ASSERT_GT(rms(open), 1e-3) << "nothing rendered";
    ASSERT_GT(level(open, 5 * f0), 1e-4);

    edit([](S& st) { st.filterCutoff = 0.005f; }); // 100 Hz
    const auto closed = render(4096, 8192);
    EXPECT_LT(level(closed, 5 * f0), 0.3 * level(open, 5 * f0)) << "the cutoff was not heard";

    edit([](S& st) { st.filterCutoff = 0.4f; });
    const auto reopened = render(4096, 8192);
    edit([](S& st) { st.ampSustain = 0.2f; });
    const auto quiet = render(4096, 8192);
    EXPECT_LT(rms(quiet), 0.5 * rms(reopened)) << "the sustain level was not heard";

    // A long release keeps the note sounding after the key is let go; a short one ends it.
    edit([](S& st) { st.ampRelease = 3.0f; });
    s.riroDurevNoteOff(57);
    EXPECT_GT(rms(render(2400, 2048)), 1e-3) << "the long release was not heard";
    s.riroDurevNoteOn(57, 127);
    render(4096, 0);
    edit([](S& st) { st.ampRelease = 0.005f; });
    s.riroDurevNoteOff(57);
    EXPECT_LT(rms(render(4800, 2048)), 1e-4) << "the short release was not heard";
}

// The filter response and the LFO wave chosen in the panel reach the modulation stage.
TEST_F(PanelSoundTest, FilterTypeAndLfoShapeAreHeard)
{
    s.riroDurevNoteOn(45, 127); // 110 Hz
    const auto lowpass = render(4096, 8192);
    edit([](S& st) { st.filterType = S::FilterType::highpass; });
    const auto highpass = render(4096, 8192);
    EXPECT_LT(level(highpass, 110), 0.5 * level(lowpass, 110)) << "the high-pass response was not heard";
    EXPECT_EQ(cb()->psFilterType.load(), 1);
    edit([](S& st) { st.lfoShape = S::LFOShape::random; });
    EXPECT_EQ(cb()->psLFOShape.load(), 4);
}

} // namespace
} // namespace zv::test
