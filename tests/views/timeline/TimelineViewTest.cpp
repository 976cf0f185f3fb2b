// The arrangement view driven as a user would: track creation and selection, header buttons,
// clip drags and context actions, ruler seek, tempo lane, dropped files, templates, wheel zoom;
// and what it paints at both pixel ratios in both themes.
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "bridge/ZelvarEngine.h"
#include "models/PresetManager.h"
#include "bridge/files/PrintToTrack.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/WavFile.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "state/project/ProjectFile.h"
#include "views/timeline/TimelineView.h"
#include "views/timeline/TrackInstrumentStyle.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

namespace {

class TimelineViewTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        view = std::make_unique<TimelineView>(state);
        view->resize(900, 400);
        view->show();
        drainEvents();
    }
    // Applies the state's change to the view now.
    void settle() { drainEvents(); }
    void click(QPointF p, Qt::KeyboardModifiers m = {}) { QTest::mouseClick(view.get(), Qt::LeftButton, m, p.toPoint()); settle(); }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(view.get(), ((from + to) / 2).toPoint());
        QTest::mouseMove(view.get(), to.toPoint());
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to.toPoint());
        settle();
    }
    const std::vector<ArrangementTrack>& tracks() const { return state.arrangement.get(); }

    EngineState state;
    std::unique_ptr<TimelineView> view;
};

} // namespace

TEST_F(TimelineViewTest, AFreshSessionShowsOneSelectedArmedSynthTrack)
{
    ASSERT_EQ(tracks().size(), 1u);
    EXPECT_EQ(tracks()[0].name, "Silk Veil");
    EXPECT_EQ(tracks()[0].instrument, ForthInstrument::synth);
    EXPECT_EQ(view->selectedRow(), 0);
    EXPECT_EQ(state.undoDepthCount(), 0u) << "the seeded track is no undo step";
    EXPECT_DOUBLE_EQ(view->axis().zoom, 100);
    EXPECT_FALSE(view->showTempoLane());
    const auto& names = project::ProjectFile::projectNames;
    EXPECT_NE(std::find(names.begin(), names.end(), view->projectName().toStdString()), names.end());
}

TEST_F(TimelineViewTest, AddingTracksSelectsThemAndAnnouncesTheirInstrument)
{
    QSignalSpy posted(&Notifications::shared(), &Notifications::zelvarSelectInstrumentTrack);
    click(view->addTrackRect().center());
    ASSERT_EQ(tracks().size(), 2u);
    const auto& names = TimelineView::trackNames();
    EXPECT_NE(std::find_if(names.begin(), names.end(), [&](const char* n) { return tracks()[1].name == n; }),
              names.end());
    EXPECT_FALSE(tracks()[1].instrument);
    EXPECT_EQ(tracks()[1].midiChannel, 1);
    EXPECT_EQ(view->selectedRow(), 1);
    EXPECT_EQ(posted.count(), 0) << "an audio track announces nothing";

    view->addInstrumentTrack(ForthInstrument::drums);
    ASSERT_EQ(tracks().size(), 3u);
    EXPECT_EQ(tracks()[2].name, "Drums");
    EXPECT_EQ(tracks()[2].midiChannel, 9) << "drums always on channel 9";
    ASSERT_GE(posted.count(), 1);
    const QVariantMap payload = posted.last().at(0).toMap();
    EXPECT_EQ(payload.value("trackIndex").toInt(), 2);
    EXPECT_EQ(payload.value("instrumentType").toString(), "drums");

    posted.clear();
    view->addInstrumentTrack(ForthInstrument::voice);
    EXPECT_EQ(view->selectedRow(), 3);
    EXPECT_EQ(posted.count(), 0) << "a kind without a panel type selects the row only";

    // A tap on a header selects it; the engine's selection comes back and selects too.
    click(view->headerRect(0).center() + QPointF(-30, 0));
    EXPECT_EQ(view->selectedRow(), 0);
    state.selectedInstrumentTrack = 2;
    settle();
    EXPECT_EQ(view->selectedRow(), 2);
    state.selectedInstrumentTrack = 9;
    settle();
    EXPECT_EQ(view->selectedRow(), 2) << "an index past the rows changes nothing";
}

TEST_F(TimelineViewTest, AnInstrumentBadgeSaysWhenTheTrackPlaysOnTheCurrentInstrument)
{
    view->addInstrumentTrack(ForthInstrument::voice); // a kind whose code runs only once
    ASSERT_EQ(tracks().size(), 2u);
    state.syncTrackInstruments();
    settle();
    EXPECT_EQ(view->instrumentBadgeTip(1), "Voice — plays on the current instrument");
    EXPECT_TRUE(view->instrumentBadgeRect(1).isValid());
    EXPECT_FALSE(view->instrumentBadgeRect(2).isValid()) << "no such row";
}

