// Controller detection from device names, and the controller panel's event processing: glow
// decay, held notes expiring, the replica mirror and the instrument's map (clock in the test).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "state/ControllerProfile.h"
#include "state/EngineState.h"
#include "state/MIDIControllerPanelModel.h"
#include "support/EventLoop.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;
using P = ControllerProfile;
using Names = std::vector<std::string>;

TEST(ControllerProfiles, DetectionPicksAProfileFromTheNames)
{
    struct Case {
        const char* what;
        Names endpoints, devices;
        P expected;
    };
    const Case cases[] = {
        {"a Launchkey 49", {"Launchkey MK4 49 MIDI In"}, {}, P::launchkey49},
        {"a Launchkey 61 shows as the 49", {"Launchkey 61:Launchkey 61 MIDI 1"}, {}, P::launchkey49},
        {"a Launchkey without a size", {"LAUNCHKEY MIDI"}, {}, P::launchkey25},
        {"a 49 from another device", {"Launchkey 25 MIDI"}, {"Keystation 49"}, P::launchkey49},
        {"a Launchkey beats everything else", {"MIDI Mix", "Launchkey Mini"}, {}, P::launchkey25},
        {"a MIDImix", {"MIDI Mix:MIDI Mix MIDI 1 24:0"}, {}, P::akaiMidiMix},
        {"profile order beats list order", {"Launch Control XL", "midi mix"}, {}, P::akaiMidiMix},
        {"a Launch Control XL", {"Launch Control XL:Launch Control XL MIDI 1"}, {}, P::lcxl},
        {"an LCXL by its short name", {"LCXL3 DAW"}, {}, P::lcxl},
        {"an MPK mini", {"MPK Mini Mk3 MIDI 1"}, {}, P::mpkMini},
        {"a nanoKONTROL", {"nanoKONTROL2 SLIDER/KNOB"}, {}, P::nanoKontrol},
        {"a Launchpad", {"Launchpad X LPX MIDI"}, {}, P::launchpad},
        {"an M-VAVE known only by its maker", {"USB MIDI Device"}, {"SMC PAD", "M-VAVE"}, P::mvavePad},
        {"a StarryPad", {"Starrypad MIDI 1"}, {}, P::mvavePad},
        {"an unknown device", {"Midi Through:Midi Through Port-0"}, {"HDA Intel PCH"}, P::generic},
        {"nothing at all", {}, {}, P::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LineCapture lines;
        EXPECT_EQ(controllerprofile::detect(c.endpoints, c.devices), c.expected);
        EXPECT_EQ(lines.count("[MIDIController] detect"), 1);
        if (c.expected == P::generic) {
            EXPECT_EQ(lines.count("[MIDIController] no match, using generic"), 1);
            EXPECT_FALSE(lines.has("[MIDIController] matched"));
        } else {
            EXPECT_TRUE(lines.has(std::string("[MIDIController] matched: ") + controllerprofile::displayName(c.expected)));
        }
    }
    EXPECT_EQ(controllerprofile::allCases.size(), 9u);
    EXPECT_STREQ(controllerprofile::displayName(P::launchkey49), "LAUNCHKEY MK4 49");
    EXPECT_EQ(controllerprofile::padCCs(P::launchkey49).size(), 16u);
    EXPECT_EQ(controllerprofile::padCCs(P::launchkey25).back(), 111);
    EXPECT_EQ(controllerprofile::masterFaderCC(P::launchkey49), uint8_t(71));
    EXPECT_EQ(MIDIControllerRegistry::lcxlAccent(), controllerprofile::brandColor(P::lcxl));
}

TEST(ControllerProfiles, TheDeviceScanListsSoundCardsThatHaveMidiPorts)
{
    test::TempHome home;
    const QString root = home.path() + "/asound";
    ASSERT_TRUE(QDir().mkpath(root + "/card0"));
    ASSERT_TRUE(QDir().mkpath(root + "/card1"));
    QFile midi(root + "/card1/midi0");
    ASSERT_TRUE(midi.open(QIODevice::WriteOnly));
    midi.close();
    QFile cards(root + "/cards");
    ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
    cards.write(" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                "                      HDA Intel PCH at 0xf7f10000 irq 32\n"
                " 1 [XL             ]: USB-Audio - Launch Control XL\n"
                "                      Focusrite A.E. Ltd Launch Control XL at usb-0000:00:14.0-1, full speed\n");
    cards.close();
    const Names found = controllerprofile::scanMIDIDeviceNames(root.toStdString());
    EXPECT_EQ(found, (Names{"Launch Control XL", "Focusrite A.E. Ltd Launch Control XL at usb-0000:00:14.0-1, full speed"}));
    EXPECT_TRUE(controllerprofile::scanMIDIDeviceNames((root + "/absent").toStdString()).empty());
}

namespace {

QVariantMap event(const char* type, std::initializer_list<std::pair<const char*, QVariant>> fields)
{
    QVariantMap m;
    m.insert("type", QString::fromLatin1(type));
    for (const auto& [k, v] : fields) m.insert(k, v);
    return m;
}

QVariantMap cc(int number, int value) { return event("cc", {{"cc", qint64(number)}, {"value", qint64(value)}}); }

struct Panel {
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    MIDIControllerPanelModel model{s};
    std::chrono::steady_clock::time_point now{};

    Panel()
    {
        model.clock = [this] { return now; };
        model.scanDevices = [] { return Names{}; };
        model.shown();
        model.hidden(); // the test ticks by hand
    }
    void publish(std::vector<QVariantMap> batch)
    {
        s.midiEvents = std::move(batch);
        s.midiEventEpoch = s.midiEventEpoch.get() + 1;
    }
    void advance(double seconds)
    {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
};

} // namespace

TEST(ControllerPanel, AControlGlowsAndFadesOverTwentyNineTicks)
{
    Panel p;
    p.publish({cc(74, 127)});
    p.model.tick();
    // The batch is read, then the tick decays it once.
    float level = 0.85f;
    EXPECT_FLOAT_EQ(p.model.ccActivity.at(74), level);
    for (int tick = 2; tick <= 28; ++tick) {
        p.model.tick();
        level *= 0.85f;
        ASSERT_TRUE(p.model.ccActivity.contains(74)) << "tick " << tick;
        EXPECT_NEAR(p.model.ccActivity.at(74), level, 1e-5) << "tick " << tick;
    }
    p.model.tick();
    EXPECT_FALSE(p.model.ccActivity.contains(74)) << "gone at the 29th tick";

    p.publish({cc(75, 0), event("pitch_bend", {{"value", qint64(8192)}})});
    p.model.processMidiEvents(p.s.midiEvents.get());
    EXPECT_EQ(p.model.ccActivity.at(75), 0.0f);
    EXPECT_NEAR(p.model.ccActivity.at(MIDIControllerPanelModel::kPitchBendKey), 0.5f, 1e-4);
    p.model.lastEventCount = p.s.midiEventEpoch.get();
    p.model.tick();
    EXPECT_FALSE(p.model.ccActivity.contains(75)) << "a zero glow goes at the next tick";
    EXPECT_TRUE(p.model.ccActivity.contains(MIDIControllerPanelModel::kPitchBendKey));
}

TEST(ControllerPanel, HeldNotesExpireFiveSecondsAfterTheirLastActivity)
{
    Panel p;
    p.publish({event("note_on", {{"note", qint64(60)}, {"velocity", qint64(100)}}),
               event("note_on", {{"note", qint64(62)}})});
    p.model.tick();
    EXPECT_EQ(p.model.activeNotes, (std::set<uint8_t>{60, 62}));
    p.publish({event("note_off", {{"note", qint64(62)}})});
    p.model.tick();
    EXPECT_EQ(p.model.activeNotes, (std::set<uint8_t>{60}));
    p.advance(3);
    p.publish({cc(60, 10)}); // a control of the same number restarts the note's five seconds
    p.model.tick();
    p.advance(4.9);
    p.model.tick();
    EXPECT_TRUE(p.model.activeNotes.contains(60));
    p.advance(0.2);
    p.model.tick();
    EXPECT_TRUE(p.model.activeNotes.empty());
}

TEST(ControllerPanel, EachBatchIsProcessedOnceAndMalformedEventsAreSkipped)
{
    Panel p;
    p.publish({cc(20, 127)});
    p.publish({cc(21, 127)});
    p.model.tick();
    EXPECT_FALSE(p.model.ccActivity.contains(20)) << "a batch replaced before the tick is not seen";
    EXPECT_TRUE(p.model.ccActivity.contains(21));
    p.model.ccActivity.clear();
    p.model.tick();
    EXPECT_TRUE(p.model.ccActivity.empty()) << "the same batch is not processed twice";

    const std::vector<QVariantMap> malformed{
        QVariantMap{{"cc", qint64(30)}, {"value", qint64(5)}},
        event("aftertouch", {{"cc", qint64(31)}, {"value", qint64(5)}}),
        event("cc", {{"cc", qint64(32)}}),
        event("cc", {{"cc", QString("33")}, {"value", qint64(5)}}),
        event("cc", {{"cc", qint64(300)}, {"value", qint64(5)}}),
        event("cc", {{"cc", qint64(34)}, {"value", qint64(-1)}}),
        event("note_on", {{"note", qint64(128)}}),
        event("pitch_bend", {{"value", 0.5}}),
    };
    p.model.processMidiEvents(malformed);
    EXPECT_TRUE(p.model.ccActivity.empty());
    EXPECT_TRUE(p.model.activeNotes.empty());
}

TEST(ControllerPanel, ControlsMoveEveryReplicaThatHoldsThemAndReachTheMappedParameter)
{
    Panel p;
    p.model.syncCCToControllerState(21, 0.5f);
    ControllerState expected;
    expected.lkKnobs[0] = 0.5f;
    expected.akaiKnobs[1][1] = 0.5f;
    expected.lcxlKnobs[1][0] = 0.5f;
    EXPECT_EQ(*p.s.controllerState.get(), expected);
    p.model.syncCCToControllerState(71, 1.0f);
    expected.lkMasterFader = 1.0f;
    EXPECT_EQ(*p.s.controllerState.get(), expected) << "71 moves the master fader only";
    p.model.syncCCToControllerState(19, 0.25f);
    expected.akaiFaders[0] = 0.25f;
    expected.lcxlKnobs[0][6] = 0.25f; // also the Launch Control XL's top row
    EXPECT_EQ(*p.s.controllerState.get(), expected);

    // The map follows the instrument within a tick; its parameters are reached through routeCC.
    EXPECT_EQ(p.model.ccMappings.size(), 0u) << "no instrument yet";
    p.s.instrumentMode = InstrumentMode(InstrumentMode::Case::sculptor);
    test::Trace played;
    p.s.features().installInstrument(InstrumentMode::Case::sculptor,
                                     std::make_shared<test::TracingInstrument>(played, "sculptor"));
    p.model.tick();
    EXPECT_EQ(p.model.ccMappings.size(), 27u);
    p.publish({cc(21, 127)});
    p.model.tick();
    EXPECT_EQ(p.s.lastTouchedParamId, 4009);

    // A newly plugged controller is detected at the next tick.
    p.s.midiDeviceNames = Names{"Launch Control XL:Launch Control XL MIDI 1"};
    p.model.tick();
    EXPECT_EQ(p.model.profile, P::lcxl);
    EXPECT_EQ(p.model.lastDeviceNames, p.s.midiDeviceNames.get());
}

TEST(ControllerPanel, TheTickRunsWhileThePanelIsShown)
{
    Panel p;
    EXPECT_FALSE(p.model.ticking());
    p.model.shown();
    EXPECT_TRUE(p.model.ticking());
    p.publish({cc(74, 127)});
    EXPECT_TRUE(test::waitFor([&] { return p.model.ccActivity.contains(74); }, 10000));
    p.model.hidden();
    EXPECT_FALSE(p.model.ticking());
}
