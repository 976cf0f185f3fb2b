// The console: every strip control reaches its EngineState operation with its argument (one
// table), the strip list and header for each mix of sources, the fader's resynchronising rule,
// the insert selector and parameter popover, the master equaliser (down to what the render
// callback plays), and the console drawn in both themes at both pixel ratios.
#include <QScrollArea>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <functional>

#include "MixerFixture.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/SMEBatchProcessor.h"
#include "support/GraphSource.h"
#include "support/Tones.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/Popover.h"
#include "views/controls/SendKnobView.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InputMonitorStripView.h"
#include "views/mixer/InsertParamSlider.h"
#include "views/mixer/InsertParamsPanel.h"
#include "views/mixer/InsertSelectorList.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/InstrumentChannelStripView.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MasterEQButton.h"
#include "views/mixer/MasterEQPanel.h"
#include "views/mixer/MasterEQSwitch.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/MixerHeader.h"
#include "views/mixer/MixerView.h"
#include "views/mixer/MonitorButton.h"
#include "views/mixer/SectionMarker.h"
#include "views/mixer/SendReturnStripView.h"
#include "views/mixer/StereoMasterStripView.h"
#include "views/mixer/StripHeaderButton.h"
#include "views/mixer/StripText.h"
#include "views/mixer/TrackDisplayName.h"

namespace zv::test {
namespace {

// A press at a height of the fader (0 top, 1 bottom) and its release.
void pressFader(VerticalFaderView* f, double fromTop)
{
    const QPoint at(f->width() / 2, int(std::lround(f->height() * fromTop)));
    QTest::mousePress(f, Qt::LeftButton, {}, at);
    QTest::mouseRelease(f, Qt::LeftButton, {}, at);
}

void dragBy(QWidget* w, QPoint from, QPoint by)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 4; ++k) QTest::mouseMove(w, from + by * k / 4);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

class MixerViewTest : public MixerFixture {
protected:
    void showConsole()
    {
        view = std::make_unique<MixerView>(s);
        view->resize(1400, 560);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        drainEvents();
    }
    std::unique_ptr<MixerView> view;
};

TEST_F(MixerViewTest, EveryStripControlReachesItsEngineOperation)
{
    putSlot(3);
    tracks = {track(17, 0)};
    s.audioInputOpen = true;
    publish();
    showConsole();
    publish();
    auto* inst = view->instrumentStrip(3);
    auto* trk = view->trackStrip(17);
    ASSERT_NE(inst, nullptr);
    ASSERT_NE(trk, nullptr);
    AudioGraphState& graph = *s.engine->graphState;

    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> reached;
    };
    const Row rows[] = {
        {"instrument fader", [&] { pressFader(inst->fader(), 0.25); }, [&] { return std::fabs(slot(3).gain - 0.75f) < 1e-3f; }},
        {"instrument pan", [&] { dragBy(inst->panKnob(), {17, 17}, {25, 0}); },
         [&] { return std::fabs(slot(3).pan - 0.5f) < 1e-3f; }},
        {"instrument mute", [&] { QTest::mouseClick(inst->muteButton(), Qt::LeftButton); }, [&] { return slot(3).muted.load(); }},
        {"instrument solo", [&] { QTest::mouseClick(inst->soloButton(), Qt::LeftButton); }, [&] { return slot(3).solo.load(); }},
        {"send A", [&] { dragBy(inst->sendA(), inst->sendA()->knobRect().center().toPoint(), {0, -40}); },
         [&] { return std::fabs(slot(3).sendA - 0.5f) < 1e-3f; }},
        {"send B", [&] { dragBy(inst->sendB(), inst->sendB()->knobRect().center().toPoint(), {0, -20}); },
         [&] { return std::fabs(slot(3).sendB - 0.25f) < 1e-3f; }},
        {"instrument select", [&] { QTest::mouseClick(inst->header(), Qt::LeftButton); },
         [&] { return s.selectedSlotIndex == 3; }},
        {"track fader", [&] { pressFader(trk->fader(), 0.5); }, [&] { return std::fabs(graph.nodeMix(0).gain - 0.5f) < 1e-3f; }},
        {"track pan", [&] { dragBy(trk->panKnob(), {17, 17}, {-25, 0}); },
         [&] { return std::fabs(graph.nodeMix(0).pan + 0.5f) < 1e-3f; }},
        {"track mute", [&] { QTest::mouseClick(trk->muteButton(), Qt::LeftButton); },
         [&] { return graph.nodeMix(0).bypass || graph.nodeMix(0).muted; }},
        {"track solo", [&] { QTest::mouseClick(trk->soloButton(), Qt::LeftButton); }, [&] { return graph.nodeMix(0).soloed; }},
        {"send return A", [&] { pressFader(view->sendStrip(0)->fader(), 0.75); },
         [&] { return std::fabs(cb()->sendReturnA.load() - 0.25f) < 1e-3f; }},
        {"send return B", [&] { pressFader(view->sendStrip(1)->fader(), 0.0); },
         [&] { return std::fabs(cb()->sendReturnB.load() - 1.0f) < 1e-3f; }},
        {"master fader", [&] { pressFader(view->masterStrip()->fader(), 0.2); },
         [&] { return std::fabs(cb()->masterGain.load() - 0.8f) < 1e-3f && std::fabs(s.masterGain.get() - 0.8f) < 1e-3f; }},
        {"input monitor on", [&] { QTest::mouseClick(view->inputStrip()->monitorButton(), Qt::LeftButton); },
         [&] { return s.inputMonitoring.get() && cb()->monitorInput.load(); }},
        {"input monitor off", [&] { QTest::mouseClick(view->inputStrip()->monitorButton(), Qt::LeftButton); },
         [&] { return !s.inputMonitoring.get() && !cb()->monitorInput.load(); }},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_TRUE(r.reached()) << r.control;
        publish();
    }
    // The strips show what the engine now holds.
    EXPECT_TRUE(inst->muteButton()->isActive());
    EXPECT_TRUE(inst->soloButton()->isActive());
    EXPECT_TRUE(trk->soloButton()->isActive()) << "solo is the engine's, shown from the track";
    EXPECT_TRUE(trk->muteButton()->isActive());
    // A second solo click clears it in the engine.
    QTest::mouseClick(trk->soloButton(), Qt::LeftButton);
    EXPECT_FALSE(graph.nodeMix(0).soloed);
}

