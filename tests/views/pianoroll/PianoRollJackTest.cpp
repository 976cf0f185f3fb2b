// End to end on a private jackd: notes drawn in the piano roll that the timeline opened on a
// MIDI clip are stored in the project and heard from the engine's render callback where they
// were drawn.
#include <gtest/gtest.h>

#include <QTest>

#include "PolySynthOnJack.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"
#include "views/pianoroll/PianoRollEditor.h"
#include "views/pianoroll/PianoRollCanvases.h"
#include "views/pianoroll/PianoRollView.h"
#include "views/timeline/TimelineView.h"

using namespace zv;

namespace {

constexpr double kBeat = 24000; // samples per beat at 120 BPM
// Clip notes are played by the render callback on their sample: within one buffer.
constexpr double kInTime = 256.0;

} // namespace

TEST(PianoRollOnJack, TheEditedClipPlaysTheDrawnNotes)
{
    test::PrivateJackd server{48000, 256, true};
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    test::JackServerEnv env{server.name()};
    test::TempHome home;
    test::LineCapture lines;
    EngineState s{48000, 256};
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
    ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
    s.activateRiroDurev();
    ASSERT_TRUE(s.factoryActive.get()) << "poly program did not start";
    s.setRiroDurevOscBLevel(0.0f);
    s.setRiroDurevADSR(0.002f, 0.05f, 0.8f, 0.01f);
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    const uint32_t track = uint32_t(s.arrangement.get().size() - 1);
    const std::string trackId = s.arrangement.get()[track].id;
    ASSERT_TRUE(s.addTimelineMidiClip(track, 1, 4));

    // The timeline opens the roll on the empty clip; three notes are drawn in it.
    TimelineView timeline(s);
    timeline.resize(1000, 500);
    timeline.show();
    test::drainEvents();
    timeline.openPianoRoll(int(track), 0);
    PianoRollView* roll = timeline.pianoRoll();
    ASSERT_TRUE(roll);
    PianoRollEditor& ed = roll->editor();
    const std::pair<double, int> drawn[] = {{0.5, 60}, {1.0, 64}, {2.0, 67}};
    for (auto [beat, pitch] : drawn) {
        const QPoint at((beat - ed.scrollX) * ed.zoomX + 1, (ed.scrollY - pitch) * ed.zoomY + ed.zoomY / 2);
        QTest::mouseClick(roll->grid(), Qt::LeftButton, {}, at);
    }
    test::drainEvents();
    const MIDIClip stored = s.timelineMidiClips.get().at(trackId)[0];
    ASSERT_EQ(stored.notes.size(), 3u);

    test::JackRecorder rec(server.name(), std::size_t(48000) * 30);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    ASSERT_TRUE(test::waitFrames(rec, 4800));
    const std::size_t from = rec.frames();
    s.play();
    // The clip spans beats 1...5 (0.5 s to 2.5 s); a second more shows nothing keeps sounding.
    ASSERT_TRUE(test::waitFor([&] {
        s.pollMidiClips();
        return rec.frames() >= from + std::size_t(6 * kBeat) + 48000;
    }, 60000));
    s.togglePlayback();
    s.stopDawEngine();

    const auto found = test::onsets(rec.left(), from, rec.frames());
    ASSERT_EQ(found.size(), 3u) << "one onset per drawn note";
    EXPECT_NEAR(double(found[1] - found[0]), 0.5 * kBeat, kInTime);
    EXPECT_NEAR(double(found[2] - found[0]), 1.5 * kBeat, kInTime);
    EXPECT_TRUE(s.midiPlaybackActiveNotes.empty());
}