TEST_F(TimelineViewTest, HeaderButtonsCallTheirOperations)
{
    view->addAudioTrack();
    settle();
    state.clearUndoHistory();
    struct Case {
        const char* what;
        std::function<QPointF()> where;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"solo", [&] { return view->toggleRect(1, 1).center(); }, [&] { return tracks()[1].soloed; }},
        {"record arm", [&] { return view->toggleRect(1, 2).center(); }, [&] { return tracks()[1].recordArmed; }},
        {"mute", [&] { return view->muteRect(1).center(); }, [&] { return tracks()[1].muted; }},
        {"fader at its left edge", [&] { return QPointF(view->faderRect(1).left() + 0.2, view->faderRect(1).center().y()); },
         [&] { return tracks()[1].volume < 0.01f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.holds());
        click(c.where());
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(state.undoDepthCount(), 1u) << "one undo step";
        state.undoAction();
        settle();
        EXPECT_FALSE(c.holds());
        state.clearUndoHistory();
    }
    // A fader drag is one step and stops at the ends.
    const QRectF f = view->faderRect(1);
    drag(f.center(), QPointF(f.right() + 80, f.center().y()));
    EXPECT_FLOAT_EQ(tracks()[1].volume, 1.0f);
    EXPECT_EQ(state.undoDepthCount(), 1u);

    // MIDI arm: an audio track cannot be armed, so its light stays dark.
    click(view->toggleRect(1, 0).center());
    EXPECT_FALSE(view->isMidiArmed(tracks()[1].id));
}

TEST_F(TimelineViewTest, ClipsMoveByDragAndDuplicateSplitDeleteAsUndoSteps)
{
    view->addAudioTrack();
    state.addArrangementClip(1, "/music/take.wav", 48000, 96000);
    state.clearUndoHistory();
    settle();
    const QRectF r = view->clipRect(1, 0);
    EXPECT_DOUBLE_EQ(r.left(), TimelineView::kLaneLeft + 100);
    EXPECT_DOUBLE_EQ(r.width(), 200);

    // 100 points right at 100 points a second: one second later; 48 points up: the lane above.
    drag(r.center(), r.center() + QPointF(100, -48));
    ASSERT_EQ(tracks()[0].clips.size(), 1u);
    EXPECT_EQ(tracks()[0].clips[0].startSample, 96000u);
    EXPECT_EQ(state.undoDepthCount(), 1u) << "a drag is one step";
    state.undoAction();
    settle();
    EXPECT_EQ(tracks()[1].clips[0].startSample, 48000u);

    // A click selects; shift-click toggles; an empty lane click clears.
    click(view->clipRect(1, 0).center());
    EXPECT_EQ(view->selectedClips().size(), 1u);
    EXPECT_EQ(state.undoDepthCount(), 0u) << "a click moves nothing";
    click(view->clipRect(1, 0).center(), Qt::ShiftModifier);
    EXPECT_TRUE(view->selectedClips().empty());

    view->duplicateClip(1, 0);
    settle();
    ASSERT_EQ(tracks()[1].clips.size(), 2u);
    EXPECT_EQ(tracks()[1].clips[1].startSample, 144000u);
    state.engine.get()->startHeadless();
    state.seek(72000);
    ASSERT_TRUE(waitFor([&] { state.pollEngine(); return state.positionSamples.get() == 72000; }));
    view->splitClipAtPlayhead(1, 0);
    settle();
    ASSERT_EQ(tracks()[1].clips.size(), 3u);
    EXPECT_EQ(tracks()[1].clips[1].startSample, 72000u);
    view->deleteClip(1, 2);
    settle();
    EXPECT_EQ(tracks()[1].clips.size(), 2u);
    EXPECT_EQ(state.undoDepthCount(), 3u);
    state.undoAction();
    state.undoAction();
    state.undoAction();
    settle();
    EXPECT_EQ(tracks()[1].clips.size(), 1u);
}

