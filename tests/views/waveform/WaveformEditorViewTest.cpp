// The waveform editor driven as a user would: the bend gesture and its undo steps, clicks that
// seek, double clicks that delete, the selection zoom, the read-outs, the minimap, the toolbar's
// controls, the gesture guide, every view mode's picture, the import filter, pitch and rate with
// and without a source, a ten-minute file at both ends of the zoom range, and the rendering at
// both pixel ratios in both themes.
#include <gtest/gtest.h>

#include <QTest>
#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "bridge/AudioGraphState.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/waveform/LoadedTone.h"
#include "views/main/KeyMonitor.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/waveform/BendSlider.h"
#include "views/waveform/EditorButton.h"
#include "views/waveform/FileLoadingView.h"
#include "views/waveform/InstrumentSwitchIcon.h"
#include "views/waveform/GestureGuideOverlay.h"
#include "views/waveform/IdleStateView.h"
#include "views/waveform/MinimapView.h"
#include "views/waveform/ModeCanvases.h"
#include "views/waveform/VuzuVedaerScene.h"
#include "views/waveform/WaveformArea.h"
#include "views/waveform/WaveformEditorView.h"
#include "views/waveform/WaveformToolbar.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

namespace {

class WaveformEditorTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        view = std::make_unique<WaveformEditorView>(
            state, Binding<std::string>([this] { return tab; }, [this](const std::string& t) { tab = t; }),
            Binding<bool>([this] { return panelMode; }, [this](const bool& b) { panelMode = b; }));
        view->setClock([this] { return clock; });
        view->resize(1200, 360);
        view->show();
        drainEvents();
    }
    void TearDown() override
    {
        view.reset();
        if (state.engine.get()) state.engine.get()->stop();
        ThemeTest::TearDown();
    }
    // A loaded source of `seconds` of a 440 Hz stereo tone, as a load leaves it.
    void loadTone(double seconds)
    {
        test::loadTone(state, seconds, [](uint64_t f) { return 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(f) / 48000.0)); });
    }
    WaveformArea& area() { return *view->area(); }
    QPointF inArea(double fx, double fy) { return QPointF(area().width() * fx, area().height() * fy); }
    void press(QPointF p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(&area(), Qt::LeftButton, m, p.toPoint()); }
    void move(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QMouseEvent e(QEvent::MouseMove, p, area().mapToGlobal(p), Qt::NoButton, Qt::LeftButton, m);
        QCoreApplication::sendEvent(&area(), &e);
    }
    void release(QPointF p, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(&area(), Qt::LeftButton, m, p.toPoint()); }
    void click(QPointF p)
    {
        press(p);
        release(p);
        drainEvents();
    }
    // A bend drag from `from` by (dx, dy): the first move detects, the next activates, the last bends.
    void bend(QPointF from, double dx, double dy)
    {
        press(from);
        move(from + QPointF(dx / 10, dy / 10));
        move(from + QPointF(dx / 5, dy / 5));
        move(from + QPointF(dx, dy));
        release(from + QPointF(dx, dy));
        drainEvents();
    }

    EngineState state;
    std::string tab = "mixer";
    bool panelMode = false;
    double clock = 100;
    std::unique_ptr<WaveformEditorView> view;
};

bool differs(const QImage& img, const QColor& bg)
{
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (img.pixelColor(x, y) != bg) return true;
    return false;
}

} // namespace

TEST_F(WaveformEditorTest, WithoutAFileTheIdleScreenShowsAndLoadAudioOpensTheLibrary)
{
    EXPECT_TRUE(view->idleView()->isVisible());
    EXPECT_FALSE(area().isVisible());
    EXPECT_FALSE(view->minimap()->isVisible());
    EXPECT_TRUE(view->idleTimerActive()) << "the idle sine breathes";
    QTest::mouseClick(view->idleView()->loadButton(), Qt::LeftButton);
    EXPECT_EQ(tab, "audio-library");
    state.isLoadingFile = true;
    drainEvents();
    EXPECT_TRUE(view->loadingView()->isVisible());
    EXPECT_FALSE(view->idleTimerActive());
    state.isLoadingFile = false;
    loadTone(2);
    EXPECT_TRUE(area().isVisible());
    EXPECT_TRUE(view->minimap()->isVisible());
    state.viewMode = WaveformViewMode::spectrum;
    drainEvents();
    EXPECT_FALSE(view->minimap()->isVisible()) << "the minimap shows with the waveform and spectrogram only";
}

