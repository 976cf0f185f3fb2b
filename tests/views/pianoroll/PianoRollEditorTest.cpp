// The piano roll's note model and editing logic: beats and samples at several tempos, the clip
// handed back after each gesture (one update per gesture, stored in place of the clip with the
// same id as one undo step), hit testing, snapping, the toolbar commands, the velocity lane,
// the keyboard preview and scrolling.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

#include "state/ClipEditOps.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "NoteTrace.h"
#include "views/pianoroll/PianoRollEditor.h"

using namespace zv;
using namespace zv::pianoroll;

namespace {

MidiNoteData nd(uint8_t pitch, uint64_t start, uint64_t duration, uint8_t velocity = 90)
{
    MidiNoteData n;
    n.note = pitch;
    n.velocity = velocity;
    n.startSample = start;
    n.durationSamples = duration;
    return n;
}

// Grid point of a beat and pitch at the editor's zoom and scroll (centre of the row).
QPointF at(const PianoRollEditor& e, double beat, int pitch)
{
    return {(beat - e.scrollX) * e.zoomX, (e.scrollY - pitch) * e.zoomY + e.zoomY / 2};
}

// An editor whose handed-back clips are counted and kept.
struct Roll {
    test::LineCapture lines; // keeps the router's lines off the console
    test::Trace played;
    EngineState state;
    std::shared_ptr<test::TracingInstrument> instrument = test::traceNotes(state, played);
    std::vector<MIDIClip> sent;
    PianoRollEditor editor;
    explicit Roll(std::optional<MIDIClip> clip = {})
        : editor(state, std::move(clip), [this](const MIDIClip& c) { sent.push_back(c); })
    {
    }
    PianoRollNote& add(uint8_t pitch, double start, double length, uint8_t velocity = 100)
    {
        PianoRollNote n;
        n.id = "n" + std::to_string(editor.notes.size());
        n.note = pitch;
        n.startBeat = start;
        n.durationBeats = length;
        n.velocity = velocity;
        editor.notes.push_back(n);
        return editor.notes.back();
    }
    void gesture(QPointF from, QPointF to)
    {
        editor.handleGridDrag(from, from);
        editor.handleGridDrag((from + to) / 2, from);
        editor.handleGridDrag(to, from);
        editor.handleGridDragEnd(to, from);
    }
};

} // namespace