TEST_F(MixerViewTest, TheInputStripShowsTheInputPeakAndSaysWhenThereIsNoInput)
{
    showConsole();
    InputMonitorStripView* strip = view->inputStrip();
    struct Case {
        const char* what;
        bool inputOpen;
        float peak;  // the callback's input peak
        bool enabled;
        const char* tooltip;
        float meter;
        const char* readout;
    };
    const Case cases[] = {
        {"no input", false, 0.5f, false, "No audio input is open", 0.0f, "-inf dB"},
        {"half scale", true, 0.5f, true, "Monitor the audio input", 0.5f, "-6.0 dB"},
        {"full scale", true, 1.0f, true, "Monitor the audio input", 1.0f, "0.0 dB"},
        {"at the floor", true, 0.001f, true, "Monitor the audio input", 0.001f, "-inf dB"},
        {"silence", true, 0.0f, true, "Monitor the audio input", 0.0f, "-inf dB"},
    };
    for (const Case& c : cases) {
        s.audioInputOpen = c.inputOpen;
        cb()->inputPeak = c.peak;
        publish();
        EXPECT_EQ(strip->monitorButton()->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(strip->monitorButton()->toolTip(), QString::fromUtf8(c.tooltip)) << c.what;
        EXPECT_FLOAT_EQ(strip->meter()->level(), c.meter) << c.what;
        EXPECT_EQ(strip->readout()->text(), QString::fromUtf8(c.readout)) << c.what;
    }
    // The switch shows the engine state's flag, whoever set it.
    s.setInputMonitoring(true);
    publish();
    EXPECT_TRUE(strip->monitorButton()->isOn());
    s.setInputMonitoring(false);
    publish();
    EXPECT_FALSE(strip->monitorButton()->isOn());
}

TEST_F(MixerViewTest, ListsTheSourcesInOrderWithMarkersAndTheChannelCount)
{
    showConsole();
    using Kinds = std::vector<std::string>;
    const auto kinds = [&] {
        Kinds k;
        for (QWidget* w : view->stripOrder()) {
            if (auto* m = qobject_cast<SectionMarker*>(w)) k.push_back(m->text().toStdString());
            else if (qobject_cast<InputMonitorStripView*>(w)) k.push_back("input");
            else if (qobject_cast<InstrumentChannelStripView*>(w)) k.push_back("inst");
            else if (qobject_cast<LiveChannelStripView*>(w)) k.push_back("track");
            else if (qobject_cast<SendReturnStripView*>(w)) k.push_back("send");
            else if (w == view->emptyState()) k.push_back("empty");
        }
        return k;
    };
    struct Case {
        const char* name;
        int slotCount;
        std::vector<TrackState> tracks;
        Kinds order;
        QString badge;
    };
    const Case cases[] = {
        {"nothing", 0, {}, {"input", "empty"}, "1 CH"},
        {"only the output node", 0, {track(9, 0, 3)}, {"input", "empty"}, "1 CH"},
        {"instruments only", 1, {}, {"input", "INST", "inst", "SENDS", "send", "send"}, "2 CH"},
        {"tracks only", 0, {track(1, 0), track(2, 1, 3)}, {"input", "TRACKS", "track"}, "2 CH"},
        {"two slots, three tracks", 2, {track(1, 0), track(2, 1, 1), track(3, 2, 4)},
         {"input", "INST", "inst", "inst", "TRACKS", "track", "track", "track", "SENDS", "send", "send"}, "6 CH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 16; ++i) slot(i).active = false;
        for (int i = 0; i < c.slotCount; ++i) putSlot(i);
        tracks = c.tracks;
        publish();
        EXPECT_EQ(kinds(), c.order);
        EXPECT_EQ(view->header()->badgeText(), c.badge);
    }
}

TEST_F(MixerViewTest, TimelineTracksWithoutANodeHaveStripsThatMixThem)
{
    // Two timeline tracks; the graph has a node for the first only.
    ASSERT_TRUE(s.addArrangementTrack("Drums", std::nullopt, 0));
    ASSERT_TRUE(s.addArrangementTrack("Vox", std::nullopt, 0));
    tracks = {track(5, 0)};
    publish();
    showConsole();
    std::vector<LiveChannelStripView*> strips;
    for (QWidget* w : view->stripOrder())
        if (auto* t = qobject_cast<LiveChannelStripView*>(w)) strips.push_back(t);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0]->nameLabel()->text(), QStringLiteral("DRUMS"));
    EXPECT_EQ(strips[1]->nameLabel()->text(), QStringLiteral("VOX"));
    EXPECT_EQ(strips[1]->track().index, 1u);

    // The timeline-only strip mixes the timeline's track.
    pressFader(strips[1]->fader(), 0.5);
    EXPECT_NEAR(s.arrangement.get()[1].volume, 0.5f, 1e-3f);
    QTest::mouseClick(strips[1]->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(s.arrangement.get()[1].muted);
    QTest::mouseClick(strips[1]->soloButton(), Qt::LeftButton);
    EXPECT_TRUE(s.arrangement.get()[1].soloed);
    drainEvents();
    EXPECT_TRUE(strips[1]->muteButton()->isActive()) << "the strip shows the timeline's mute";
    QTest::mouseClick(strips[1]->muteButton(), Qt::LeftButton);
    EXPECT_FALSE(s.arrangement.get()[1].muted);
}

TEST(TrackDisplayName, NamesByNodeTypeAndIndex)
{
    const std::tuple<uint32_t, uint32_t, uint32_t, const char*> cases[] = {
        {0, 2, 17, "SRC 2"}, {1, 3, 0, "FX 3"}, {2, 5, 0, "MIX"}, {3, 1, 0, "OUT"}, {4, 0, 0, "SYN 0"}, {9, 4, 0, "N4"}};
    for (const auto& [type, index, id, name] : cases) {
        TrackState t;
        t.nodeType = type;
        t.index = index;
        t.id = id;
        EXPECT_EQ(trackDisplayName(t), QString::fromLatin1(name));
    }
}

TEST_F(MixerViewTest, StripFadersSeedFromTheEngineAndIgnoreTheirOwnEcho)
{
    s.engine->graphState->setNodeGain(0, 0.5f);
    tracks = {track(5, 0)};
    publish();
    showConsole();
    auto* trk = view->trackStrip(5);
    ASSERT_NE(trk, nullptr);
    EXPECT_FLOAT_EQ(trk->faderValue(), 0.5f);
    EXPECT_EQ(trk->readout()->text(), QStringLiteral("-6.0 dB"));
    EXPECT_FLOAT_EQ(s.engine->graphState->nodeMix(0).gain, 0.5f) << "the seed is echoed to the engine";
    s.tracks = {track(5, 0, 0, 0.505f)};
    drainEvents();
    EXPECT_FLOAT_EQ(trk->faderValue(), 0.5f) << "a move within 0.01 leaves the fader";
    s.tracks = {track(5, 0, 0, 0.52f)};
    drainEvents();
    EXPECT_FLOAT_EQ(trk->faderValue(), 0.52f);
    // The master: the header reads the bus peaks.
    s.leftPeak = 0.0005f;
    s.rightPeak = 1.0f;
    drainEvents();
    EXPECT_EQ(view->header()->leftText(), QStringLiteral("-inf dB"));
    EXPECT_EQ(view->header()->rightText(), QStringLiteral("0.0 dB"));
}

TEST_F(MixerViewTest, TheSelectorOffersTheCatalogueAndTheMasterChainRunsTheChoice)
{
    showConsole();
    InsertSlotView* slot0 = view->masterStrip()->insertSlot(0);
    EXPECT_EQ(slot0->slotLabel(), QStringLiteral("+"));
    QTest::mouseClick(slot0, Qt::LeftButton, {}, QPoint(40, 8));
    ASSERT_NE(slot0->selector(), nullptr);
    auto* list = qobject_cast<InsertSelectorList*>(slot0->selector()->content());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->clearRow(), nullptr) << "an empty slot has nothing to clear";
    ASSERT_EQ(list->rows().size(), 15u);
    const char* const expected[] = {"Gain Utility", "EQ Parametric", "Compressor", "Delay",  "Reverb",
                                    "Tremolo",      "Distortion",    "Saturation", "Auto Pan", "Chorus",
                                    "De-Esser",     "Flanger",       "Gate",       "Limiter", "Phaser"};
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(list->rows()[i]->text(), QString::fromLatin1(expected[i]));
        EXPECT_EQ(list->rows()[i]->isEnabled(), i < 8) << expected[i];
        EXPECT_EQ(list->rows()[i]->tag(), i < 8 ? QString() : QStringLiteral("soon"));
    }
    // A coming-soon row takes no click: the selector stays open and nothing runs.
    list->rows()[9]->click();
    ASSERT_NE(slot0->selector(), nullptr);
    EXPECT_FALSE(s.fxChainParams.contains("insert-0"));
    list->rows()[3]->click(); // Delay
    drainEvents();
    EXPECT_EQ(s.insertSlotEfxNames[0], "EFX-DELAY");
    EXPECT_EQ(s.masterInserts.get()[0].effect, std::optional<std::string>("Delay"));
    EXPECT_EQ(slot0->slotLabel(), QStringLiteral("Delay"));

    // The parameters: one slider each, and a slider reaches setInsertParam.
    QTest::mouseClick(slot0, Qt::LeftButton, {}, QPoint(40, 8));
    ASSERT_NE(slot0->params(), nullptr);
    auto* params = qobject_cast<InsertParamsPanel*>(slot0->params()->content());
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->sliders().size(), 3u);
    EXPECT_EQ(params->sliders()[1]->valueText(), QStringLiteral("0.30"));
    InsertParamSlider* feedback = params->sliders()[1];
    const QRectF t = feedback->track();
    QTest::mousePress(feedback, Qt::LeftButton, {}, QPoint(int(t.width()), int(t.center().y())));
    QTest::mouseRelease(feedback, Qt::LeftButton, {}, QPoint(int(t.width()), int(t.center().y())));
    EXPECT_NE(s.fxChainParams["insert-0"][1], 0.3f) << "the slider's value reached the engine";
    EXPECT_EQ(feedback->valueText(), QString::asprintf("%.2f", double(s.fxChainParams["insert-0"][1])));

    // Bypass runs nothing and keeps the name; CLEAR empties the position.
    params->clearButton()->click();
    drainEvents();
    EXPECT_FALSE(s.masterInserts.get()[0].effect.has_value());
    EXPECT_FALSE(s.insertSlotEfxNames.contains(0));
    s.chooseMasterInsert(1, "Reverb");
    drainEvents();
    InsertSlotView* slot1 = view->masterStrip()->insertSlot(1);
    QTest::mouseClick(slot1, Qt::LeftButton, {}, slot1->dotRect().center().toPoint());
    drainEvents();
    EXPECT_TRUE(slot1->isBypassed());
    EXPECT_EQ(slot1->slotLabel(), QStringLiteral("(Reverb)"));
    EXPECT_FALSE(s.fxChainEnabled.at("insert-1")) << "the chain runs nothing in its place";
    const std::vector<float> kept = s.fxChainParams.at("insert-1");
    QTest::mouseClick(slot1, Qt::LeftButton, {}, slot1->dotRect().center().toPoint());
    drainEvents();
    EXPECT_TRUE(s.fxChainEnabled.at("insert-1"));
    EXPECT_EQ(s.insertSlotEfxNames[1], "EFX-REVERB");
    EXPECT_EQ(s.fxChainParams.at("insert-1"), kept) << "bypass keeps the values";
}

