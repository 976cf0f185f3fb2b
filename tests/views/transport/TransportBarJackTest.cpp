// The transport bar of the main window over a running engine on the private JACK server: a
// click on play makes the transport play and the position display advance, stop ends it, and
// the MIDI button connects and disconnects MIDI input.
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/midi/MidiInput.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "views/main/ContentView.h"
#include "views/transport/MIDIIndicatorButton.h"
#include "views/transport/PositionLCD.h"
#include "views/transport/TogglesRow.h"
#include "views/transport/TransportView.h"
#include "views/transport/TransportButton.h"
#include "views/transport/TransportCluster.h"
#include "views/transport/TransportReadouts.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

namespace {

bool jackAvailable() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    drainEvents();
}

} // namespace

TEST(TransportBarJack, PlayRunsTheTransportAndThePositionAdvances) {
    if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
    test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive) << "the engine did not reach the JACK server";

    // The bar as the main window builds it.
    ContentView window(s);
    window.resize(1800, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* shown = qobject_cast<TransportView*>(window.transportBar());
    ASSERT_NE(shown, nullptr) << "the main window shows the transport bar";
    TransportView& bar = *shown;
    TransportButton* play = bar.cluster()->playButton();
    PositionLCD* lcd = bar.readouts()->positionLCD();
    EXPECT_EQ(lcd->timeText(), "00:00.000");

    click(play);
    ASSERT_TRUE(waitFor([&] { return s.isPlaying.get(); }, 10000));
    EXPECT_TRUE(waitFor([&] { return play->isActive() && play->icon() == "pause"; }, 5000));
    // A quarter of a second of audio shows in the display.
    EXPECT_TRUE(waitFor([&] { return lcd->timeText() >= QStringLiteral("00:00.250"); }, 10000)) << lcd->timeText().toStdString();
    const QString running = lcd->timeText();
    EXPECT_TRUE(waitFor([&] { return lcd->timeText() != running; }, 5000)) << "it keeps moving";

    click(bar.cluster()->stopButton());
    EXPECT_TRUE(waitFor([&] { return !s.isPlaying.get() && !play->isActive(); }, 10000));

    // MIDI input: disconnecting empties the list and closes the port; the next click connects.
    MIDIIndicatorButton* midi = bar.togglesRow()->midiButton();
    s.midiDeviceNames = std::vector<std::string>{"Keys"};
    drainEvents();
    EXPECT_TRUE(midi->isConnected());
    click(midi);
    EXPECT_TRUE(s.midiDeviceNames.get().empty());
    EXPECT_FALSE(midi->isConnected());
    ASSERT_TRUE(s.midiInput);
    EXPECT_EQ(s.midiInput->midiInputPort(), 0u);
    click(midi);
    EXPECT_NE(s.midiInput->midiInputPort(), 0u) << "an empty list connects";

    s.stopEngine();
}