TEST(PianoRollConversion, BeatsAndSamplesAtSeveralTempos)
{
    struct Case {
        double bpm, beats;
        uint64_t samples;
    };
    const Case cases[] = {
        {120, 2.0, 48000}, {120, 1.0, 24000}, {100, 1.0, 28800}, {90, 0.75, 24000}, {90, 2.0 / 3.0, 21333},
        {90, 4.0, 128000}, {100, 0.5, 14400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM, " << c.beats << " beats");
        EXPECT_EQ(beatsToSamples(c.beats, c.bpm), c.samples);
        EXPECT_NEAR(samplesToBeats(c.samples, c.bpm), c.beats, 1e-4);
    }
    // Every sample position comes back as itself at each tempo (no drift by truncation).
    for (double bpm : {120.0, 100.0, 90.0, 133.0})
        for (uint64_t s : {1ull, 49ull, 21333ull, 99999ull, 480001ull, 1234567891ull})
            EXPECT_EQ(beatsToSamples(samplesToBeats(s, bpm), bpm), s) << bpm << " BPM, " << s;
    // Positions without an unsigned sample store as 0.
    EXPECT_EQ(beatsToSamples(-0.5, 120), 0u);
    EXPECT_EQ(beatsToSamples(std::nan(""), 120), 0u);
    EXPECT_EQ(beatsToSamples(1.0, 0), 0u);
}

TEST(PianoRollConversion, NamesSnapsAndToolsFromTheirTexts)
{
    EXPECT_EQ(noteName(60), "C4");
    EXPECT_EQ(noteName(0), "C-1");
    EXPECT_EQ(noteName(127), "G9");
    EXPECT_EQ(noteName(61), "C#4");
    for (SnapResolution s : kSnaps) EXPECT_EQ(snapFromRaw(shortLabel(s)), s);
    for (PianoRollTool t : kTools) EXPECT_EQ(toolFromRaw(rawValue(t)), t);
    EXPECT_FALSE(snapFromRaw("1/64"));
    EXPECT_FALSE(toolFromRaw("Paint"));
}

TEST(PianoRollClip, LoadEditUpdateReplacesTheClipByIdAsOneUndoStep)
{
    Roll roll;
    EngineState& s = roll.state;
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    ASSERT_FALSE(s.arrangement.get().empty());
    ASSERT_TRUE(s.addTimelineMidiClip(0, 8, 4));
    ASSERT_TRUE(s.addTimelineMidiClip(0, 16, 4));
    const std::string track = s.arrangement.get()[0].id;
    MIDIClip clip = s.timelineMidiClips.get().at(track)[0];
    clip.notes = {nd(60, 49, 12001), nd(64, 24000, 24000, 70)};
    clip.notes[0].unknownKeys = {{"articulation", "staccato"}};
    s.timelineMidiClips.modify([&](auto& m) { m[track][0] = clip; });
    const MIDIClip other = s.timelineMidiClips.get().at(track)[1];
    const uint32_t depth = s.undoDepthCount();

    PianoRollEditor editor(s, clip, [&s](const MIDIClip& c) { replaceTimelineMidiClip(s, c); });
    editor.loadClip();
    ASSERT_EQ(editor.notes.size(), 2u);
    EXPECT_NEAR(editor.notes[0].startBeat, 49.0 / 24000.0, 1e-12);
    EXPECT_EQ(editor.notes[1].velocity, 70);

    // Nothing edited: the clip handed back is the stored one, so no step is recorded.
    EXPECT_EQ(editor.buildClip(), clip);
    editor.notifyClipChanged();
    EXPECT_EQ(s.undoDepthCount(), depth);

    // Moving the second note a beat later changes only it.
    editor.currentTool = PianoRollTool::select;
    const QPointF from = at(editor, 1.5, 64), to = at(editor, 2.5, 64);
    editor.handleGridDrag(from, from);
    editor.handleGridDrag(to, from);
    editor.handleGridDragEnd(to, from);
    EXPECT_EQ(s.undoDepthCount(), depth + 1);
    const auto& clips = s.timelineMidiClips.get().at(track);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].id, clip.id);
    EXPECT_EQ(clips[0].notes[0], clip.notes[0]) << "the unedited note is stored as it was";
    EXPECT_EQ(clips[0].notes[1].startSample, 48000u);
    EXPECT_EQ(clips[0].notes[1].durationSamples, 24000u);
    EXPECT_EQ(clips[1], other) << "other clips are left alone";

    // The step undoes to the clip as it was loaded.
    s.undoAction();
    EXPECT_EQ(s.timelineMidiClips.get().at(track)[0], clip);
    // A clip that no longer exists is not stored anywhere.
    MIDIClip gone = MIDIClip::empty(0, 4, 0);
    EXPECT_FALSE(replaceTimelineMidiClip(s, gone));
}

TEST(PianoRollClip, DurationGrowsWithTheNotesAndPanelModeBuildsAFreshClip)
{
    MIDIClip clip = MIDIClip::empty(4, 16, 2);
    Roll roll(clip);
    roll.add(60, 16.5, 2.0);
    MIDIClip built = roll.editor.buildClip();
    EXPECT_DOUBLE_EQ(built.durationBeats, 18.5);
    EXPECT_EQ(built.id, clip.id);
    EXPECT_DOUBLE_EQ(built.startBeat, 4);
    EXPECT_EQ(built.colorIndex, 2);
    roll.editor.notes.clear();
    EXPECT_DOUBLE_EQ(roll.editor.buildClip().durationBeats, 16);

    Roll panel;
    panel.add(60, 1, 1);
    const MIDIClip a = panel.editor.buildClip(), b = panel.editor.buildClip();
    EXPECT_NE(a.id, b.id);
    EXPECT_DOUBLE_EQ(a.startBeat, 0);
    EXPECT_DOUBLE_EQ(a.durationBeats, 16);
}

TEST(PianoRollGrid, CoordinatesAndSnappingGoDown)
{
    Roll roll;
    PianoRollEditor& e = roll.editor;
    struct Row {
        qreal y;
        int note;
    };
    for (const Row& r : {Row{0, 72}, Row{13.9, 72}, Row{14, 71}, Row{-5, 72}, Row{-14, 73}, Row{5000, 0}, Row{-5000, 127}})
        EXPECT_EQ(e.noteAt(r.y), r.note) << "y " << r.y;
    struct Snap {
        SnapResolution s;
        double in, out;
    };
    const Snap snaps[] = {
        {SnapResolution::sixteenth, 0.3, 0.25}, {SnapResolution::quarter, 0.3, 0},
        {SnapResolution::tripletEighth, 0.5, 1.0 / 3.0}, {SnapResolution::sixteenth, -0.1, -0.25},
        {SnapResolution::quarter, 2.99, 2.0}, {SnapResolution::off, 0.37, 0.37},
    };
    for (const Snap& c : snaps) {
        e.snapResolution = c.s;
        EXPECT_NEAR(e.snapBeat(c.in), c.out, 1e-12) << shortLabel(c.s).toStdString() << " " << c.in;
    }
}