TEST_F(MixerViewTest, TheMasterEqualiserReachesTheEngineAndIsHeard)
{
    showConsole();
    StereoMasterStripView* master = view->masterStrip();
    EXPECT_TRUE(master->eqButton()->isLit()) << "the engine starts its equaliser on";
    QTest::mouseClick(master->eqButton(), Qt::LeftButton);
    ASSERT_NE(master->eqPopover(), nullptr);
    auto* eq = qobject_cast<MasterEQPanel*>(master->eqPopover()->content());
    ASSERT_NE(eq, nullptr);
    SMEBatchProcessor& proc = *cb()->smeBatchProcessor;
    for (int band = 0; band < 8; ++band) {
        eq->slider(band)->setValue(band * 100 - 300); // -3 ... +4 dB
        EXPECT_NEAR(proc.pendingBandGains[band].load(), std::pow(10.0f, float(band - 3) / 20.0f), 1e-4) << band;
        EXPECT_EQ(eq->valueLabel(band)->text(), MasterEQPanel::gainText(float(band - 3)));
    }
    EXPECT_EQ(eq->valueLabel(0)->text(), QStringLiteral("-3.0"));
    EXPECT_EQ(eq->valueLabel(4)->text(), QStringLiteral("+1.0"));
    eq->enableSwitch()->click();
    EXPECT_FALSE(cb()->smeMasterEQEnabled.load());
    eq->flatButton()->click();
    for (int band = 0; band < 8; ++band) EXPECT_FLOAT_EQ(proc.pendingBandGains[band].load(), 1.0f);
    EXPECT_FALSE(cb()->smeMasterEQEnabled.load()) << "Flat keeps the switch";
    eq->enableSwitch()->click();
    EXPECT_TRUE(cb()->smeMasterEQEnabled.load());

    // Heard: a 1 kHz tone through the render callback rises with the 1K band and not with 63 Hz.
    const std::vector<float> tone = stereoTone({{1000.0, 0.1}}, 48000);
    playStereoSource(*s.engine->graphState, tone, true);
    s.setMasterGain(1.0f);
    s.engine->play();
    const auto level = [&] {
        std::vector<float> out(512);
        double e = 0;
        for (int b = 0; b < 40; ++b) hostAudioCallback(nullptr, out.data(), 256, 0);
        for (int b = 0; b < 40; ++b) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (int i = 0; i < 256; ++i) e += double(out[2 * size_t(i)]) * out[2 * size_t(i)];
        }
        return std::sqrt(e / (40.0 * 256));
    };
    const double flat = level();
    ASSERT_GT(flat, 0.02) << "the tone plays";
    eq->slider(0)->setValue(1200);
    const double low = level();
    eq->slider(4)->setValue(1200);
    const double boosted = level();
    EXPECT_LT(std::fabs(20 * std::log10(low / flat)), 1.5) << "63 Hz leaves 1 kHz alone";
    EXPECT_GT(20 * std::log10(boosted / flat), 6.0) << "the 1K band raises 1 kHz";
    // A strip built again reloads the settings from the engine.
    auto other = std::make_unique<StereoMasterStripView>(s);
    other->show();
    EXPECT_NEAR(other->eq().gainsDb[4], 12.0f, 1e-3);
    EXPECT_TRUE(other->eq().enabled);
}

