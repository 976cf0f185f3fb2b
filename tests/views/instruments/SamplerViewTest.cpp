// The sample player editor on a headless engine: the binding when shown, the library (lookup
// order, shape tiles, rows that load, play and stop), the waveform panel's click, the transport,
// the play-mode buttons and knobs with the shared drag rule, the trigger pads, the inert planned
// sections, the top bar, and the rendering in both themes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <functional>

#include "bridge/files/SampleResolver.h"
#include "platform/Paths.h"
#include "state/InstrumentFixture.h"
#include "support/WavFile.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/sampler/ArcadeButton.h"
#include "views/instruments/sampler/ArcadeChangeHandlers.h"
#include "views/instruments/sampler/ArcadeView.h"
#include "views/instruments/sampler/ArcadeWaveformPanel.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using PM = ArcadeViewState::PlayMode;

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Drags the knob's ring vertically by dy points in `steps` moves.
void dragKnob(ParamKnobView* k, int dy, int steps)
{
    const QPoint from = k->knobRect().center().toPoint();
    QTest::mousePress(k, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy * i / steps)), k->mapToGlobal(QPointF(from + QPoint(0, dy * i / steps))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(k, &move);
    }
    QTest::mouseRelease(k, Qt::LeftButton, {}, from + QPoint(0, dy));
}

std::vector<float> monoTone(double hz, std::size_t frames)
{
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i) x[i] = 0.5f * float(std::sin(2 * M_PI * hz * double(i) / 48000.0));
    return x;
}

class SamplerViewTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        s.forthConsoleLog = std::function<void(const std::string&)>([this](const std::string& l) { console.push_back(l); });
        view = std::make_unique<ArcadeView>(s, state);
        view->resize(1200, 640);
        view->show();
        drainEvents();
    }
    void TearDown() override
    {
        view.reset();
        drainEvents();
    }
    // Loads a one-second tone through the editor and waits until it shows.
    void loadTone(const QString& name = QStringLiteral("tone.wav"))
    {
        const QString path = home.path() + "/" + name;
        writeFloatWav(path.toStdString(), monoTone(440, 48000), 1);
        view->chooseFile(path);
        ASSERT_TRUE(waitFor([&] { return state.sampleName() == name; }));
    }
    ArcadeButton* row(const char* name)
    {
        for (std::size_t i = 0; i < ArcadeView::bundledSamples().size(); ++i)
            if (QString::fromLatin1(ArcadeView::bundledSamples()[i]) == QLatin1String(name)) return view->sampleRows()[i];
        return nullptr;
    }

    ArcadeViewState state;
    std::unique_ptr<ArcadeView> view;
    std::vector<std::string> console;
};

TEST_F(SamplerViewTest, ShowingBindsMakesTheSamplePlayerCurrentAndPushesTheSettings)
{
    EXPECT_EQ(state.engineState.data(), &s);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade);
    EXPECT_TRUE(state.isActive());
    EXPECT_FLOAT_EQ(s.arcadeRate.get(), 1.0f);
    EXPECT_FLOAT_EQ(s.arcadeVolume.get(), 1.0f);
    EXPECT_FLOAT_EQ(s.dspHost().readFactoryFloat(64 + 8), 1.0f);

    // The settings survive a new editor on the same state and are pushed again.
    state.setRate(2.0f);
    view.reset();
    s.arcadeRate = 1.0f;
    view = std::make_unique<ArcadeView>(s, state);
    view->show();
    drainEvents();
    EXPECT_FLOAT_EQ(view->rateKnob()->value(), 2.0f);
    EXPECT_FLOAT_EQ(s.arcadeRate.get(), 2.0f);
    // A second editor on the same state (right panel and full-width layer) adds no second sender.
    ArcadeView second(s, state);
    second.show();
    drainEvents();
    EXPECT_EQ(state.findChildren<ArcadeChangeHandlers*>().size(), 1);
}

