// The routing inspector over an engine on the private JACK server: once an instrument is chosen
// from its grid every link of the chain passes, and the panel reads "READY TO PLAY".
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "views/routing/AudioRoutingView.h"
#include "views/routing/RoutingCanvas.h"
#include "views/routing/RoutingChecks.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

TEST(RoutingJack, EveryLinkPassesOnARunningEngine)
{
    if (!std::getenv("JACK_DEFAULT_SERVER")) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
    test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/route.log").toStdString();
    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive) << "the engine did not reach the JACK server";
    // A keyboard is connected as far as the chain is concerned.
    s.midiDeviceNames = std::vector<std::string>{"Keys"};

    AudioRoutingView view(s);
    view.resize(900, 1000);
    view.show();
    drainEvents();
    // The poly synth, current after start-up, plays.
    view.refresh();
    ASSERT_EQ(routing::activeInstrumentName(view.facts()), "RIRODUREV");
    EXPECT_TRUE(routing::chainAllPass(view.facts()));
    // And so does a factory instrument chosen from the grid.
    ASSERT_TRUE(view.body()->click("instrument:Drums"));
    ASSERT_TRUE(waitFor([&] { view.refresh(); return routing::chainAllPass(view.facts()); }, 10000)) << [&] {
        std::string s;
        for (const ChainLink& l : routing::vcpuChain(view.facts(), ForthInstrument::drums))
            s += l.name + (l.pass ? " ok; " : " BROKEN: " + l.detail + "; ");
        return s;
    }();
    const auto chain = routing::activeChainLinks(view.facts());
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->size(), 7u);
    EXPECT_EQ(routing::firstBrokenLink(*chain), nullptr);
    EXPECT_EQ((*chain)[4].detail, "Stereo callback running");
    EXPECT_TRUE(routing::allClear(view.facts()));
    s.stopEngine();
}