TEST_F(WaveformEditorTest, DragAngleSetsTheBendWeightsOfTheNewPoint)
{
    loadTone(2);
    struct Case {
        const char* name;
        double dx, dy; // in half-heights of the area
        float amp, warp, drive, spectral;
    } cases[] = {
        {"up", 0, -1, 4, 1, 1, 1},           {"right", 1, 0, 1, 4, 1, 1},
        {"down", 0, 1, 1, 1, 5, 1},          {"left", -1, 0, 1, 1, 1, 0},
        {"up-right", 0.7071, -0.7071, 2.5f, 2.5f, 1, 1}, {"down-left", -0.7071, 0.7071, 1, 1, 3, 0},
        {"half up", 0, -0.5, 2.5f, 1, 1, 1},
    };
    for (const auto& c : cases) {
        state.vuzuVedaPoints = {};
        drainEvents();
        const double half = area().height() / 2.0;
        bend(inArea(0.5, 0.5), c.dx * half, c.dy * half);
        ASSERT_EQ(state.vuzuVedaPoints.get().size(), 1u) << c.name;
        const VuzuVedaPoint& p = state.vuzuVedaPoints.get()[0];
        EXPECT_NEAR(p.normalizedTime, 0.5, 0.002) << c.name;
        EXPECT_NEAR(p.amplitudeScale, c.amp, 0.02) << c.name;
        EXPECT_NEAR(p.timeWarpRate, c.warp, 0.02) << c.name;
        EXPECT_NEAR(p.driveAmount, c.drive, 0.02) << c.name;
        EXPECT_NEAR(p.spectralAlpha, c.spectral, 0.02) << c.name;
        EXPECT_FALSE(view->editorState().isBending) << c.name;
    }
}

TEST_F(WaveformEditorTest, EveryBendAndDeletionIsOneUndoStep)
{
    loadTone(2);
    const double half = area().height() / 2.0;
    bend(inArea(0.25, 0.5), 0, -half);
    EXPECT_EQ(state.bendUndoStack.size(), 1u) << "one bend, many moves, one step";
    bend(inArea(0.25, 0.5), 0, half / 2);
    ASSERT_EQ(state.vuzuVedaPoints.get().size(), 1u) << "a press on a point bends it again";
    EXPECT_NEAR(state.vuzuVedaPoints.get()[0].driveAmount, 3, 0.02);
    EXPECT_NEAR(state.vuzuVedaPoints.get()[0].amplitudeScale, 4, 0.02) << "from the values at its start";
    EXPECT_EQ(state.bendUndoStack.size(), 2u);

    // A double click on the point deletes it: the clock stands still between the two clicks.
    const QPointF at = inArea(0.25, 0.5) + QPointF(3, 0);
    click(at);
    clock += 0.2;
    click(at);
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty());
    EXPECT_EQ(state.bendUndoStack.size(), 3u);
    ASSERT_TRUE(state.undoBend());
    EXPECT_EQ(state.vuzuVedaPoints.get().size(), 1u) << "undo brings the point back";
    ASSERT_TRUE(state.undoBend());
    ASSERT_TRUE(state.undoBend());
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty()) << "and removes the point its first bend made";

    // With no points and nothing to undo the bend buttons hide; the toolbar's buttons act on
    // the same history.
    drainEvents();
    EXPECT_FALSE(view->toolbar()->redoButton()->isVisible());
    ASSERT_TRUE(state.redoBend());
    drainEvents();
    ASSERT_TRUE(view->toolbar()->undoButton()->isVisible());
    QTest::mouseClick(view->toolbar()->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty());
    QTest::mouseClick(view->toolbar()->redoButton(), Qt::LeftButton);
    EXPECT_EQ(state.vuzuVedaPoints.get().size(), 1u);
    QTest::mouseClick(view->toolbar()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty());
    drainEvents();
    EXPECT_TRUE(view->toolbar()->undoButton()->isVisible()) << "shown while the undo stack is not empty";
}

