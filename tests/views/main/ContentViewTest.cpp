// The root view: the engine following the tab and the panel mode, the first track's
// selection, the window font, the feature dispatcher, the device banner and the version stamp.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "platform/Settings.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/NewDeviceBanner.h"
#include "views/main/PanelTabs.h"
#include "views/main/VersionStamp.h"
#include "views/main/WindowFont.h"

using namespace zv;
using namespace zv::test;

namespace {

class RootView : public MainViewTest {
protected:
    void SetUp() override { MainViewTest::SetUp(); }
};

} // namespace

TEST_F(RootView, TabChangeSetsTheActivePanelAndCoverAtOnceAndActivatesOneTurnLater) {
    makeView();
    state().rightTab.set("controller");
    EXPECT_EQ(engine.activePanel.get(), "controller");
    EXPECT_TRUE(engine.overlayCoversWaveform.get()) << "an overlay tab outside panel mode";
    EXPECT_FALSE(engine.controllerTabActive.get()) << "the instrument waits for the next turn";
    drainEvents();
    EXPECT_TRUE(engine.controllerTabActive.get());

    // The same id again is no change: nothing runs.
    engine.activePanel = "elsewhere";
    state().rightTab.set("controller");
    EXPECT_EQ(engine.activePanel.get(), "elsewhere");

    // Panel mode changes the cover and activates nothing.
    engine.controllerTabActive = false;
    state().panelMode.set(true);
    EXPECT_FALSE(engine.overlayCoversWaveform.get());
    state().panelMode.set(false);
    EXPECT_TRUE(engine.overlayCoversWaveform.get());
    drainEvents();
    EXPECT_FALSE(engine.controllerTabActive.get());

    // A tab outside the overlay list clears the cover in either mode.
    state().rightTab.set("stems");
    EXPECT_FALSE(engine.overlayCoversWaveform.get());
}

TEST_F(RootView, AppearanceSetsTheCoverFromTheCurrentTab) {
    engine.overlayCoversWaveform = true;
    makeView();
    EXPECT_FALSE(engine.overlayCoversWaveform.get()) << "audio-library covers nothing";
    EXPECT_EQ(engine.activePanel.get(), "timeline") << "appearing activates nothing and sets no panel";
}

TEST_F(RootView, TheFirstTrackIsSelectedWhenTracksAppear) {
    makeView();
    EXPECT_FALSE(state().selectedTrackIndex.get().has_value());
    engine.tracks.modify([](auto& t) { t.push_back(TrackState{.id = 1}); });
    drainEvents();
    EXPECT_EQ(state().selectedTrackIndex.get(), std::optional<uint32_t>(0));
    state().selectedTrackIndex.set(0u);
    engine.tracks.modify([](auto& t) { t.push_back(TrackState{.id = 2, .index = 1}); });
    state().selectedTrackIndex.set(1u);
    engine.tracks.modify([](auto& t) { t.push_back(TrackState{.id = 3, .index = 2}); });
    drainEvents();
    EXPECT_EQ(state().selectedTrackIndex.get(), std::optional<uint32_t>(1)) << "a selection is never changed";
    engine.tracks = {};
    drainEvents();
    EXPECT_EQ(state().selectedTrackIndex.get(), std::optional<uint32_t>(1)) << "kept when the tracks go";
}