TEST_F(TimelineViewTest, RulerSeeksAndWheelZoomsAndScrolls)
{
    state.engine.get()->startHeadless();
    click(QPointF(TimelineView::kLaneLeft + 50, 10));
    EXPECT_EQ(state.engine.get()->position(), 24000u);
    view->setAxis({100, 100, 120});
    click(QPointF(TimelineView::kLaneLeft + 50, 10));
    EXPECT_EQ(state.engine.get()->position(), 72000u);

    const QPointF at(500, 200);
    QWheelEvent zoomOut(at, view->mapToGlobal(at), QPoint(0, 30), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &zoomOut);
    EXPECT_DOUBLE_EQ(view->axis().zoom, 90);
    QWheelEvent scroll(at, view->mapToGlobal(at), QPoint(0, 500), QPoint(0, 4000), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &scroll);
    EXPECT_DOUBLE_EQ(view->axis().scrollOffsetX, 0) << "scrolling stops at the origin";
    click(view->zoomInRect().center());
    EXPECT_DOUBLE_EQ(view->axis().zoom, 108);
}

TEST_F(TimelineViewTest, TempoPointsAreAddedDraggedClampedAndDeleted)
{
    click(view->tempoButtonRect().center());
    ASSERT_TRUE(view->showTempoLane());
    const QRectF lane = view->tempoLaneRect();
    // Double click at 2 s (beat 4 at 120) half-way up the lane: 160 BPM.
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(int(lane.left() + 200), int(lane.top() + 20)));
    settle();
    ASSERT_EQ(state.tempoPoints.get().size(), 1u);
    EXPECT_DOUBLE_EQ(state.tempoPoints.get()[0].beat, 4);
    EXPECT_DOUBLE_EQ(state.tempoPoints.get()[0].bpm, 160);

    const QPointF dot = view->tempoPointRect(state.tempoPoints.get()[0]).center();
    drag(dot, QPointF(dot.x() + 50, lane.top() - 100));
    ASSERT_EQ(state.tempoPoints.get().size(), 1u);
    EXPECT_DOUBLE_EQ(state.tempoPoints.get()[0].bpm, 300) << "clamped to the top of the range";
    // The new point set the tempo to 160: 50 points are half a second, 4/3 of a beat.
    EXPECT_NEAR(state.tempoPoints.get()[0].beat, 4 + 0.5 / (60.0 / 160), 1e-9);
    ASSERT_TRUE(view->selectedTempoPoint());
    view->deleteSelectedTempoPoint();
    settle();
    EXPECT_TRUE(state.tempoPoints.get().empty());
}

TEST_F(TimelineViewTest, DroppedFilesBecomeClipsAndAFailedOneSaysWhy)
{
    view->addAudioTrack();
    settle();
    std::vector<float> samples(48000 * 2, 0.5f);
    const QString path = home.path() + "/loop.wav";
    ASSERT_TRUE(PrintToTrack::writeCaptureToWAV(path.toStdString(), samples.data(), int64_t(samples.size()), 48000, 2));
    EXPECT_FALSE(view->dropFiles({home.path() + "/notes.txt"}, 1, 0)) << "not an audio file";
    EXPECT_TRUE(view->dropFiles({path}, 1, 200));
    ASSERT_TRUE(waitFor([&] { return !tracks()[1].clips.empty(); }));
    EXPECT_EQ(tracks()[1].clips[0].startSample, 96000u);
    EXPECT_EQ(tracks()[1].clips[0].lengthSamples(), 48000u);

    EXPECT_TRUE(view->dropFiles({home.path() + "/gone.wav"}, 1, 0));
    ASSERT_TRUE(waitFor([&] { return !view->dropError().isEmpty(); }));
    EXPECT_EQ(view->dropError(), "\"gone.wav\" is missing");
    EXPECT_EQ(tracks()[1].clips.size(), 1u);
}

TEST_F(TimelineViewTest, AClipWhoseFileIsGoneSaysMissingAndTheStatusLineSaysWhich)
{
    view->addAudioTrack();
    std::vector<float> samples(4800 * 2, 0.5f);
    const QString here = home.path() + "/here.wav";
    ASSERT_TRUE(PrintToTrack::writeCaptureToWAV(here.toStdString(), samples.data(), int64_t(samples.size()), 48000, 2));
    state.addArrangementClip(1, here.toStdString(), 0, 4800);
    state.addArrangementClip(1, "/music/take.wav", 48000, 96000);
    settle();
    EXPECT_TRUE(view->fileMissing("/music/take.wav"));
    EXPECT_FALSE(view->fileMissing(here.toStdString()));
    EXPECT_EQ(view->dropError(), "\"take.wav\" is missing");
    // Said once: another clip of the same file adds no line.
    const uint64_t told = state.clipNoticeCount.get();
    state.addArrangementClip(1, "/music/take.wav", 200000, 96000);
    settle();
    EXPECT_EQ(state.clipNoticeCount.get(), told);
    // The tile's head says so.
    const QRectF clip = view->clipRect(1, 1);
    const QImage shot = view->grab().toImage();
    const QImage head = shot.copy(QRectF(clip.right() - 60, clip.top() + 2, 56, 14).toAlignedRect());
    bool warm = false;
    for (int y = 0; y < head.height() && !warm; ++y)
        for (int x = 0; x < head.width() && !warm; ++x) {
            const QColor c = head.pixelColor(x, y);
            warm = c.red() > 150 && c.red() > c.blue() + 60;
        }
    EXPECT_TRUE(warm) << "the warning colour of \"MISSING\" in the head";
}