TEST_F(WaveformEditorTest, AClickSeeksAndASlowOrSecondClickAwayFromPointsSeeksAgain)
{
    ASSERT_TRUE(state.engine->startHeadless());
    loadTone(2);
    click(inArea(0.25, 0.5));
    // The headless engine may have rendered a block since the seek.
    EXPECT_NEAR(double(state.engine->position()), 24000, 1024);
    // Held 0.3 s or longer: not a click.
    press(inArea(0.75, 0.5));
    clock += 0.31;
    release(inArea(0.75, 0.5));
    EXPECT_NEAR(double(state.engine->position()), 24000, 1024);
    clock += 1;
    click(inArea(0.5, 0.5));
    clock += 0.1;
    click(inArea(0.5, 0.5));
    EXPECT_NEAR(double(state.engine->position()), 48000, 1024) << "no point near: the second click seeks again";
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty());
}

TEST_F(WaveformEditorTest, AnAltDragSelectsAndReleasingZoomsToTheSelection)
{
    loadTone(2);
    const QPointF a = inArea(0.25, 0.5), b = inArea(0.5, 0.5);
    press(a, Qt::AltModifier);
    move(a + QPointF(3, 0), Qt::AltModifier);
    EXPECT_FALSE(view->editorState().selectionStart) << "3 points is not yet a selection";
    move(b, Qt::AltModifier);
    ASSERT_TRUE(view->editorState().selectionStart);
    EXPECT_NEAR(*view->editorState().selectionStart, 0.25, 0.002);
    EXPECT_NEAR(*view->editorState().selectionEnd, 0.5, 0.002);
    release(b, Qt::AltModifier);
    drainEvents();
    EXPECT_NEAR(state.zoom, 4, 0.05);
    EXPECT_NEAR(state.scrollOffset, 1, 0.02);
    EXPECT_FALSE(view->editorState().selectionStart);
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty()) << "a selection bends nothing";
}

TEST_F(WaveformEditorTest, ReadoutsFollowThePointer)
{
    auto hover = [&](QPointF p) {
        QMouseEvent e(QEvent::MouseMove, p, area().mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area(), &e);
    };
    loadTone(2);
    const double h = area().height();
    hover(QPointF(area().width() * 0.5, 20 + (h - 20) / 2));
    EXPECT_EQ(view->editorState().cursorTimeString, "0:01.000");
    EXPECT_EQ(view->editorState().cursorAmplitudeString, "-inf dB") << "the centre line";
    hover(QPointF(10, h));
    EXPECT_EQ(view->editorState().cursorAmplitudeString, "0.0 dB") << "the bottom edge";
    hover(QPointF(10, 10));
    EXPECT_GT(view->editorState().cursorAmplitudeString.split(' ').front().toDouble(), 0.0) << "inside the ruler: above full scale";

    VuzuVedaPoint p;
    p.normalizedTime = 0.5f;
    p.driveAmount = 3;
    state.vuzuVedaPoints = {p};
    hover(QPointF(area().width() * 0.5 + 10, h / 2));
    ASSERT_TRUE(view->editorState().hoveredBendInfo);
    EXPECT_EQ(view->editorState().hoveredBendInfo->value, "Drive: 3.0x");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&area(), &leave);
    EXPECT_FALSE(view->editorState().cursorPosition);
    EXPECT_FALSE(view->editorState().hoveredBendInfo);

    state.loadedDuration = 0.0;
    state.loadedFileName = std::nullopt;
    drainEvents();
    view->gesture().updateCursorReadout(QPointF(10, 10));
    EXPECT_EQ(view->editorState().cursorTimeString, "--:--") << "no file";
}