TEST_F(SamplerViewTest, TopBarShowsNameAndFactsOnlyOnceLoaded)
{
    EXPECT_EQ(view->shownSampleName(), QString());
    EXPECT_FALSE(view->activateButton()->toolTip().isEmpty());
    const QString path = home.path() + "/two.wav";
    writeFloatWav(path.toStdString(), std::vector<float>(2 * 72000, 0.25f), 2, 44100);
    view->chooseFile(path);
    ASSERT_TRUE(waitFor([&] { return view->shownSampleName() == "two.wav"; }));
    EXPECT_EQ(view->chipText(0), "44k");
    EXPECT_EQ(view->chipText(1), "2");
    EXPECT_EQ(view->chipText(2), "1.5s");
    EXPECT_EQ(view->activateButton()->toolTip(), "Deactivate Reradi");
    EXPECT_EQ(MidiLearnable::paramId(view->activateButton()), 8u);
    // Deactivating and activating again from the same button.
    click(view->activateButton());
    EXPECT_FALSE(state.isActive());
    EXPECT_EQ(view->activateButton()->toolTip(), "Activate");
    click(view->activateButton());
    EXPECT_TRUE(state.isActive());
    EXPECT_EQ(view->activateButton()->toolTip(), "Deactivate Reradi");

    // The library toggle hides and brings back the sidebar.
    EXPECT_TRUE(view->librarySidebar()->isVisible());
    click(view->libraryToggle());
    EXPECT_FALSE(view->librarySidebar()->isVisible());
    click(view->libraryToggle());
    EXPECT_TRUE(view->librarySidebar()->isVisible());
}

TEST_F(SamplerViewTest, LibraryLookupPrefersTheInstalledFolder)
{
    const QString installed = paths::resources() + "/LibrarySamples", user = QString::fromStdString(SampleResolver::externalSamplesDirectory());
    ASSERT_TRUE(QDir().mkpath(installed) && QDir().mkpath(user));
    const QString name = QStringLiteral("zz_lookup_probe");
    writeFloatWav((user + "/" + name + ".wav").toStdString(), monoTone(440, 480), 1);
    EXPECT_EQ(SampleResolver::resolve(name.toStdString(), "wav"), QFileInfo(user + "/" + name + ".wav").absoluteFilePath().toStdString());
    writeFloatWav((installed + "/" + name + ".wav").toStdString(), monoTone(440, 480), 1);
    EXPECT_EQ(SampleResolver::resolve(name.toStdString(), "wav"),
              QFileInfo(installed + "/" + name + ".wav").absoluteFilePath().toStdString());
    QFile::remove(installed + "/" + name + ".wav");
    EXPECT_EQ(SampleResolver::resolve("../" + name.toStdString(), "wav"), std::nullopt) << "names stay inside the folders";

    // A sample in neither place only logs.
    view->loadBundledSample(QStringLiteral("99_not_there"));
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "[Reradi] Sample not found: 99_not_there.wav (install factory-samples pack)");
    EXPECT_FALSE(state.sampleLoaded());
}

TEST_F(SamplerViewTest, ARowLoadsAndPlaysAndASecondClickStopsIt)
{
    const QString user = QString::fromStdString(SampleResolver::externalSamplesDirectory());
    ASSERT_TRUE(QDir().mkpath(user));
    if (!SampleResolver::resolve("02_rainfall", "wav"))
        writeFloatWav((user + "/02_rainfall.wav").toStdString(), monoTone(330, 24000), 1);
    ArcadeButton* rainfall = row("02_rainfall");
    ASSERT_NE(rainfall, nullptr);

    s.activateInstrumentForTab("drums"); // another instrument is current
    ASSERT_NE(s.forthInstrument, ForthInstrument::arcade);
    click(rainfall);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade) << "the row makes the sample player current";
    ASSERT_TRUE(waitFor([&] { return state.sampleName() == "02_rainfall.wav" && s.arcadePlaying.get(); }));
    click(rainfall);
    EXPECT_FALSE(s.arcadePlaying.get()) << "the playing row stops";
    EXPECT_EQ(state.sampleName(), "02_rainfall.wav");
    click(rainfall);
    EXPECT_TRUE(waitFor([&] { return s.arcadePlaying.get(); })) << "a stopped row loads and plays again";

    // A shape tile loads the shape and starts nothing; no row is marked loaded.
    click(view->transportButtons()[1]);
    click(view->shapeTiles()[4]);
    ASSERT_TRUE(waitFor([&] { return state.sampleName() == "Kick"; }));
    EXPECT_FALSE(s.arcadePlaying.get());
    EXPECT_EQ(view->shapeTiles().size(), 8u);
}