TEST_F(RootView, WindowFontFromTheSettings) {
    struct Case {
        const char* design;
        const char* family;
    };
    const Case cases[] = {{"serif", "DejaVu Serif"},        {"default", "DejaVu Sans"},
                          {"rounded", "DejaVu Sans"},       {"monospaced", "DejaVu Sans Mono"},
                          {"Serif", "DejaVu Sans Mono"},    {"", "DejaVu Sans Mono"}};
    for (const Case& c : cases) EXPECT_EQ(WindowFont::font(c.design, 10).family(), c.family) << c.design;
    // No stored choice: monospaced at 10.
    makeView();
    EXPECT_EQ(view->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(view->font().pixelSize(), 10);
    // A change stored by the settings reaches the window at once; children inherit it.
    WindowFont::shared().store("serif", 14);
    EXPECT_EQ(view->font().family(), "DejaVu Serif");
    EXPECT_EQ(view->font().pixelSize(), 14);
    EXPECT_EQ(view->contentArea()->font().family(), "DejaVu Serif");
    EXPECT_EQ(Settings().fontDesign(), "serif");
    WindowFont::shared().store("monospaced", 10);
}

// The dispatcher's table: id → effect on the window or the engine.
TEST_F(RootView, FeatureDispatcher) {
    makeView();
    struct Case {
        const char* id;
        const char* tab; // the tab afterwards ("" unchanged)
        ViewField<bool> ContentViewState::*flag = nullptr;
    };
    using S = ContentViewState;
    const Case cases[] = {
        {"rirodurev", "rirodurev"},        {"drum-machine", "drums"},          {"arpeggiator", "master-arp"},
        {"chorus", "chorus"},              {"vocoder", "dsp"},                 {"reverb-plate", "dsp"},
        {"loudness-meter", "loudness"},    {"spectrum-analyzer", "waterfall"}, {"synth-maker", "dezavorora"},
        {"envelope", "instrument"},
        {"forth-live", "forth"},           {"graph-compiler", "forth"},        {"effect-chain", "plugin"},
        {"spectrogram", "spectrogram"},    {"patterns", "patterns"},           {"generated", "sound"},
        {"sends", "mixer"},                {"sidechain", "dsp"},               {"channel-strip-feature", "channel-strip"},
        {"midi-learn", "instrument"},      {"piano-roll", "piano-roll"},       {"track-freeze", "track-freeze"},
        {"param-cube", "instrument"},      {"perf-latency", "perf"},           {"perf-visualizer", "visualizer"},
        {"audio-library", "audio-library"}, {"sound-design", "sound"},         {"arp-editor", "master-arp"},
        {"kelmo", "kelmo"},                {"audio-pipeline", "pipeline"},     {"synth", "synth"},
        {"codec", "codec"},                {"radial-mixer", "radial-mixer"},
        {"settings", "", &S::showSettings}, {"buffer-size", "", &S::showSettings},
        {"bounce", "", &S::showBounceSheet}, {"project-export", "", &S::showBounceSheet},
        {"plugin-browser", "", &S::showPluginBrowser}, {"samples", "", &S::showSampleBrowser},
        {"ideas", "", &S::showIdeasPanel},
        // Recognised, and nothing happens; unknown, other case, empty: nothing either.
        {"bpm-tap", ""}, {"undo-redo", ""}, {"midi-clock", ""}, {"recent-projects", ""},
        {"Playback", ""}, {"", ""}, {"no-such-feature", ""},
    };
    for (const Case& c : cases) {
        state().rightTab.set("stems");
        for (auto f : {&S::showSettings, &S::showBounceSheet, &S::showPluginBrowser, &S::showSampleBrowser,
                       &S::showIdeasPanel}) {
            (state().*f).set(false);
        }
        view->handleFeatureAction(c.id);
        EXPECT_EQ(state().rightTab.get(), *c.tab ? c.tab : "stems") << c.id;
        if (c.flag) {
            EXPECT_TRUE((state().*c.flag).get()) << c.id;
        }
    }

    // Engine operations.
    engine.zoom = 3.0f;
    engine.scrollOffset = 0.4f;
    view->handleFeatureAction("zoom-controls");
    EXPECT_EQ(engine.zoom.get(), 1.0f);
    EXPECT_EQ(engine.scrollOffset.get(), 0.0f);
    view->handleFeatureAction("3d-view");
    EXPECT_EQ(engine.viewMode.get(), WaveformViewMode::threeD);
    view->handleFeatureAction("similarity");
    EXPECT_EQ(engine.viewMode.get(), WaveformViewMode::similarity);
    const bool metronome = engine.metronomeEnabled.get();
    view->handleFeatureAction("metronome-toggle");
    EXPECT_NE(engine.metronomeEnabled.get(), metronome);
    engine.setLoopPoints(0, 48000);
    const bool loop = engine.loopEnabled.get();
    view->handleFeatureAction("loop-points");
    EXPECT_NE(engine.loopEnabled.get(), loop);
    // Toggled twice: as before.
    const bool lanes = state().showAutomation.get();
    view->handleFeatureAction("automation-lanes");
    EXPECT_NE(state().showAutomation.get(), lanes);
    view->handleFeatureAction("automation-lanes");
    EXPECT_EQ(state().showAutomation.get(), lanes);
    int rebuilds = 0;
    view->setRebuildAndRelaunch([&](std::function<void()>) { ++rebuilds; });
    view->handleFeatureAction("rebuild-hmr");
    EXPECT_EQ(rebuilds, 1);
    // The open and save commands show their dialogs.
    view->handleFeatureAction("load-project");
    ASSERT_TRUE(view->fileDialog());
    EXPECT_EQ(view->fileDialog()->acceptMode(), QFileDialog::AcceptOpen);
    view->fileDialog()->reject();
    drainEvents();
    view->handleFeatureAction("save-project");
    ASSERT_TRUE(view->fileDialog());
    EXPECT_EQ(view->fileDialog()->acceptMode(), QFileDialog::AcceptSave);
    view->fileDialog()->reject();
}

TEST_F(RootView, TransportFeaturesReachTheEngine) {
    makeView();
    engine.seek(4800);
    view->handleFeatureAction("transport-seek");
    EXPECT_EQ(engine.positionSamples.get(), 0u);
    const bool punch = engine.punchEnabled();
    view->handleFeatureAction("punch-record");
    EXPECT_NE(engine.punchEnabled(), punch);
    EXPECT_EQ(state().rightTab.get(), "punch-record");
    view->handleFeatureAction("punch-record");
    EXPECT_EQ(engine.punchEnabled(), punch);
    EXPECT_EQ(state().rightTab.get(), "punch-record");
}

TEST_F(RootView, DeviceBannerUseAndDismiss) {
    makeView();
    NewDeviceBanner* banner = view->newDeviceBanner();
    EXPECT_FALSE(banner->isVisible()) << "nothing while no device is offered";
    engine.pendingNewAudioDevice = PendingAudioDevice{"usb-1", "USB Audio CODEC"};
    drainEvents();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "New audio device: USB Audio CODEC");
    ASSERT_TRUE(waitFor([&] { return banner->progress() >= 1; }, 10000));
    EXPECT_EQ(banner->geometry(), QRect(20, 8, view->width() - 40, banner->height())) << "just below the top edge";
    EXPECT_EQ(view->childAt(banner->geometry().center()), banner) << "over everything";
    // The amber face.
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = renderWidget(*banner, dpr);
        EXPECT_TRUE(near(at(img, banner->width() / 2.0, 3), QColor::fromRgbF(0.98f, 0.82f, 0.25f)));
    }

    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(engine.pendingNewAudioDevice.get().has_value());
    EXPECT_EQ(engine.outputDeviceName.get(), "System Default") << "dismissing keeps the output";
    drainEvents();
    EXPECT_TRUE(waitFor([&] { return !banner->isVisible(); }, 10000)) << "slides out";

    engine.pendingNewAudioDevice = PendingAudioDevice{"usb-2", "Interface"};
    drainEvents();
    ASSERT_TRUE(waitFor([&] { return banner->isVisible() && banner->progress() >= 1; }, 10000));
    QTest::mouseClick(banner->useButton(), Qt::LeftButton);
    EXPECT_FALSE(engine.pendingNewAudioDevice.get().has_value());
    EXPECT_EQ(engine.outputDeviceName.get(), "Interface");
    EXPECT_EQ(engine.preferredOutputUID(), std::optional<std::string>("usb-2"));
    ASSERT_FALSE(engine.audioWarnings.get().empty());
    EXPECT_NE(engine.audioWarnings.get().back().find("Interface"), std::string::npos);
}