TEST_F(WaveformEditorTest, MinimapClicksAndDragsScrollTheView)
{
    loadTone(2);
    state.setZoom(4);
    drainEvents();
    auto& map = *view->minimap();
    const double w = map.width();
    ASSERT_NEAR(w, area().width(), 1);
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(int(w / 2), 10));
    EXPECT_NEAR(state.scrollOffset, 4 * (int(w / 2) / w) - 0.5, 1e-3);
    QMouseEvent drag(QEvent::MouseMove, QPointF(w / 4, 10), map.mapToGlobal(QPointF(w / 4, 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&map, &drag);
    EXPECT_NEAR(state.scrollOffset, 0.5, 1e-3);
    QMouseEvent far(QEvent::MouseMove, QPointF(w, 10), map.mapToGlobal(QPointF(w, 10)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&map, &far);
    EXPECT_FLOAT_EQ(state.scrollOffset, 3) << "never past the end";
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(int(w), 10));
}

TEST_F(WaveformEditorTest, ToolbarControlsTable)
{
    loadTone(2);
    auto& tb = *view->toolbar();
    struct Case {
        const char* name;
        std::function<QWidget*()> control;
        std::function<void()> before;
        std::function<bool()> effect;
    } cases[] = {
        {"spectrogram mode", [&] { return tb.modeButton(2); }, [] {}, [&] { return state.viewMode.get() == WaveformViewMode::spectrogram; }},
        {"wave mode", [&] { return tb.modeButton(0); }, [] {}, [&] { return state.viewMode.get() == WaveformViewMode::waveform; }},
        {"zoom out stops at 0.1", [&] { return tb.zoomOutButton(); }, [&] { state.setZoom(0.12f); }, [&] { return state.zoom.get() == 0.1f; }},
        {"zoom in stops at 10000", [&] { return tb.zoomInButton(); }, [&] { state.setZoom(8000); }, [&] { return state.zoom.get() == 10000; }},
        {"fit", [&] { return tb.fitButton(); }, [&] { state.setZoom(4); state.setScrollOffset(2); },
         [&] { return state.zoom.get() == 1 && state.scrollOffset.get() == 0; }},
        {"gain reset", [&] { return tb.gainButton(); }, [&] { state.verticalGain = 4.0f; }, [&] { return state.verticalGain.get() == 1; }},
        {"guide", [&] { return tb.guideButton(); }, [] {}, [&] { return view->editorState().showGestureGuide && view->gestureGuideTimerActive(); }},
        {"guide again", [&] { return tb.guideButton(); }, [] {}, [&] { return !view->editorState().showGestureGuide && !view->gestureGuideTimerActive(); }},
        {"switcher icon", [&]() -> QWidget* { return tb.switcher()[2]; }, [&] { panelMode = false; }, [&] { return tab == "choir" && panelMode; }},
    };
    for (const auto& c : cases) {
        c.before();
        drainEvents();
        QTest::mouseClick(c.control(), Qt::LeftButton, {}, c.control()->rect().center());
        drainEvents();
        EXPECT_TRUE(c.effect()) << c.name;
    }
    EXPECT_EQ(tb.zoomText(), "1.0x 80 smp/px") << "2 s over " << area().width() << " points";
}

TEST_F(WaveformEditorTest, PitchAndRateReachTheSourceAndNothingWithoutOne)
{
    auto& tb = *view->toolbar();
    // No source: the controls keep their values and the engine has nothing to change.
    QTest::mouseClick(tb.pitchSlider(), Qt::LeftButton, {}, QPoint(tb.pitchSlider()->width() - 1, 8));
    EXPECT_DOUBLE_EQ(view->editorState().clipPitch, 24);
    EXPECT_FALSE(state.activeSourceNodeId());
    drainEvents();
    EXPECT_TRUE(tb.resetButton()->isVisible());

    loadTone(1);
    view->setClipPitch(12);
    view->setClipStretch(2);
    EXPECT_FLOAT_EQ(state.engine->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->playbackRate, 1.0f) << "+12 st at rate 2: normal speed";
    QTest::mouseClick(tb.resetButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(view->editorState().clipPitch, 0);
    EXPECT_DOUBLE_EQ(view->editorState().clipStretch, 1);
    EXPECT_FLOAT_EQ(state.engine->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->playbackRate, 1.0f);
    drainEvents();
    EXPECT_FALSE(tb.resetButton()->isVisible());
    QTest::mouseDClick(tb.rateSlider(), Qt::LeftButton, {}, QPoint(50, 8));
    EXPECT_DOUBLE_EQ(view->editorState().clipStretch, 1) << "a double click resets the rate";
}

TEST_F(WaveformEditorTest, TheGestureGuideClosesOnItsBackdropNotOnItsCard)
{
    loadTone(1);
    view->toggleGestureGuide();
    drainEvents();
    auto* guide = area().guide();
    ASSERT_TRUE(guide->isVisible());
    QTest::mouseClick(guide, Qt::LeftButton, {}, guide->cardRect().center().toPoint());
    EXPECT_TRUE(view->editorState().showGestureGuide);
    QTest::mouseClick(guide, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(view->editorState().showGestureGuide);
    EXPECT_FALSE(view->gestureGuideTimerActive());
    view->toggleGestureGuide();
    view->hide();
    EXPECT_FALSE(view->editorState().showGestureGuide) << "leaving the screen closes it";
}

TEST_F(WaveformEditorTest, ImportOffersExactlyTheSevenAudioTypes)
{
    EXPECT_EQ(WaveformEditorView::audioExtensions(), QStringList({"wav", "mp3", "aiff", "flac", "ogg", "aac", "m4a"}));
    EXPECT_EQ(WaveformEditorView::importFilter(), "Audio files (*.wav *.mp3 *.aiff *.flac *.ogg *.aac *.m4a)");
}

TEST(ModeCanvasesTest, EachPictureDrawsWithEmptyAndWithRealData)
{
    test::TempHome home;
    std::vector<float> data(2048);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 0.6f * float(std::sin(double(i) * 0.05));
    std::vector<float> levels(ModeCanvases::kSpectrumBars, 0.4f), cells(ModeCanvases::kSpectrogramColumns * ModeCanvases::kSpectrogramRows, 0.7f);
    using Paint = std::function<void(QPainter&, const QRectF&, bool)>;
    const std::pair<const char*, Paint> pictures[] = {
        {"spectrum", [&](QPainter& p, const QRectF& r, bool real) { ModeCanvases::spectrum(p, r, real ? levels : std::vector<float>{}); }},
        {"spectrogram", [&](QPainter& p, const QRectF& r, bool real) { ModeCanvases::spectrogram(p, r, real ? cells : std::vector<float>{}); }},
        {"similarity", [&](QPainter& p, const QRectF& r, bool real) { ModeCanvases::similarity(p, r, real ? data : std::vector<float>{}); }},
        {"terrain", [&](QPainter& p, const QRectF& r, bool real) { ModeCanvases::terrain(p, r, real ? data : std::vector<float>{}); }},
        {"volume", [&](QPainter& p, const QRectF& r, bool real) { ModeCanvases::volume(p, r, real ? data : std::vector<float>{}); }},
        {"idle scope", [&](QPainter& p, const QRectF& r, bool real) {
             ModeCanvases::idleScope(p, r, {real ? std::span<const float>(data) : std::span<const float>(), real, 0.5f, 0.5f, 1.0});
         }},
    };
    for (const auto& [name, paint] : pictures) {
        const QImage empty = test::paintImage({320, 200}, 1, [&](QPainter& p) { paint(p, QRectF(0, 0, 320, 200), false); });
        const QImage real = test::paintImage({320, 200}, 2, [&](QPainter& p) { paint(p, QRectF(0, 0, 320, 200), true); });
        EXPECT_TRUE(differs(empty, Qt::transparent)) << name << " with empty data";
        EXPECT_TRUE(differs(real, Qt::transparent)) << name << " with real data";
        EXPECT_NE(empty.scaled(real.size()), real) << name;
    }
    // The volume grid's silence colour and a saturated cell.
    const std::vector<float> full(64 * 24, 1.0f);
    const QImage loud = test::paintImage({640, 240}, 1, [&](QPainter& p) { ModeCanvases::volume(p, QRectF(0, 0, 640, 240), full); });
    const QColor c = loud.pixelColor(105, 225); // inside a cell, clear of the seams and the caption
    EXPECT_NEAR(c.greenF() / c.redF(), 0.4264 / 0.834, 0.03) << "a warm orange at full level";
    EXPECT_NEAR(c.blueF() / c.redF(), 0.2355 / 0.834, 0.03);
}

TEST_F(WaveformEditorTest, EveryModeDrawsTheLoadedFileAndFollowsTheTheme)
{
    loadTone(2);
    for (WaveformViewMode mode : waveformviewmode::allCases()) {
        state.viewMode = mode;
        drainEvents();
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = test::renderWidget(area(), dpr);
            EXPECT_TRUE(differs(img, ZelvarColors::bgInset())) << waveformviewmode::rawValue(mode) << " at " << dpr;
        }
    }
    state.viewMode = WaveformViewMode::waveform;
    drainEvents();
    ASSERT_NE(area().ribbon(), nullptr);
    ASSERT_TRUE(waitFor([&] { return area().ribbon()->surface().positions.size() == 2 * area().ribbon()->view().peaks.size(); }));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        drainEvents();
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = test::renderWidget(*view, dpr);
            // The area's middle carries the ribbon, the toolbar its gradient.
            const QPointF mid = area().mapTo(view.get(), QPointF(area().width() * 0.3, area().height() / 2.0));
            EXPECT_GT(test::distance(test::at(img, mid.x(), mid.y()), VuzuVedaerScene::background()), 30)
                << theme.toStdString() << " " << dpr;
            const QColor bar = test::at(img, 2, 1);
            EXPECT_LT(std::abs(bar.red() - ZelvarColors::bgElevated().red()) + std::abs(bar.green() - ZelvarColors::bgElevated().green()) +
                          std::abs(bar.blue() - ZelvarColors::bgElevated().blue()),
                      40)
                << "the toolbar starts in bgElevated";
            EXPECT_EQ(view->toolbar()->height(), WaveformToolbar::kHeight);
            EXPECT_EQ(view->minimap()->height(), MinimapView::kHeight);
        }
    }
}

