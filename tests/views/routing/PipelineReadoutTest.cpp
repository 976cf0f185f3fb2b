// The compact pipeline readout: its texts and colours from tables of engine figures, and a card
// that lets clicks through.
#include <gtest/gtest.h>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/routing/AudioPipelineReadout.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using R = AudioPipelineReadout;

TEST(PipelineReadout, Texts)
{
    EXPECT_EQ(R::rateText(48000, 256), "48k/256");
    EXPECT_EQ(R::rateText(44100, 512), "44k/512");
    EXPECT_EQ(R::rateText(96000, 64), "96k/64");
    EXPECT_EQ(R::rateText(0, 0), "0k/0");
    struct Peak {
        float l, r;
        const char* text;
    };
    for (const Peak& p : {Peak{0, 0, "-inf"}, Peak{0.00009f, 0.00009f, "-inf"}, Peak{0.00009f, 0.5f, "-6dB"},
                          Peak{1.0f, 0.2f, "0dB"}, Peak{1.5f, 0, "4dB"}, Peak{-1.0f, -2.0f, "-inf"}})
        EXPECT_EQ(R::peakDbString(p.l, p.r), p.text) << p.l << " " << p.r;
    EXPECT_EQ(R::callbackText(0.0123f), "cb: 12.3µs");
}

TEST(PipelineReadout, ChainTextByTheFirstRuleThatApplies)
{
    using I = ForthInstrument;
    using M = InstrumentMode::Case;
    struct Case {
        bool factory;
        M mode;
        I instrument;
        QString text;
    };
    const Case cases[] = {
        {true, M::synth, I::drums, "MIDI → DSP(POLY) + DSP(FACT) → Mix → Out"},
        {true, M::none, I::sculptor, "MIDI → DSPHost → Factory → Ring → Out"},
        {false, M::synth, I::none, "MIDI → DSPHost → RiroDurev(4v) → Master → Out"},
        {false, M::none, I::sculptor, "MIDI → Mono → Sculptor(7stg) → Master → Out"},
        {false, M::none, I::none, "No active instrument"},
        {false, M::drums, I::drums, "MIDI → DSPHost → Drums(3v) → Master → Out"},
        {false, M::arp, I::arp, "MIDI → DSPHost → Arp → Master → Out"},
        {false, M::fm, I::fm,
         "MIDI → DSPHost → " + QString::fromStdString(EngineState::instrumentShortName(I::fm)) + " → Master → Out"},
    };
    for (const Case& c : cases) {
        ReadoutSnapshot s;
        s.factoryActive = c.factory;
        s.mode = c.mode;
        s.forthInstrument = c.instrument;
        EXPECT_EQ(R::signalChainText(s), c.text);
    }
}

TEST(PipelineReadout, ColoursUseStrictThresholds)
{
    EXPECT_EQ(R::cpuColor(80), ZelvarColors::meterYellow());
    EXPECT_EQ(R::cpuColor(80.1f), ZelvarColors::meterRed());
    EXPECT_EQ(R::cpuColor(50), ZelvarColors::textSecondary());
    EXPECT_EQ(R::meterColor(0.9f), ZelvarColors::meterYellow());
    EXPECT_EQ(R::meterColor(0.6f), ZelvarColors::meterGreen());
    EXPECT_EQ(R::meterColor(1.5f), ZelvarColors::meterRed());
    EXPECT_DOUBLE_EQ(R::meterHeight(1.5f), 10);
    EXPECT_DOUBLE_EQ(R::meterHeight(-0.2f), 0);
    EXPECT_DOUBLE_EQ(R::meterHeight(0.5f), 5);
    ReadoutSnapshot s;
    EXPECT_EQ(R::statusDotColor(s), ZelvarColors::textDisabled());
    s.midiActivityFlash = true;
    EXPECT_EQ(R::statusDotColor(s), ZelvarColors::midiFlash()) << "the flash wins even with no instrument";
    s.midiActivityFlash = false;
    s.mode = InstrumentMode::Case::synth;
    EXPECT_EQ(R::statusDotColor(s), ZelvarColors::playGreen());
}

TEST(PipelineReadout, CardPaintsAndLetsClicksThrough)
{
    TempHome home;
    EngineState s(48000, 256);
    AudioPipelineReadout readout(s);
    readout.resize(readout.sizeHint());
    readout.show();
    drainEvents();
    EXPECT_TRUE(readout.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QImage img = renderWidget(readout, 2);
    EXPECT_GT(at(img, readout.width() / 2.0, readout.height() / 2.0).alpha(), 100) << "the card is drawn";
    EXPECT_EQ(at(img, 0, 0).alpha(), 0) << "with rounded corners";
}

} // namespace
} // namespace zv::test
