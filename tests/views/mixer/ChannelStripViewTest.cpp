// The channel strip inspector: the dB and pan texts (tables), clamped drawing of its controls,
// the track lookup, every wired control reaching its engine operation (one table), the channel
// controls changing the shown track's channel only (one table), the inserts addressing that
// track's chain, the controls disabled with their reasons without a track, the routing menus
// refusing what the engine lacks, the engine-follow rule of fader and pan, the equaliser's
// response curve, what the render callback plays after a fader and pan move, the ways the window
// opens it, and the strip drawn in both themes at both pixel ratios.
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <functional>

#include "MixerFixture.h"
#include "bridge/HostAudioCallback.h"
#include "support/GraphSource.h"
#include "support/Tones.h"
#include "views/controls/GainText.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/PanText.h"
#include "views/controls/Popover.h"
#include "views/controls/SegmentButton.h"
#include "views/controls/ToggleButton.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InsertParamSlider.h"
#include "views/mixer/InsertParamsPanel.h"
#include "views/mixer/InsertSelectorList.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MixerView.h"
#include "views/mixer/StripText.h"
#include "views/mixer/channelstrip/ChannelStripView.h"
#include "views/mixer/channelstrip/DbScale.h"
#include "views/mixer/channelstrip/EqCurveView.h"
#include "views/timeline/TimelineView.h"