TEST_F(WaveformEditorTest, ATenMinuteStereoFileLoadsAndDrawsAtTheWidestAndNarrowestZoom)
{
    const QString path = home.path() + "/ten minutes.wav";
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> second(48000 * 2);
        for (int i = 0; i < 48000; ++i) second[2 * i] = second[2 * i + 1] = short(12000 * std::sin(2 * std::numbers::pi * 220 * i / 48000.0));
        for (int s = 0; s < 600; ++s) ASSERT_EQ(sf_write_short(f, second.data(), sf_count_t(second.size())), sf_count_t(second.size()));
        sf_close(f);
    }
    bool done = false, ok = false;
    state.loadAudioFile(path.toStdString(), [&](bool r) {
        ok = r;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }, 300000));
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(state.loadedDuration.get(), 600);
    TrackState source; // the source node a load leaves on track 0
    source.id = 0;
    source.nodeType = 0;
    state.tracks = std::vector<TrackState>{source};
    drainEvents();
    ASSERT_TRUE(area().isVisible());
    // Widest: the whole file in a tenth of the width; narrowest: a few samples.
    for (float zoom : {0.1f, 10000.0f}) {
        state.setZoom(zoom);
        state.setScrollOffset(zoom / 2);
        drainEvents();
        ASSERT_NE(area().ribbon(), nullptr);
        EXPECT_GE(area().ribbon()->view().peaks.size(), 2u) << zoom;
        // A change soon after another is rebuilt a moment later.
        EXPECT_TRUE(waitFor([&] { return area().ribbon()->surface().positions.size() == 2 * area().ribbon()->view().peaks.size(); }))
            << zoom;
        const QImage img = test::renderWidget(area(), 1);
        const double x = zoom < 1 ? area().width() * 0.05 : area().width() * 0.5;
        bool drawn = false;
        for (int y = 21; y < area().height() && !drawn; ++y)
            drawn = test::distance(img.pixelColor(int(x), y), VuzuVedaerScene::background()) > 30;
        EXPECT_TRUE(drawn) << "zoom " << zoom;
    }
}

TEST_F(WaveformEditorTest, TheWindowsKeyMonitorGivesTheEditorItsKeysOnceWhileItIsOnScreen)
{
    QWidget window;
    KeyMonitor monitor(&window);
    int windowKeys = 0;
    monitor.setKeyDownHandler([&](const KeyInput&) { return ++windowKeys, true; });
    view->setParent(&window);
    window.resize(1200, 360);
    window.show();
    drainEvents();
    QTest::keyPress(window.windowHandle(), Qt::Key_Equal);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Equal);
    EXPECT_FLOAT_EQ(state.zoom, 1.25f) << "zoomed once";
    EXPECT_EQ(windowKeys, 0) << "the window did not see the key";
    QTest::keyPress(window.windowHandle(), Qt::Key_Right);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Right);
    EXPECT_EQ(windowKeys, 1) << "nothing to scroll without a file: the arrow is the window's";
    view->hide();
    QTest::keyPress(window.windowHandle(), Qt::Key_Equal);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Equal);
    EXPECT_FLOAT_EQ(state.zoom, 1.25f) << "off screen the editor takes no keys";
    EXPECT_EQ(windowKeys, 2);
    view->setParent(nullptr);
}