TEST_F(RootView, LongDeviceNameLeavesRoomBeforeTheButtons) {
    makeView(standInRegistry<>(), QSize(960, 600));
    engine.pendingNewAudioDevice = PendingAudioDevice{"x", std::string(300, 'W')};
    drainEvents();
    NewDeviceBanner* banner = view->newDeviceBanner();
    ASSERT_TRUE(waitFor([&] { return banner->progress() >= 1; }, 10000));
    const QImage img = renderWidget(*banner, 1);
    // The 8 points before "Use" are clear amber: the text is cut before them.
    const int useLeft = banner->useButton()->x();
    for (int x = useLeft - 8; x < useLeft; ++x)
        EXPECT_TRUE(near(at(img, x + 0.5, banner->height() / 2.0), QColor::fromRgbF(0.98f, 0.82f, 0.25f), 4)) << x;
}

TEST_F(RootView, VersionStamp) {
    EXPECT_EQ(VersionStamp::compose("1.4", "52"), "v1.4.52");
    EXPECT_EQ(VersionStamp::compose("1.4", ""), "v1.4.0");
    EXPECT_EQ(VersionStamp::compose("", ""), "v0.0.0");
    EXPECT_TRUE(VersionStamp::text().startsWith("v"));
    makeView();
    VersionStamp* stamp = view->versionStamp();
    EXPECT_TRUE(stamp->testAttribute(Qt::WA_TransparentForMouseEvents)) << "never takes a click";
    EXPECT_EQ(stamp->geometry().bottomRight(), view->rect().bottomRight());
    view->resize(1200, 800);
    EXPECT_EQ(stamp->geometry().bottomRight(), view->rect().bottomRight());
}