TEST_F(TimelineViewTest, ATemplateChoiceRebuildsTheTracks)
{
    state.setupTemplate(ProjectTemplate::band);
    settle();
    ASSERT_EQ(tracks().size(), 3u);
    EXPECT_EQ(tracks()[0].name, "Drums");
    EXPECT_EQ(tracks()[0].midiChannel, 9);
    EXPECT_EQ(tracks()[2].midiChannel, 1);
    EXPECT_EQ(view->selectedRow(), 0);
    Notifications::shared().post("zelvarSetupTemplate", QVariantMap{{"template", "no such"}});
    settle();
    EXPECT_EQ(tracks().size(), 3u) << "an unknown template is ignored";
}

TEST_F(TimelineViewTest, PaintsLanesClipsAndRulerInBothThemesAtBothRatios)
{
    view->addAudioTrack();
    state.addArrangementClip(1, "/music/take.wav", 48000, 96000);
    settle();
    const QRectF clip = view->clipRect(1, 0);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage img = test::renderWidget(*view, dpr);
            EXPECT_EQ(img.size(), (QSizeF(view->size()) * dpr).toSize());
            // The clip's border in its palette colour; the empty lane area on the background.
            const QColor border = test::at(img, clip.left() + 40, clip.bottom() - 0.5);
            const QColor palette = TrackInstrumentStyle::clipColor(state.arrangement.get()[1].clips[0].colorIndex());
            EXPECT_LT(std::abs(border.red() - palette.red()) + std::abs(border.green() - palette.green()), 90);
            const QColor empty = test::at(img, 600, 300);
            const QColor bg = ZelvarColors::bgPrimary();
            EXPECT_LT(std::abs(empty.red() - bg.red()) + std::abs(empty.blue() - bg.blue()), 24);
            // The header column differs from the lanes.
            EXPECT_NE(test::at(img, 100, 60), empty);
        }
    }
}

TEST_F(TimelineViewTest, ClipsCoverOnlyTheirOwnPixelsAndKeepTheGridOverThem)
{
    // Resting clips are opaque faces and their lane is drawn only around them: everything outside
    // a clip must look exactly as the lane does without it, at edges that fall between pixels too.
    view->addAudioTrack();
    state.addArrangementClip(1, "/music/far.wav", 48000 * 60, 48000); // keeps the lane from being empty
    const auto place = [&] {
        state.addArrangementClip(1, "/music/a.wav", 12345, 300001);
        state.addArrangementClip(1, "/music/b.wav", 330000, 50000);
        settle();
    };
    place();
    const QRectF a = view->clipRect(1, 1), b = view->clipRect(1, 2);
    const QRectF lane = view->laneRect(1);
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage withClips = test::renderWidget(*view, dpr);
        // Inside a clip the faint grid still shows: on a grid line the clip differs from beside it.
        int lines = 0;
        for (const TimelineAxis::Tick& t : view->axis().ticks(lane.width())) {
            const qreal x = TimelineView::kLaneLeft + std::round(t.x);
            if (x < a.left() + 2 || x > a.right() - 3) continue;
            const qreal y = a.center().y() + 8;
            EXPECT_NE(test::at(withClips, x + 0.25 / dpr, y), test::at(withClips, x + 1.5, y));
            ++lines;
        }
        EXPECT_GT(lines, 0);
        for (int c = 2; c >= 1; --c) state.deleteArrangementClip(1, c);
        settle();
        const QImage without = test::renderWidget(*view, dpr);
        int differing = 0;
        for (qreal y = lane.top(); y < lane.bottom(); y += 1 / dpr)
            for (qreal x = lane.left(); x < lane.right(); x += 1 / dpr) {
                const QPointF pt(x + 0.25 / dpr, y + 0.25 / dpr);
                if (a.adjusted(-1, -1, 1, 1).contains(pt) || b.adjusted(-1, -1, 1, 1).contains(pt)) continue;
                if (test::at(withClips, pt.x(), pt.y()) != test::at(without, pt.x(), pt.y())) ++differing;
            }
        EXPECT_EQ(differing, 0);
        place();
    }
}