namespace zv::test {
namespace {

void pressAt(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// A press at a fraction of a horizontal slider's width.
void pressSlider(HorizontalSlider* s, double fraction)
{
    pressAt(s, QPoint(int(std::lround(s->width() * fraction)), s->height() / 2));
}

void dragBy(QWidget* w, QPoint from, QPoint by)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 4; ++k) QTest::mouseMove(w, from + by * k / 4);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

TEST(StripValueText, DecibelsOfALinearGain)
{
    const std::pair<float, const char*> cases[] = {
        {0.75f, "-2.5 dB"},  {1.0f, "0.0 dB"},      {0.5f, "-6.0 dB"}, {0.3f, "-10.5 dB"}, {0.0011f, "-59.2 dB"},
        {0.0010001f, "-60.0 dB"}, {0.001f, "-inf dB"}, {0.0f, "-inf dB"}, {-1.0f, "-inf dB"}, {NAN, "-inf dB"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(linearToDb(v), QString::fromLatin1(text)) << v;
}

TEST(StripValueText, PanSideAndPercent)
{
    const std::pair<float, const char*> cases[] = {
        {0.0f, "C"},    {0.009f, "C"},  {-0.009f, "C"},  {-0.01f, "L1"}, {0.01f, "R1"},   {-0.5f, "L50"},
        {0.25f, "R25"}, {0.999f, "R99"}, {1.0f, "R100"}, {-1.0f, "L100"}, {NAN, "C"},
    };
    for (const auto& [p, text] : cases) EXPECT_EQ(panText(p), QString::fromLatin1(text)) << p;
}

TEST(StripControls, DrawValuesOutsideTheRangeClampedAndKeepThemAsGiven)
{
    HorizontalSlider slider(QStringLiteral("Send 1"));
    slider.resize(100, 14);
    VerticalFaderView fader;
    fader.resize(50, 200);
    VerticalMeterView meter;
    meter.resize(9, 200);
    const std::tuple<float, double, double, bool> cases[] = {
        // value, slider knob x, fader thumb y, meter lit
        {-0.5f, 0, 200, false}, {0.0f, 0, 200, false}, {0.25f, 25, 150, true}, {1.0f, 100, 0, true}, {1.7f, 100, 0, true},
    };
    for (const auto& [v, x, y, lit] : cases) {
        slider.setValue(v);
        fader.setValue(v);
        meter.setLevel(v);
        EXPECT_DOUBLE_EQ(slider.knobCentre().x(), x) << v;
        EXPECT_DOUBLE_EQ(fader.thumbCentre().y(), y) << v;
        EXPECT_EQ(!meter.barRect().isEmpty(), lit) << v;
        EXPECT_FLOAT_EQ(slider.value(), v) << "drawing leaves the value alone";
    }
    // A press reports the value under the pointer, held to 0...1 beyond the ends.
    std::vector<float> reported;
    QObject::connect(&slider, &HorizontalSlider::edited, [&](float v) { reported.push_back(v); });
    for (int x : {-30, 0, 50, 100, 160}) pressAt(&slider, QPoint(x, 7));
    EXPECT_EQ(reported, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f, 1.0f}));
}

TEST(ChannelStripLookup, FindsTheTrackByItsIndexNeverByPosition)
{
    const auto track = [](uint32_t id, uint32_t index) {
        TrackState t;
        t.id = id;
        t.index = index;
        return t;
    };
    const std::vector<TrackState> list{track(40, 5), track(41, 2), track(42, 2)};
    const std::tuple<std::optional<uint32_t>, std::optional<uint32_t>> cases[] = {
        // wanted index, id found
        {2u, 41u}, {5u, 40u}, {1u, std::nullopt}, {0u, std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [index, id] : cases) {
        const auto found = ChannelStripView::findTrack(list, index);
        EXPECT_EQ(found ? std::optional<uint32_t>(found->id) : std::nullopt, id) << (index ? int(*index) : -1);
    }
}

TEST(EqCurve, TheCurveIsTheResponseOfTheBands)
{
    EqCurveSettings flat;
    EqCurveSettings mid;
    mid.midGain = 6;
    EqCurveSettings low;
    low.lowGain = 12;
    EqCurveSettings high;
    high.highGain = -12;
    const std::tuple<const char*, EqCurveSettings, double, double, double> cases[] = {
        // settings, frequency, expected dB, tolerance
        {"flat 100", flat, 100, 0, 1e-9},       {"flat 10k", flat, 10000, 0, 1e-9},
        {"mid peak", mid, 1000, 6, 1e-6},       {"mid far below", mid, 30, 0, 0.05},
        {"low at corner", low, 80, 6, 1e-6},    {"low far below", low, 5, 12, 0.05},
        {"low above", low, 2000, 0, 0.05},      {"high at corner", high, 10000, -6, 1e-6},
        {"high far above", high, 200000, -12, 0.05},
    };
    for (const auto& [name, settings, hz, dB, tol] : cases)
        EXPECT_NEAR(EqCurveView::responseDb(settings, hz), dB, tol) << name;

    // Drawn: the 1 kHz column's curve sits where the response puts it.
    useTheme(ThemeManager::darkId);
    EqCurveView view;
    view.resize(200, 60);
    EqCurveSettings boost;
    boost.midGain = 12;
    for (const auto& [settings, dB] : {std::pair{flat, 0.0}, std::pair{boost, 12.0}}) {
        view.setSettings(settings);
        const QImage img = renderWidget(view, 1.0);
        const int x = int(std::lround(EqCurveView::xFor(1000, 200)));
        int best = -1, bestDistance = 1000;
        for (int y = 1; y < 48; ++y)
            if (const int d = distance(at(img, x, y), ZelvarColors::accentPrimary()); d < bestDistance) {
                bestDistance = d;
                best = y;
            }
        EXPECT_NEAR(best, EqCurveView::yFor(dB, 60), 2.0) << dB;
    }
    EXPECT_NEAR(EqCurveView::yFor(12, 60), 30 - 0.33 * 60, 1e-9);
    EXPECT_NEAR(EqCurveView::frequencyAt(EqCurveView::xFor(440, 300), 300), 440, 1e-6);
    EXPECT_NEAR(DbScale::markY(DbScale::marks()[4].position, 200), 187.4, 1e-9);
}

class ChannelStripTest : public MixerFixture {
protected:
    void showStrip(std::optional<uint32_t> index)
    {
        strip = std::make_unique<ChannelStripView>(s, Binding<std::optional<uint32_t>>::constant(index));
        strip->resize(280, 1500);
        strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        drainEvents();
    }
    HorizontalSlider* sliderNamed(const QString& name)
    {
        for (auto* sl : strip->findChildren<HorizontalSlider*>())
            if (sl->accessibleName() == name) return sl;
        return nullptr;
    }
    std::unique_ptr<ChannelStripView> strip;
};

TEST_F(ChannelStripTest, EveryWiredControlReachesItsEngineOperation)
{
    ASSERT_TRUE(s.addArrangementTrack("Bass", std::nullopt, 0));
    tracks = {track(17, 0)};
    publish();
    showStrip(0u);
    publish();
    AudioGraphState& graph = *s.engine->graphState;
    s.chooseInsert(0u, 1, std::string(EngineState::availableInsertEffectNames().front()));
    drainEvents();
    EXPECT_EQ(strip->trackName(), QStringLiteral("Bass"));
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("BASS"));

    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> reached;
    };
    const Row rows[] = {
        {"fader", [&] { pressAt(strip->fader(), {25, 100}); }, [&] { return std::fabs(graph.nodeMix(0).gain - 0.5f) < 1e-3f; }},
        {"pan", [&] { dragBy(strip->panKnob(), {24, 24}, {25, 0}); },
         [&] { return std::fabs(graph.nodeMix(0).pan - 0.5f) < 1e-3f; }},
        {"pan double click", [&] { QTest::mouseDClick(strip->panKnob(), Qt::LeftButton, {}, {24, 24}); },
         [&] { return graph.nodeMix(0).pan == 0.0f && strip->panReadout()->text() == "C"; }},
        {"mute", [&] { QTest::mouseClick(strip->muteButton(), Qt::LeftButton); },
         [&] { return graph.nodeMix(0).bypass || graph.nodeMix(0).muted; }},
        {"solo", [&] { QTest::mouseClick(strip->soloButton(), Qt::LeftButton); }, [&] { return graph.nodeMix(0).soloed; }},
        {"record arm", [&] { QTest::mouseClick(strip->armButton(), Qt::LeftButton); },
         [&] { return s.arrangement.get()[0].recordArmed; }},
        {"send AUX 1", [&] { pressSlider(strip->sendSlider(0), 0.5); },
         [&] { return std::fabs(graph.nodeSend(0, 0) - 0.5f) < 0.02f; }},
        {"send AUX 2", [&] { pressSlider(strip->sendSlider(1), 1.0); }, [&] { return graph.nodeSend(0, 1) == 1.0f; }},
        {"insert bypass", [&] { pressAt(strip->insertSlot(1), strip->insertSlot(1)->dotRect().center().toPoint()); },
         [&] { return s.insertsOf(0u)[1].bypassed; }},
        {"name", [&] {
             QTest::mouseDClick(strip->nameLabel(), Qt::LeftButton);
             strip->nameEdit()->setText(QStringLiteral("Low End"));
             QTest::keyClick(strip->nameEdit(), Qt::Key_Return);
         },
         [&] { return s.arrangement.get()[0].name == "Low End"; }},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_TRUE(r.reached()) << r.control;
        publish();
    }
    // The strip shows what the engine now holds.
    EXPECT_TRUE(strip->muteButton()->isActive());
    EXPECT_TRUE(strip->soloButton()->isActive());
    EXPECT_TRUE(strip->armButton()->isActive());
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("LOW END"));
    EXPECT_FALSE(strip->isEditingName());
    EXPECT_EQ(strip->levelReadout()->text(), QStringLiteral("-6.0 dB"));
    EXPECT_EQ(strip->sendReadout(1)->text(), QStringLiteral("0.0 dB"));
    EXPECT_TRUE(strip->insertSlot(1)->isBypassed());
    // A second solo click clears it.
    QTest::mouseClick(strip->soloButton(), Qt::LeftButton);
    EXPECT_FALSE(graph.nodeMix(0).soloed);