TEST_F(MixerViewTest, DrawsTheConsoleInBothThemesAtBothRatios)
{
    putSlot(0);
    tracks = {track(1, 0)};
    publish();
    showConsole();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*view, dpr);
            // The console's background, the master strip's accent bar on its left edge, and
            // the red of the title.
            const QPoint m = view->masterStrip()->mapTo(view.get(), QPoint(0, 0));
            EXPECT_TRUE(near(at(img, m.x() + 1, m.y() + 60), ZelvarColors::accentPrimary(), 12));
            EXPECT_TRUE(near(at(img, view->width() - 3, view->height() - 3), ZelvarColors::bgSecondary(), 3));
            bool red = false;
            for (int x = 14; x < 70 && !red; ++x)
                for (int y = 4; y < view->header()->height() - 4 && !red; ++y)
                    red = distance(at(img, x, y), MixerHeader::titleColor()) < 40;
            EXPECT_TRUE(red) << "the MIXER title";
        }
    }
}

} // namespace
} // namespace zv::test
namespace zv::test {
namespace {

TEST_F(MixerViewTest, StripsAddedLaterShowWholeAndTheEditorsFileIsNamedAfterIt)
{
    showConsole();
    view->resize(700, 800);
    // A timeline track and the waveform editor's file, heard on its own, arrive after the console.
    float* b = s.engine->prepareAudioBuffer(2 * 4800);
    ASSERT_NE(b, nullptr);
    std::fill(b, b + 2 * 4800, 0.2f);
    ASSERT_TRUE(s.engine->commitAudioBuffer(4800, 2, 48000));
    s.loadedFileName = std::optional<std::string>("take one.wav");
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    s.pollEngine();
    drainEvents();
    LiveChannelStripView* keys = view->trackStrip(0);
    LiveChannelStripView* file = view->trackStrip(AudioGraphState::kLoadedFileNode);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->nameLabel()->text(), "TAKE ONE");
    for (LiveChannelStripView* strip : {keys, file}) {
        // Nothing of the strip is cut off: its bottom row (mute and solo) lies inside the console.
        const QRect shown = strip->visibleRegion().boundingRect();
        EXPECT_EQ(shown.height(), strip->height()) << strip->nameLabel()->text().toStdString();
    }
}

} // namespace
} // namespace zv::test