TEST(PianoRollGrid, HitTestingAtTheEdges)
{
    Roll roll;
    PianoRollEditor& e = roll.editor;
    roll.add(60, 1.0, 1.0);
    struct Case {
        double zoomX;
        qreal x;
        int pitch;
        bool hit, edge;
    };
    // At 40 points per beat the note spans x 40...80 with a 4-point edge zone; at 100 it spans
    // 100...200 with an 8-point zone.
    const Case cases[] = {
        {40, 40, 60, true, false},  {40, 39.9, 60, false, false}, {40, 79.9, 60, true, true},
        {40, 80, 60, false, false}, {40, 75.9, 60, true, false},  {40, 76.1, 60, true, true},
        {40, 60, 61, false, false}, {100, 191.9, 60, true, false}, {100, 192.1, 60, true, true},
    };
    for (const Case& c : cases) {
        e.zoomX = c.zoomX;
        const auto hit = e.hitTestNote(QPointF(c.x, at(e, 0, c.pitch).y()));
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoomX << " x " << c.x << " pitch " << c.pitch);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_EQ(hit->onRightEdge, c.edge);
        }
    }
    // Two notes at the same place: the earlier one is hit.
    roll.add(60, 1.0, 1.0);
    e.zoomX = 40;
    EXPECT_EQ(e.hitTestNote(at(e, 1.5, 60))->note.id, "n0");
}