    // With a timeline track only the sends without an engine bus are disabled, saying why.
    EXPECT_EQ(strip->disabledControls(), (std::vector<QWidget*>{strip->sendSlider(2), strip->sendSlider(3)}));
    for (QWidget* w : strip->disabledControls()) EXPECT_TRUE(w->toolTip().contains("two send buses"));
}

TEST_F(ChannelStripTest, WithoutATrackNothingReachesTheEngine)
{
    showStrip(std::nullopt);
    AudioGraphState& graph = *s.engine->graphState;
    EXPECT_EQ(strip->trackName(), QStringLiteral("Track 1"));
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("TRACK 1"));
    EXPECT_FLOAT_EQ(strip->faderValue(), 0.75f);
    EXPECT_EQ(strip->levelReadout()->text(), QStringLiteral("-2.5 dB"));
    EXPECT_EQ(strip->panReadout()->text(), QStringLiteral("C"));
    EXPECT_EQ(strip->sendReadout(0)->text(), QStringLiteral("-10.5 dB"));
    EXPECT_EQ(strip->sendReadout(2)->text(), QStringLiteral("-inf dB"));
    pressAt(strip->fader(), {25, 0});
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    QTest::mouseClick(strip->soloButton(), Qt::LeftButton);
    pressSlider(strip->sendSlider(0), 1.0);
    EXPECT_FLOAT_EQ(strip->faderValue(), 1.0f) << "the fader still moves";
    EXPECT_EQ(strip->sendReadout(0)->text(), QStringLiteral("-10.5 dB")) << "a send needs a track";
    EXPECT_EQ(graph.nodeMix(0).gain, 1.0f);
    EXPECT_FALSE(graph.nodeMix(0).soloed || graph.nodeMix(0).muted);
    EXPECT_EQ(graph.nodeSend(0, 0), 0.0f);
    EXPECT_FALSE(strip->muteButton()->isActive());
    EXPECT_FALSE(strip->soloButton()->isActive());
    // Record arm is the strip's own flag here.
    QTest::mouseClick(strip->armButton(), Qt::LeftButton);
    EXPECT_TRUE(strip->armButton()->isActive());
    QTest::mouseClick(strip->armButton(), Qt::LeftButton);
    EXPECT_FALSE(strip->armButton()->isActive());
    // A name typed here stays with the strip, shown in capitals.
    strip->beginNameEdit();
    strip->nameEdit()->setText(QStringLiteral("Vox"));
    strip->commitNameEdit();
    EXPECT_EQ(strip->trackName(), QStringLiteral("Vox"));
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("VOX"));
}