TEST_F(TimelineViewTest, TheInstrumentMenuAddsPresetAndInstrumentTracks)
{
    QMenu menu;
    view->fillInstrumentMenu(menu);
    QStringList top;
    for (QAction* a : menu.actions()) top << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(top.join("|"), "Bass|Lead|Keys|Pad|Strings|Pluck|Drums|FX|Synthesis|-|Arpeggiator|Analog Arp|Quick Arp|"
                             "Euclidean Arp|Chord Arp|Drone Arp|Random Arp|Bass Arp|Metronome");
    const auto trigger = [&](const QString& label) {
        for (QAction* a : menu.actions()) {
            if (a->text() == label) return a->trigger();
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    if (b->text() == label) return b->trigger();
        }
        ADD_FAILURE() << "no item " << label.toStdString();
    };
    struct Case {
        QString item;
        ForthInstrument kind;
        std::string name;
        int channel; // -1: by position
    };
    const Case cases[] = {
        {"Sub Bass", ForthInstrument::universal, "Sub Bass", -1},
        {"Sync Lead", ForthInstrument::synth, "Sync Lead", -1},
        {"Physical Model", ForthInstrument::pluck, "Pluck", -1},
        {"Drum Machine", ForthInstrument::drums, "Drums", 9},
        {"Reradi Sampler", ForthInstrument::arcade, "Reradi", -1},
        {QString::fromUtf8("Sculptor \u2014 wave sculpting"), ForthInstrument::synth, "Sculptor", -1},
        {"Arpeggiator", ForthInstrument::arp, "Arp", -1},
        {"Euclidean Arp", ForthInstrument::euclideanArp, "Euclidean Arp", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const std::size_t n = tracks().size();
        trigger(c.item);
        settle();
        ASSERT_EQ(tracks().size(), n + 1);
        EXPECT_EQ(tracks().back().instrument, c.kind);
        EXPECT_EQ(tracks().back().name, c.name);
        EXPECT_EQ(tracks().back().midiChannel, c.channel < 0 ? int(n % 16) : c.channel);
        EXPECT_EQ(view->selectedRow(), int(n));
        if (c.name == "Sync Lead") {
            // The poly synth's factory preset of that name is applied.
            const auto& f = PresetManager::factoryRiroDurevPresets();
            const auto it = std::find_if(f.begin(), f.end(), [](const auto& p) { return p.name == "Sync Lead"; });
            ASSERT_NE(it, f.end());
            EXPECT_EQ(state.riroDurevParams.get(), PresetManager::applyPresetToRiroDurevParams(*it, state.riroDurevParams.get()));
        }
        if (c.name == "Sculptor") {
            EXPECT_EQ(state.forthInstrument, ForthInstrument::sculptor);
        }
    }
}

TEST_F(TimelineViewTest, ClipsDrawTheWaveformOfTheirOwnFilesOnceRead)
{
    // Two clips of two different files (neither is the loaded file): a loud square wave shows
    // loud amber bars reaching near the top of its wave area; silence draws no bars there.
    QTemporaryDir dir;
    std::vector<float> square(48000 * 2);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 2 / 100) % 2 ? 0.9f : -0.9f;
    const std::string loud = test::writeFloatWav(dir.filePath("loud.wav").toStdString(), square);
    const std::string quiet = test::writeFloatWav(dir.filePath("quiet.wav").toStdString(), std::vector<float>(96000, 0.0f));
    view->addAudioTrack();
    state.addArrangementClip(1, loud, 0, 48000);
    state.addArrangementClip(1, quiet, 60000, 48000);
    settle();
    const QRectF a = view->clipRect(1, 0), b = view->clipRect(1, 1);
    // Wave area below the 18-point header; a point a fifth of the way down it.
    const auto probe = [](const QRectF& r) { return QPointF(r.center().x(), r.top() + 18 + (r.height() - 18) * 0.2); };
    // Bars are one per two points with a gap between them: look across a few points.
    const auto amber = [](const QImage& img, QPointF pt) {
        for (qreal dx = -2; dx <= 2; dx += 0.5) {
            const QColor c = test::at(img, pt.x() + dx, pt.y());
            if (c.red() > 150 && c.red() - c.blue() > 60) return true;
        }
        return false;
    };
    ASSERT_TRUE(test::waitFor([&] { return amber(test::renderWidget(*view, 1), probe(a)); }))
        << "the loud clip's bars appear once its file is read";
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage img = test::renderWidget(*view, dpr);
        EXPECT_TRUE(amber(img, probe(a)));
        EXPECT_FALSE(amber(img, probe(b)));
    }
}