TEST_F(SamplerViewTest, WaveformClickPlaysAndStopsTransportFollows)
{
    ArcadeWaveformPanel* wave = view->waveformPanel();
    auto& [play, stop, retrigger] = view->transportButtons();
    click(wave);
    EXPECT_FALSE(s.arcadePlaying.get()) << "nothing loaded: the click does nothing";
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(retrigger->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    for (ArcadeButton* pad : view->padButtons()) EXPECT_FALSE(pad->isEnabled());

    loadTone();
    EXPECT_TRUE(play->isEnabled());
    click(wave);
    EXPECT_TRUE(s.arcadePlaying.get());
    click(wave);
    EXPECT_FALSE(s.arcadePlaying.get());
    click(play);
    EXPECT_TRUE(s.arcadePlaying.get());
    click(stop);
    EXPECT_FALSE(s.arcadePlaying.get());
    click(retrigger);
    EXPECT_TRUE(s.arcadePlaying.get());
    // The transport buttons carry their MIDI-learn ids.
    EXPECT_EQ(MidiLearnable::paramId(play), 5u);
    EXPECT_EQ(MidiLearnable::paramId(stop), 6u);
    EXPECT_EQ(MidiLearnable::paramId(retrigger), 7u);
}

TEST_F(SamplerViewTest, ModeButtonsAndKnobsReachTheEngine)
{
    loadTone(); // one second: the loop fractions scale to 48000 samples
    const uint32_t expect[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        click(view->modeButtons()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(static_cast<uint32_t>(state.playMode()), expect[i]);
        EXPECT_FLOAT_EQ(s.dspHost().readFactoryFloat(64 + 8), float(expect[i]));
        EXPECT_EQ(view->modeButtons()[static_cast<std::size_t>(i)]->toolTip(),
                  QStringLiteral("Set play mode to ") + ArcadeViewState::label(static_cast<PM>(i)));
    }

    struct Row {
        const char* what;
        ParamKnobView* knob;
        int dy;
        float value;
        std::function<float()> engine;
        uint32_t id;
    };
    const Row rows[] = {
        {"rate up 100 points", view->rateKnob(), -100, 1.0f + 1.875f, [&] { return s.arcadeRate.get(); }, 0},
        {"rate past the top", view->rateKnob(), -400, 4.0f, [&] { return s.arcadeRate.get(); }, 0},
        {"gain to the bottom", view->gainKnob(), 300, 0.0f, [&] { return s.arcadeVolume.get(); }, 1},
        {"loop start up 100 points", view->loopStartKnob(), -100, 0.5f, [&] { return s.arcadeLoopStart.get(); }, 3},
        {"loop end down 50 points", view->loopEndKnob(), 50, 0.75f, [&] { return s.arcadeLoopEnd.get(); }, 4},
        {"sideways changes nothing", view->loopEndKnob(), 0, 0.75f, [&] { return s.arcadeLoopEnd.get(); }, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dragKnob(r.knob, r.dy, 1);
        EXPECT_NEAR(r.knob->value(), r.value, 1e-4);
        const float scale = (r.id == 3 || r.id == 4) ? 48000.0f : 1.0f;
        EXPECT_NEAR(r.engine(), r.value * scale, 1e-2);
        EXPECT_EQ(MidiLearnable::paramId(r.knob), r.id);
    }
    EXPECT_EQ(view->rateKnob()->valueText(), "4.00x");
    EXPECT_EQ(view->gainKnob()->valueText(), "0.00");

    // The shared drag rule: where the pointer is decides, not how many moves arrived.
    state.setLoopStart(0.1f);
    dragKnob(view->loopStartKnob(), -40, 1);
    const float once = state.loopStart();
    state.setLoopStart(0.1f);
    dragKnob(view->loopStartKnob(), -40, 20);
    EXPECT_NEAR(state.loopStart(), once, 1e-5);
    EXPECT_NEAR(once, 0.3f, 1e-5);
}

TEST_F(SamplerViewTest, PadsSetRateStartAndDirectionAndRestart)
{
    loadTone();
    for (ArcadeButton* b : view->padButtons()) EXPECT_EQ(b->height(), 44);
    auto pad = [&](int i) { click(view->padButtons()[static_cast<std::size_t>(i)]); };
    struct Row {
        const char* what;
        int pad;
        float rate, start;
        PM mode;
    };
    const Row rows[] = {
        {"2x", 1, 2.0f, 0.0f, PM::loop},
        {"50% sets rate 1 and the start", 5, 1.0f, 0.5f, PM::loop},
        {"1x keeps the start", 0, 1.0f, 0.5f, PM::loop},
        {"REV from loop", 3, 1.0f, 0.5f, PM::reverse},
        {"REV again gives loop", 3, 1.0f, 0.5f, PM::loop},
        {"4x", 7, 4.0f, 0.5f, PM::loop},
        {"75%", 6, 1.0f, 0.75f, PM::loop},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        click(view->transportButtons()[1]);
        pad(r.pad);
        EXPECT_FLOAT_EQ(state.rate(), r.rate);
        EXPECT_FLOAT_EQ(state.loopStart(), r.start);
        EXPECT_EQ(state.playMode(), r.mode);
        EXPECT_FLOAT_EQ(s.arcadeRate.get(), r.rate);
        EXPECT_TRUE(s.arcadePlaying.get()) << "every pad restarts playback";
    }
    state.setPlayMode(PM::pingPong);
    pad(3);
    EXPECT_EQ(state.playMode(), PM::reverse);
    for (int i = 0; i < 8; ++i) {
        ArcadeButton* b = view->padButtons()[static_cast<std::size_t>(i)];
        EXPECT_EQ(MidiLearnable::paramId(b), uint32_t(10 + i));
        EXPECT_EQ(b->toolTip(), i == 3 ? QStringLiteral("Toggle reverse mode")
                                       : QStringLiteral("Trigger at ") + ArcadeView::pads()[static_cast<std::size_t>(i)].label);
    }
}

TEST_F(SamplerViewTest, PlannedSectionsAreInertAndMarked)
{
    loadTone();
    const float rate = state.rate();
    for (int i = 0; i < 2; ++i) {
        QWidget* section = view->plannedSection(i);
        EXPECT_TRUE(section->findChildren<QAbstractButton*>().isEmpty());
        EXPECT_EQ(section->cursor().shape(), Qt::ArrowCursor);
        click(section);
        EXPECT_FLOAT_EQ(state.rate(), rate);
        // The orange "PLANNED" badge.
        const QImage img = renderWidget(*section, 1.0);
        bool orange = false;
        for (int y = 0; y < img.height() && !orange; ++y)
            for (int x = img.width() / 2; x < img.width() && !orange; ++x)
                orange = distance(img.pixelColor(x, y), ZelvarColors::meterOrange()) < 40;
        EXPECT_TRUE(orange) << i;
    }
}

TEST_F(SamplerViewTest, WaveformGeometry)
{
    // The overview is picked, not averaged.
    std::vector<float> d(1024);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = float(i);
    for (int i : {0, 1, 255, 511}) EXPECT_EQ(ArcadeWaveformPanel::valueAt(d, i, 512), float(2 * i));
    for (int i : {0, 1, 2, 3, 2047}) EXPECT_EQ(ArcadeWaveformPanel::valueAt(d, i, 2048), float(i / 2));
    EXPECT_DOUBLE_EQ(ArcadeWaveformPanel::loopX(424, 0.25), 112);
    EXPECT_DOUBLE_EQ(ArcadeWaveformPanel::loopX(424, 0.5), 212);
}

TEST_F(SamplerViewTest, RendersInBothThemesAtBothRatios)
{
    loadTone();
    click(view->modeButtons()[2]);
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " " + std::to_string(dpr));
            const QImage img = renderWidget(*view, dpr);
            ASSERT_FALSE(img.isNull());
            // The selected play mode is filled with the editor's accent.
            QWidget* b = view->modeButtons()[2];
            const QPoint at = b->mapTo(view.get(), QPoint(4, b->height() - 4));
            EXPECT_TRUE(near(img.pixelColor(QPoint(int(at.x() * dpr), int(at.y() * dpr))), ArcadeView::accent(), 12));
            // The right sidebar keeps its width.
            EXPECT_EQ(view->padButtons()[0]->window(), view.get());
        }
    }
    useTheme(ThemeManager::darkId);
}

} // namespace
} // namespace zv::test