TEST_F(ChannelStripTest, ARefusedSoloLeavesTheButtonUnlit)
{
    // Index 3: no engine record, no timeline track.
    showStrip(3u);
    QTest::mouseClick(strip->soloButton(), Qt::LeftButton);
    publish();
    EXPECT_FALSE(strip->soloButton()->isActive());
    EXPECT_FALSE(strip->isSoloed());
    EXPECT_FALSE(strip->armButton()->isEnabled()) << "no timeline track to arm";
    EXPECT_FALSE(strip->armButton()->toolTip().isEmpty());
}

// Two timeline tracks, the strip on `shown`.
class ChannelTest : public ChannelStripTest {
protected:
    void twoTracks(uint32_t shown)
    {
        ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
        ASSERT_TRUE(s.addArrangementTrack("Two", std::nullopt, 1));
        tracks = {track(1, 0), track(2, 1)};
        publish();
        showStrip(shown);
        publish();
    }
    TrackChannel channel(uint32_t index) { return s.trackChannel(index).value_or(TrackChannel{}); }
    // Triggers the menu's action for `item` as a click on it does (nothing for a disabled one).
    static QAction* menuItem(MenuPicker* picker, const QString& item, std::unique_ptr<QMenu>& menu)
    {
        menu.reset(picker->buildMenu(nullptr));
        for (QAction* a : menu->actions())
            if (a->text() == item) return a;
        return nullptr;
    }
};