TEST(PianoRollGrid, EachGestureEndsInExactlyOneClipUpdate)
{
    struct Case {
        const char* name;
        PianoRollTool tool;
        double fromBeat;
        int fromPitch;
        double toBeat;
        int toPitch;
        std::function<void(const PianoRollEditor&)> check;
    };
    const Case cases[] = {
        {"move", PianoRollTool::select, 1.1, 60, 1.35, 62,
         [](const PianoRollEditor& e) {
             EXPECT_DOUBLE_EQ(e.notes[0].startBeat, 1.25);
             EXPECT_EQ(e.notes[0].note, 62);
             EXPECT_EQ(e.selectedNoteIds, std::set<std::string>{"n0"});
         }},
        {"resize", PianoRollTool::select, 1.99, 60, 3.1, 60,
         [](const PianoRollEditor& e) { EXPECT_NEAR(e.notes[0].durationBeats, 1.9, 1e-12); }},
        {"draw", PianoRollTool::pencil, 2.37, 60, 3.1, 50,
         [](const PianoRollEditor& e) {
             ASSERT_EQ(e.notes.size(), 2u);
             EXPECT_DOUBLE_EQ(e.notes[1].startBeat, 2.25);
             EXPECT_DOUBLE_EQ(e.notes[1].durationBeats, 0.75);
             EXPECT_EQ(e.notes[1].note, 60) << "the pitch does not follow a pencil drag";
             EXPECT_EQ(e.notes[1].velocity, 100);
         }},
        {"draw left of its start", PianoRollTool::pencil, 2.37, 60, 1.0, 60,
         [](const PianoRollEditor& e) { EXPECT_DOUBLE_EQ(e.notes[1].durationBeats, 0.25); }},
        {"marquee", PianoRollTool::select, 0.25, 65, 3.0, 55,
         [](const PianoRollEditor& e) {
             EXPECT_EQ(e.selectedNoteIds, std::set<std::string>{"n0"});
             EXPECT_FALSE(e.marqueeStart);
         }},
        {"eraser click", PianoRollTool::eraser, 1.5, 60, 1.5, 60,
         [](const PianoRollEditor& e) { EXPECT_TRUE(e.notes.empty()); }},
        {"pencil click", PianoRollTool::pencil, 3.3, 64, 3.3, 64,
         [](const PianoRollEditor& e) {
             ASSERT_EQ(e.notes.size(), 2u);
             EXPECT_DOUBLE_EQ(e.notes[1].startBeat, 3.25);
             EXPECT_DOUBLE_EQ(e.notes[1].durationBeats, 0.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roll roll;
        roll.add(60, 1.1, 0.9);
        roll.editor.currentTool = c.tool;
        roll.gesture(at(roll.editor, c.fromBeat, c.fromPitch), at(roll.editor, c.toBeat, c.toPitch));
        ASSERT_EQ(roll.sent.size(), 1u);
        EXPECT_EQ(roll.sent[0].notes.size(), roll.editor.notes.size());
        EXPECT_EQ(roll.editor.dragMode, NoteDragMode::none);
        c.check(roll.editor);
    }
}

TEST(PianoRollGrid, GroupMovesKeepTheirDeltaAndClampThePitch)
{
    Roll roll;
    PianoRollEditor& e = roll.editor;
    roll.add(120, 0, 1);
    roll.add(60, 1, 1);
    roll.add(50, 2.1, 1);
    e.currentTool = PianoRollTool::select;
    e.selectAll();
    e.scrollY = 127;
    roll.gesture(at(e, 1.5, 60), at(e, 2.5, 70));
    EXPECT_EQ(e.notes[0].note, 127);
    EXPECT_EQ(e.notes[1].note, 70);
    EXPECT_EQ(e.notes[2].note, 60);
    EXPECT_DOUBLE_EQ(e.notes[0].startBeat, 1);
    EXPECT_DOUBLE_EQ(e.notes[2].startBeat, 3.0) << "each note snaps down on its own";
    EXPECT_EQ(roll.sent.size(), 1u);
}

TEST(PianoRollCommands, QuantizeAndDelete)
{
    Roll roll;
    PianoRollEditor& e = roll.editor;
    roll.add(60, 1.37, 0.1);
    roll.add(61, 2.0, 0.375);
    roll.add(62, 2.99, 0.6);
    roll.add(63, 5.0, 1.0);
    e.selectedNoteIds = {"n0", "n1", "n2", "gone"};
    e.snapResolution = SnapResolution::off;
    e.quantizeSelected();
    EXPECT_TRUE(roll.sent.empty()) << "quantize does nothing with snap off";
    e.snapResolution = SnapResolution::sixteenth;
    e.quantizeSelected();
    ASSERT_EQ(roll.sent.size(), 1u);
    EXPECT_DOUBLE_EQ(e.notes[0].startBeat, 1.25);
    EXPECT_DOUBLE_EQ(e.notes[0].durationBeats, 0.25);
    EXPECT_DOUBLE_EQ(e.notes[1].durationBeats, 0.5);
    EXPECT_DOUBLE_EQ(e.notes[2].startBeat, 2.75);
    EXPECT_DOUBLE_EQ(e.notes[2].durationBeats, 0.5);
    EXPECT_DOUBLE_EQ(e.notes[3].startBeat, 5.0) << "unselected notes stay";
    e.deleteSelected();
    ASSERT_EQ(roll.sent.size(), 2u);
    ASSERT_EQ(e.notes.size(), 1u);
    EXPECT_EQ(e.notes[0].id, "n3");
    EXPECT_TRUE(e.selectedNoteIds.empty());
    EXPECT_EQ(roll.sent.back().notes.size(), 1u);
    // Zoom buttons stop at their limits.
    struct Zoom {
        double from;
        bool in;
        double to;
    };
    for (const Zoom& z : {Zoom{10, false, 10}, Zoom{200, true, 200}, Zoom{195, true, 200}, Zoom{15, false, 10}}) {
        e.zoomX = z.from;
        z.in ? e.zoomIn() : e.zoomOut();
        EXPECT_DOUBLE_EQ(e.zoomX, z.to) << z.from;
    }
}

TEST(PianoRollVelocity, VelocityFromYAndTheNearestNoteCentre)
{
    struct Case {
        qreal y;
        int velocity;
    };
    for (const Case& c : {Case{0, 127}, Case{30, 63}, Case{59, 2}, Case{59.6, 1}, Case{80, 1}, Case{-10, 127}})
        EXPECT_EQ(PianoRollEditor::velocityForY(c.y, 60), c.velocity) << "y " << c.y;

    Roll roll;
    PianoRollEditor& e = roll.editor;
    roll.add(60, 0.5, 1.0, 100); // centre 1.0
    roll.add(72, 1.0, 1.0, 100); // centre 1.5
    roll.add(40, 0.5, 1.0, 100); // centre 1.0, later in the list
    e.handleVelocityDrag(QPointF(100, 30), 60); // beat 1.0
    EXPECT_EQ(e.notes[0].velocity, 63);
    EXPECT_EQ(e.notes[1].velocity, 100);
    EXPECT_EQ(e.notes[2].velocity, 100) << "on equal distance the earlier note wins";
    e.handleVelocityDrag(QPointF(60 + 40 * 3.0, 0), 60); // beat 3.0: no centre within a beat
    EXPECT_EQ(e.notes[1].velocity, 100);
    e.velocityDragEnd();
    EXPECT_EQ(roll.sent.size(), 1u);
    e.setVelocity("n1", 32);
    EXPECT_EQ(e.notes[1].velocity, 32);
    EXPECT_EQ(roll.sent.size(), 2u);
}

TEST(PianoRollKeyboard, APressPreviewsItsNoteOnAndOff)
{
    Roll roll;
    PianoRollEditor& e = roll.editor;
    // Row 12 holds note 60 (C4) at the top row 72 and 14 points a row; a drag up crosses C#4.
    e.keyboardPress(12 * 14 + 3);
    EXPECT_EQ(e.previewingNote, 60);
    EXPECT_EQ(roll.instrument->lastChannel, 0);
    e.keyboardPress(12 * 14 + 5); // same key: nothing new
    e.keyboardPress(11 * 14 + 3);
    e.keyboardRelease();
    EXPECT_FALSE(e.previewingNote);
    EXPECT_EQ(roll.played, (test::Trace{"on sculptor 60 100", "off sculptor 60", "on sculptor 61 100", "off sculptor 61"}));
    // Far above the keys the pitch stops at 127, far below at 0.
    e.keyboardPress(-5000);
    EXPECT_EQ(e.previewingNote, 127);
    e.keyboardPress(5000);
    EXPECT_EQ(e.previewingNote, 0);
    e.keyboardRelease();
}

TEST(PianoRollKeyboard, ADrawnNoteSoundsForAMoment)
{
    Roll roll;
    roll.editor.handleGridDrag(at(roll.editor, 1, 64), at(roll.editor, 1, 64));
    EXPECT_EQ(roll.played, test::Trace{"on sculptor 64 100"});
    EXPECT_TRUE(test::waitFor([&] { return roll.played.size() == 2; }, 10000));
    EXPECT_EQ(roll.played.back(), "off sculptor 64");
}

TEST(PianoRollScroll, DeltasMoveByZoomWithinTheLimits)
{
    struct Case {
        double zoomX, zoomY, scrollX;
        int scrollY;
        double dx, dy;
        bool option;
        double wantScrollX, wantZoomY;
        int wantScrollY;
    };
    const Case cases[] = {
        {40, 14, 2.0, 72, 20, 0, false, 1.5, 14, 72},  // half a beat back
        {40, 14, 0.2, 72, 20, 0, false, 0.0, 14, 72},  // stops at 0
        {80, 14, 2.0, 72, -40, 0, false, 2.5, 14, 72}, // wider beats move less
        {40, 14, 0, 72, 0, 10, false, 0, 14, 72},      // less than a row: nothing
        {40, 14, 0, 72, 0, 30, false, 0, 14, 74},
        {40, 14, 0, 72, 0, -30, false, 0, 14, 70},
        {40, 10, 0, 72, 0, 30, false, 0, 10, 75},      // smaller rows move more
        {40, 14, 0, 126, 0, 60, false, 0, 14, 127},
        {40, 14, 0, 13, 0, -60, false, 0, 14, 12},
        {40, 14, 0, 72, 0, 4, true, 0, 12, 72},        // Alt: row height
        {40, 7, 0, 72, 0, 10, true, 0, 6, 72},
        {40, 39, 0, 72, 0, -10, true, 0, 40, 72},
    };
    for (const Case& c : cases) {
        Roll roll;
        PianoRollEditor& e = roll.editor;
        e.zoomX = c.zoomX;
        e.zoomY = c.zoomY;
        e.scrollX = c.scrollX;
        e.scrollY = c.scrollY;
        e.scrollWheel(c.dx, c.dy, c.option);
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " zoom " << c.zoomX << "/" << c.zoomY);
        EXPECT_DOUBLE_EQ(e.scrollX, c.wantScrollX);
        EXPECT_EQ(e.scrollY, c.wantScrollY);
        EXPECT_DOUBLE_EQ(e.zoomY, c.wantZoomY);
    }
    Roll roll;
    roll.editor.magnify(6);
    EXPECT_DOUBLE_EQ(roll.editor.zoomX, 200);
    roll.editor.magnify(0.01);
    EXPECT_DOUBLE_EQ(roll.editor.zoomX, 10);
}