TEST_F(ChannelTest, EachChannelControlChangesTheShownTrackOnly)
{
    twoTracks(0u);
    ASSERT_TRUE(s.trackChannel(0) && s.trackChannel(1));
    const TrackChannel other = channel(1);
    std::unique_ptr<QMenu> menu;
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool(const TrackChannel&)> reached;
        std::function<bool()> shown;
    };
    const Row rows[] = {
        {"phase", [&] { QTest::mouseClick(strip->phaseButton(), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.phaseInverted; }, [&] { return strip->phaseButton()->isOn(); }},
        {"trim", [&] { pressSlider(strip->trimSlider(), 1.0); }, [](const TrackChannel& c) { return c.trim == 2.0f; },
         [&] { return strip->trimReadout()->text() == "6.0 dB" && strip->trimSlider()->value() == 1.0f; }},
        {"HPF switch", [&] { QTest::mouseClick(strip->hpfButton(), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.hpfEnabled; }, [&] { return strip->hpfButton()->isOn(); }},
        {"HPF frequency", [&] { pressSlider(strip->hpfSlider(), 0.5); },
         [](const TrackChannel& c) { return std::fabs(c.hpfPosition - 0.5f) < 0.01f; },
         [&] { return strip->hpfReadout()->text() == QString::asprintf("%.0f Hz", channel(0).hpfPosition * 480.0 + 20.0); }},
        {"EQ low", [&] { pressSlider(strip->eqGainSlider(0), 1.0); }, [](const TrackChannel& c) { return c.eqLowGain == 12.0f; },
         [&] { return strip->eqGainReadout(0)->text() == "+12.0 dB" && strip->eqCurve()->settings().lowGain == 0; }},
        {"EQ on", [&] { QTest::mouseClick(strip->eqSwitch(), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.eqEnabled; },
         [&] { return strip->eqSwitch()->isOn() && strip->eqCurve()->settings().lowGain == 12; }},
        {"EQ mid", [&] { pressSlider(strip->eqGainSlider(1), 0.0); }, [](const TrackChannel& c) { return c.eqMidGain == -12.0f; },
         [&] { return strip->eqGainReadout(1)->text() == "-12.0 dB" && strip->eqCurve()->settings().midGain == -12; }},
        {"EQ high", [&] { pressSlider(strip->eqGainSlider(2), 1.0); }, [](const TrackChannel& c) { return c.eqHighGain == 12.0f; },
         [&] { return strip->eqFrequencyText(2)->text() == "10000 Hz"; }},
        {"tape on", [&] { QTest::mouseClick(strip->tapeSwitch(), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.tapeEnabled; }, [&] { return strip->tapeSwitch()->isOn(); }},
        {"tape drive", [&] { pressSlider(strip->tapeDriveSlider(), 1.0); },
         [](const TrackChannel& c) { return c.tapeDrive == 24.0f; }, [&] { return strip->tapeDriveReadout()->text() == "24.0 dB"; }},
        {"tape speed 30", [&] { QTest::mouseClick(strip->tapeSpeedButton(2), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.tapeSpeed == 2; },
         [&] {
             return !strip->tapeSpeedButton(0)->isChecked() && !strip->tapeSpeedButton(1)->isChecked() &&
                    strip->tapeSpeedButton(2)->isChecked();
         }},
        {"tape speed 30 again", [&] { QTest::mouseClick(strip->tapeSpeedButton(2), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.tapeSpeed == 2; }, [&] { return strip->tapeSpeedButton(2)->isChecked(); }},
        {"tape bias", [&] { pressAt(strip->tapeCharacterFader(0), {12, 0}); },
         [](const TrackChannel& c) { return c.tapeBias == 1.0f; }, [&] { return strip->tapeCharacterFader(0)->value() == 1.0f; }},
        {"tape flutter", [&] { pressAt(strip->tapeCharacterFader(2), {12, 20}); },
         [](const TrackChannel& c) { return c.tapeFlutter == 0.5f; }, [&] { return strip->tapeCharacterFader(2)->value() == 0.5f; }},
        {"limiter on", [&] { QTest::mouseClick(strip->limiterSwitch(), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.limiterEnabled; }, [&] { return strip->limiterSwitch()->isOn(); }},
        {"limiter ceiling", [&] { pressSlider(strip->ceilingSlider(), 0.0); },
         [](const TrackChannel& c) { return c.limiterCeiling == -3.0f; }, [&] { return strip->ceilingReadout()->text() == "-3.0 dB"; }},
        {"limiter release", [&] { pressSlider(strip->releaseSlider(), 1.0); },
         [](const TrackChannel& c) { return c.limiterRelease == 500.0f; }, [&] { return strip->releaseReadout()->text() == "500 ms"; }},
        {"AUX 2 pre", [&] { QTest::mouseClick(strip->sendPreButton(1), Qt::LeftButton); },
         [](const TrackChannel& c) { return c.sendPreFader[1] && !c.sendPreFader[0]; },
         [&] { return strip->sendPreButton(1)->isOn() && !strip->sendPreButton(0)->isOn(); }},
        {"input None", [&] { menuItem(strip->inputMenu(), "None", menu)->trigger(); },
         [](const TrackChannel& c) { return c.input == "None"; }, [&] { return strip->inputMenu()->selection() == "None"; }},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_TRUE(r.reached(channel(0))) << r.control;
        EXPECT_TRUE(r.shown()) << r.control << " shown at once";
        publish();
        EXPECT_TRUE(r.shown()) << r.control << " shown after the engine's update";
        EXPECT_EQ(channel(1), other) << r.control << " left the other track alone";
    }
    // The switches flip back: what the strip lights is the engine's flag.
    for (ToggleButton* b : {strip->phaseButton(), strip->eqSwitch(), strip->limiterSwitch(), strip->sendPreButton(1)})
        QTest::mouseClick(b, Qt::LeftButton);
    publish();
    const TrackChannel c = channel(0);
    EXPECT_FALSE(c.phaseInverted || c.eqEnabled || c.limiterEnabled || c.sendPreFader[1]);
    EXPECT_FALSE(strip->phaseButton()->isOn() || strip->eqSwitch()->isOn() || strip->limiterSwitch()->isOn() ||
                 strip->sendPreButton(1)->isOn());
    EXPECT_EQ(strip->eqCurve()->settings().highGain, 0) << "the curve is flat while the equaliser is off";
    EXPECT_EQ(s.arrangement.get()[0].channel, c) << "the timeline row carries the channel";

    // Another track's values are shown when the strip moves to it.
    strip->setTrackIndex(1u);
    EXPECT_EQ(strip->trimReadout()->text(), QStringLiteral("0.0 dB"));
    EXPECT_EQ(strip->inputMenu()->selection(), QStringLiteral("Input 1-2"));
    EXPECT_TRUE(strip->tapeSpeedButton(1)->isChecked());
}

TEST_F(ChannelTest, TheRoutingMenusOfferOnlyWhatTheEngineHas)
{
    twoTracks(0u);
    std::unique_ptr<QMenu> menu;
    const std::tuple<MenuPicker*, const char*, bool> cases[] = {
        // menu, item, can be chosen
        {strip->inputMenu(), "Input 1-2", true},  {strip->inputMenu(), "None", true},
        {strip->inputMenu(), "Input 3-4", false}, {strip->inputMenu(), "Bus 2", false},
        {strip->outputMenu(), "Stereo Out", true}, {strip->outputMenu(), "Bus 1", false},
        {strip->outputMenu(), "Headphones", false}, {strip->outputMenu(), "None", false},
    };
    for (const auto& [picker, item, choosable] : cases) {
        QAction* a = menuItem(picker, QString::fromLatin1(item), menu);
        ASSERT_NE(a, nullptr) << item;
        EXPECT_EQ(a->isEnabled(), choosable) << item;
        EXPECT_EQ(a->toolTip().contains("engine"), !choosable) << item << ": " << a->toolTip().toStdString();
    }
    EXPECT_EQ(strip->outputMenu()->items().size(), 6);
    // A choice of a missing input that reaches the strip anyway changes nothing.
    emit strip->inputMenu()->chosen(QStringLiteral("Input 3-4"));
    emit strip->outputMenu()->chosen(QStringLiteral("Bus 1"));
    publish();
    EXPECT_EQ(channel(0).input, "Input 1-2");
    EXPECT_EQ(channel(0).output, "Stereo Out");
    EXPECT_EQ(strip->inputMenu()->selection(), QStringLiteral("Input 1-2"));
}

TEST_F(ChannelTest, TheInsertsLoadIntoTheShownTracksChain)
{
    twoTracks(1u);
    EXPECT_EQ(strip->insertsTitle()->toolTip(), QStringLiteral("Inserts of this track"));
    InsertSlotView* slot = strip->insertSlot(0);
    QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(40, 11));
    ASSERT_NE(slot->selector(), nullptr);
    auto* list = qobject_cast<InsertSelectorList*>(slot->selector()->content());
    ASSERT_NE(list, nullptr);
    list->rows()[3]->click(); // Delay
    drainEvents();
    EXPECT_EQ(s.insertsOf(1u)[0].effect, std::optional<std::string>("Delay"));
    for (const auto& in : s.insertsOf(0u)) EXPECT_FALSE(in.effect) << "the other track's chain";
    for (const auto& in : s.masterInserts.get()) EXPECT_FALSE(in.effect) << "the master chain";
    EXPECT_EQ(slot->slotLabel(), QStringLiteral("Delay"));

    // Its popover edits the track's insert.
    QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(60, 11));
    ASSERT_NE(slot->params(), nullptr);
    auto* params = qobject_cast<InsertParamsPanel*>(slot->params()->content());
    ASSERT_NE(params, nullptr);
    const std::vector<float> before = s.insertParams(1u, 0);
    ASSERT_EQ(params->sliders().size(), before.size());
    InsertParamSlider* feedback = params->sliders()[1];
    const QRectF track = feedback->track();
    QTest::mousePress(feedback, Qt::LeftButton, {}, QPoint(int(track.width()), int(track.center().y())));
    QTest::mouseRelease(feedback, Qt::LeftButton, {}, QPoint(int(track.width()), int(track.center().y())));
    const std::vector<float> edited = s.insertParams(1u, 0);
    ASSERT_EQ(edited.size(), before.size());
    EXPECT_NE(edited[1], before[1]);
    EXPECT_EQ(feedback->valueText(), QString::asprintf("%.2f", double(edited[1])));
    EXPECT_FALSE(s.fxChainParams.contains("insert-0")) << "the master chain's values are untouched";
    slot->params()->close();
    drainEvents();

    // Bypass keeps the values and comes back with them.
    for (bool bypassed : {true, false}) {
        QTest::mouseClick(slot, Qt::LeftButton, {}, slot->dotRect().center().toPoint());
        publish();
        EXPECT_EQ(s.insertsOf(1u)[0].bypassed, bypassed);
        EXPECT_EQ(slot->isBypassed(), bypassed);
        EXPECT_EQ(s.insertParams(1u, 0), edited);
    }

    // Without a track the slots are the master chain's again.
    strip->setTrackIndex(std::nullopt);
    EXPECT_EQ(strip->insertsTitle()->toolTip(), QStringLiteral("The insert chain plays on the whole mix"));
    EXPECT_FALSE(slot->isLoaded());
    EXPECT_FALSE(slot->owner().has_value());
}

TEST_F(ChannelTest, WithoutATimelineTrackTheChannelIsDisabledWithTheReason)
{
    // None: the inserts are the master chain's; index 5: nothing stands behind any of it.
    twoTracks(0u);
    const std::tuple<std::optional<uint32_t>, bool> cases[] = {{std::nullopt, true}, {5u, false}};
    for (const auto& [index, insertsAct] : cases) {
        SCOPED_TRACE(index ? int(*index) : -1);
        strip->setTrackIndex(index);
        std::vector<QWidget*> channelControls{strip->inputMenu(),      strip->outputMenu(),    strip->phaseButton(),
                                              strip->trimSlider(),     strip->hpfButton(),     strip->hpfSlider(),
                                              strip->eqSwitch(),       strip->tapeSwitch(),    strip->tapeDriveSlider(),
                                              strip->limiterSwitch(),  strip->ceilingSlider(), strip->releaseSlider(),
                                              strip->sendSlider(0),    strip->sendSlider(1),   strip->sendPreButton(0),
                                              strip->sendPreButton(1)};
        for (int i = 0; i < 3; ++i) channelControls.push_back(strip->eqGainSlider(i));
        for (int i = 0; i < 3; ++i) channelControls.push_back(strip->tapeSpeedButton(i));
        for (int i = 0; i < 4; ++i) channelControls.push_back(strip->tapeCharacterFader(i));
        for (QWidget* w : channelControls) {
            EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
            EXPECT_EQ(w->toolTip(), ChannelStripView::noChannelReason()) << w->metaObject()->className();
        }
        for (int i = 0; i < EngineState::kMasterInserts; ++i) EXPECT_EQ(strip->insertSlot(i)->isEnabled(), insertsAct);
        const auto disabled = strip->disabledControls();
        EXPECT_EQ(disabled.size(), channelControls.size() + (insertsAct ? 0 : 4) + 2) << "and AUX 3, AUX 4";
        for (QWidget* w : disabled) EXPECT_FALSE(w->toolTip().isEmpty());
        // A disabled control takes no click.
        QTest::mouseClick(strip->phaseButton(), Qt::LeftButton);
        pressSlider(strip->trimSlider(), 1.0);
        EXPECT_EQ(channel(0), TrackChannel{});
        // Back on a track, everything acts again.
        strip->setTrackIndex(0u);
        for (QWidget* w : channelControls) EXPECT_TRUE(w->isEnabled() && w->toolTip().isEmpty());
        EXPECT_EQ(strip->disabledControls().size(), 2u);
    }
}

TEST_F(ChannelStripTest, FaderAndPanFollowTheEngineBeyondAHundredth)
{
    tracks = {track(1, 0)};
    s.engine->graphState->setNodeGain(0, 1.0f);
    s.engine->graphState->setNodePan(0, -0.25f);
    publish();
    showStrip(0u);
    EXPECT_FLOAT_EQ(strip->faderValue(), 1.0f);
    EXPECT_FLOAT_EQ(strip->panValue(), -0.25f);
    EXPECT_EQ(strip->panReadout()->text(), QStringLiteral("L25"));
    EXPECT_EQ(strip->trackName(), QStringLiteral("Track 1"));
    const std::pair<float, float> steps[] = {{0.5f, 0.5f}, {0.505f, 0.5f}, {0.52f, 0.52f}, {0.515f, 0.52f}};
    for (const auto& [engine, shown] : steps) {
        s.engine->graphState->setNodeGain(0, engine);
        publish();
        EXPECT_FLOAT_EQ(strip->faderValue(), shown) << engine;
    }
    // Another track index re-reads at once.
    tracks = {track(1, 0), track(2, 4, 0, 0.25f)};
    s.engine->graphState->setNodeGain(4, 0.25f);
    publish();
    strip->setTrackIndex(4u);
    EXPECT_FLOAT_EQ(strip->faderValue(), 0.25f);
}

TEST_F(ChannelStripTest, TheFaderAndPanChangeWhatTheRenderCallbackPlays)
{
    const std::vector<float> tone = stereoTone({{440.0, 0.2}}, 48000);
    playStereoSource(*s.engine->graphState, tone, true);
    s.setMasterGain(1.0f);
    tracks = {track(1, 0)};
    publish();
    showStrip(0u);
    s.engine->play();
    const auto levels = [&] {
        std::vector<float> out(512);
        double l = 0, r = 0;
        for (int b = 0; b < 20; ++b) hostAudioCallback(nullptr, out.data(), 256, 0);
        for (int b = 0; b < 40; ++b) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (int i = 0; i < 256; ++i) {
                l += double(out[2 * size_t(i)]) * out[2 * size_t(i)];
                r += double(out[2 * size_t(i) + 1]) * out[2 * size_t(i) + 1];
            }
        }
        return std::pair{std::sqrt(l / (40.0 * 256)), std::sqrt(r / (40.0 * 256))};
    };
    const auto [fullL, fullR] = levels();
    ASSERT_GT(fullL, 0.02) << "the tone plays";
    pressAt(strip->fader(), {25, 100});
    const auto [halfL, halfR] = levels();
    EXPECT_NEAR(dB(halfL / fullL), -6.0, 1.0);
    EXPECT_NEAR(dB(halfR / fullR), -6.0, 1.0);
    dragBy(strip->panKnob(), {24, 24}, {80, 0});
    EXPECT_FLOAT_EQ(strip->panValue(), 1.0f);
    const auto [rightL, rightR] = levels();
    EXPECT_LT(rightL, rightR / 10) << "panned right: the left channel falls silent";
    EXPECT_GT(rightR, halfR * 0.9);
}

TEST_F(ChannelStripTest, TheTimelineAndTheMixerOpenTheSelectedTrack)
{
    ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
    ASSERT_TRUE(s.addArrangementTrack("Two", std::nullopt, 1));
    drainEvents();
    TimelineView timeline(s);
    std::vector<int> selected;
    timeline.onTrackSelected = [&](int row) { selected.push_back(row); };
    timeline.selectTrack(1);
    timeline.selectTrack(0);
    EXPECT_EQ(selected, (std::vector<int>{1, 0}));

    tracks = {track(9, 0)};
    publish();
    MixerView mixer(s);
    mixer.resize(900, 520);
    std::optional<uint32_t> opened;
    mixer.onOpenChannelStrip = [&](uint32_t index) { opened = index; };
    mixer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mixer));
    publish();
    LiveChannelStripView* trackStrip = mixer.trackStrip(9);
    ASSERT_NE(trackStrip, nullptr);
    QTest::mouseDClick(trackStrip, Qt::LeftButton, {}, QPoint(trackStrip->width() / 2, trackStrip->panKnob()->y() / 2));
    EXPECT_EQ(opened, std::optional<uint32_t>(0u));
}

TEST_F(ChannelStripTest, DrawsInBothThemesAtBothRatios)
{
    tracks = {track(1, 0)};
    publish();
    showStrip(0u);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*strip, dpr);
            // The panel's background beside the first section, and the accent of the title.
            const QPoint name = strip->nameLabel()->mapTo(strip.get(), QPoint(0, 0));
            EXPECT_TRUE(near(at(img, 3, name.y() + 4), ZelvarColors::bgPanel(), 3));
            bool accent = false;
            for (int x = 8; x < 60 && !accent; ++x)
                for (int y = 4; y < 22 && !accent; ++y) accent = distance(at(img, x, y), ZelvarColors::accentPrimary()) < 60;
            EXPECT_TRUE(accent) << "the CHANNEL STRIP title";
            // The fader's fill at its value, 0.75 of the way up the groove.
            const QPoint f = strip->fader()->mapTo(strip.get(), QPoint(25, 190));
            EXPECT_GT(distance(at(img, f.x(), f.y()), ZelvarColors::bgPanel()), 3);
        }
    }
}

} // namespace
} // namespace zv::test
