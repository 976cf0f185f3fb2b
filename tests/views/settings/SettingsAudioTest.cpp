// The Audio I/O tab: device lists from a stand-in device provider with their checks, the
// engine section's readouts, Apply and what it reports, and the window's shell.
#include <cmath>
#include <limits>

#include "SettingsFixture.h"
#include "platform/Settings.h"

using namespace zv;
using namespace zv::test;

namespace {

AudioDeviceSnapshot device(const char* uid, const char* name, int out, int in, double rate = 48000) {
    AudioDeviceSnapshot d;
    d.uid = uid;
    d.name = name;
    d.outputChannels = out;
    d.inputChannels = in;
    d.sampleRate = rate;
    return d;
}

long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

} // namespace

// Implausible channel counts and rates become 2 channels and 48 kHz, each with exactly one
// warning however often the figure is read again; plausible edges pass without one.
TEST_F(SettingsTest, DeviceFiguresAreCheckedOncePerChange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    InstalledDevices fake({device("fake:Zero", "Zero", 0, 0), device("fake:Wide", "Wide", 65, 0),
                           device("fake:One", "One", 1, 0), device("fake:Full", "Full", 64, 0),
                           device("fake:NaN", "NaN Rate", 2, 0, nan), device("fake:Low", "Low", 2, 0, 7999),
                           device("fake:High", "High", 2, 0, 384001), device("fake:Edge8k", "Edge8k", 2, 0, 8000),
                           device("fake:Edge384k", "Edge384k", 2, 0, 384000)});
    SettingsPanelView& p = open();
    p.refreshAudioDevices();  // a second refresh (the window refreshed once on appearing)

    struct Case {
        const char* name;
        int64_t channels;
        double rate;
        const char* warning;  // none when empty
    };
    const Case cases[] = {
        {"Zero", 2, 48000, "[audio] HAL returned implausible channel count 0 for 'Zero' — clamping to 2"},
        {"Wide", 2, 48000, "[audio] HAL returned implausible channel count 65 for 'Wide' — clamping to 2"},
        {"One", 1, 48000, ""},
        {"Full", 64, 48000, ""},
        {"NaN Rate", 2, 48000, "[audio] HAL returned implausible sample rate nan for 'NaN Rate' — using 48000"},
        {"Low", 2, 48000, "[audio] HAL returned implausible sample rate 7999.0 for 'Low' — using 48000"},
        {"High", 2, 48000, "[audio] HAL returned implausible sample rate 384001.0 for 'High' — using 48000"},
        {"Edge8k", 2, 8000, ""},
        {"Edge384k", 2, 384000, ""},
    };
    ASSERT_EQ(p.outputDevices().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const AudioDeviceEntry& e = p.outputDevices()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(e.name, c.name);
        EXPECT_TRUE(e.isOutput);
        EXPECT_FALSE(e.isInput);
        EXPECT_EQ(e.channelCount, c.channels);
        // Read like a redrawn card: three times.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p.catalog().sampleRate(e.id, false), c.rate);
        if (*c.warning) {
            EXPECT_EQ(countOf(s.audioWarnings.get(), c.warning), 1);
        }
    }
    EXPECT_EQ(s.audioWarnings.get().size(), 5u) << "one warning per implausible figure";

    // A changed figure warns again, once.
    fake.devices->set({device("fake:Wide", "Wide", 70, 0)});
    p.refreshAudioDevices();
    p.refreshAudioDevices();
    EXPECT_EQ(countOf(s.audioWarnings.get(), "[audio] HAL returned implausible channel count 70 for 'Wide' — clamping to 2"), 1);
}

// Directions, defaults and the selections a refresh makes.
TEST_F(SettingsTest, DevicesAreListedPerDirectionWithTheDefaultsSelected) {
    InstalledDevices fake({device("fake:Out", "Speakers", 2, 0), device("fake:Both", "Interface", 8, 4, 44100),
                           device("fake:Mic", "Mic", 0, 1)});
    SettingsPanelView& p = open();
    ASSERT_EQ(p.outputDevices().size(), 2u);
    ASSERT_EQ(p.inputDevices().size(), 2u);
    EXPECT_EQ(p.outputDevices()[0].name, "Speakers");
    EXPECT_TRUE(p.outputDevices()[0].isDefault);
    EXPECT_FALSE(p.outputDevices()[1].isDefault);
    EXPECT_EQ(p.inputDevices()[0].name, "Interface");
    EXPECT_EQ(p.inputDevices()[0].channelCount, 4);
    EXPECT_TRUE(p.inputDevices()[0].isDefault);
    EXPECT_NE(p.outputDevices()[1], p.inputDevices()[0]) << "one device, two directions";
    EXPECT_EQ(p.selectedOutputID, p.outputDevices()[0].id);
    EXPECT_EQ(p.selectedInputID, p.inputDevices()[0].id);
    EXPECT_TRUE(s.audioDeviceMonitor->isWatching(p.selectedOutputID));

    // The menu rows: the default marked, the input menu led by "None".
    auto* out = find<MenuPicker>("outputMenu");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->items(), (QStringList{"Speakers *", "Interface"}));
    EXPECT_EQ(find<MenuPicker>("inputMenu")->items(), (QStringList{"None", "Interface *", "Mic"}));

    // Choosing the interface shows its figures; a chosen device survives an unplug.
    choose("outputMenu", "Interface");
    EXPECT_EQ(p.selectedOutputID, p.outputDevices()[1].id);
    QStringList captions;
    for (auto* l : find<QWidget>("outputCard")->findChildren<SettingsText*>()) captions << l->text();
    EXPECT_TRUE(captions.contains("8ch"));
    EXPECT_TRUE(captions.contains("44.1kHz"));
    const uint32_t chosen = p.selectedOutputID;
    fake.devices->set({device("fake:Out", "Speakers", 2, 0)});
    p.refreshAudioDevices();
    EXPECT_EQ(p.selectedOutputID, chosen);

    // No devices at all: both cards say so.
    fake.devices->set({});
    p.refreshAudioDevices();
    settle();
    EXPECT_FALSE(find("outputMenu"));
    EXPECT_FALSE(find("inputMenu"));
}

// The readouts follow the menus at once; nothing reaches the engine before Apply.
TEST_F(SettingsTest, LatencyReadoutsFollowTheMenus) {
    InstalledDevices fake({device("fake:Both", "Interface", 2, 2)});
    SettingsPanelView& p = open();
    EXPECT_EQ(lcd("latency"), "5.3 ms");
    EXPECT_EQ(lcd("roundTrip"), "10.7 ms");
    struct Case {
        const char* rate;
        const char* buffer;
        const char* latency;
        const char* roundTrip;
    };
    const Case cases[] = {{"48.0 kHz", "256 smp", "5.3 ms", "10.7 ms"},
                          {"192.0 kHz", "32 smp", "0.2 ms", "0.3 ms"},
                          {"44.1 kHz", "2048 smp", "46.4 ms", "92.9 ms"},
                          {"96.0 kHz", "64 smp", "0.7 ms", "1.3 ms"}};
    const auto engineBefore = s.engine.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        choose("sampleRateMenu", c.rate);
        choose("bufferMenu", c.buffer);
        EXPECT_EQ(lcd("latency"), c.latency);
        EXPECT_EQ(lcd("roundTrip"), c.roundTrip);
    }
    EXPECT_EQ(s.engine.get(), engineBefore) << "the engine waits for Apply";
    EXPECT_EQ(s.currentSampleRate.get(), 48000u);
    EXPECT_EQ(find<MenuPicker>("engineMenu")->items(), QStringList{"DYLIB"});

    // Without an input the round trip is not shown.
    choose("inputMenu", "None");
    EXPECT_EQ(p.selectedInputID, 0u);
    EXPECT_FALSE(find("roundTrip"));
    EXPECT_TRUE(find("latency"));
}

// Apply stores the chosen devices, rebuilds the engine and reports what happened: with no
// audio host the output cannot open, and the row says so instead of claiming success.
TEST_F(SettingsTest, ApplyStoresThePreferencesAndReportsARefusedOutput) {
    InstalledDevices fake({device("fake:Out", "Speakers", 2, 0), device("fake:Mic", "Mic", 0, 1)});
    SettingsPanelView& p = open();
    choose("sampleRateMenu", "96.0 kHz");
    choose("bufferMenu", "64 smp");
    const auto before = s.engine.get();
    click("applyButton");

    EXPECT_EQ(s.preferredOutputUID(), std::optional<std::string>("fake:Out"));
    EXPECT_EQ(s.preferredInputUID(), std::optional<std::string>("fake:Mic"));
    Settings stored;
    EXPECT_EQ(stored.value(keys::preferredOutputUID).toString(), "fake:Out");
    EXPECT_EQ(stored.value(keys::preferredInputUID).toString(), "fake:Mic");
    EXPECT_NE(s.engine.get(), before) << "the engine was rebuilt";
    EXPECT_EQ(s.currentBufferSize.get(), 64u);
    EXPECT_EQ(p.applyStatus().kind, SettingsPanelView::ApplyStatus::Kind::error);
    EXPECT_EQ(label("applyStatus"), "\"Speakers\" could not be opened: running without sound");
    auto* button = find<RaisedButton>("applyButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "APPLY");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isActive());

    // The error clears itself after a while.
    EXPECT_TRUE(waitFor([&] { return p.applyStatus().kind == SettingsPanelView::ApplyStatus::Kind::idle; }, 15000));

    // "None" removes the input preference.
    choose("inputMenu", "None");
    click("applyButton");
    EXPECT_EQ(s.preferredInputUID(), std::nullopt);
    EXPECT_FALSE(Settings().contains(keys::preferredInputUID));
}

// The warning banner lists the warnings and "Clear" empties the list.
TEST_F(SettingsTest, WarningBannerShowsAndClearsTheWarnings) {
    InstalledDevices fake({device("fake:Out", "Speakers", 2, 0)});
    open();
    EXPECT_FALSE(find("audioWarningBanner"));
    s.raiseAudioWarning("first");
    s.raiseAudioWarning("second");
    settle();
    const auto rows = all<SettingsText>("warningRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->text(), "[audio] first");
    click("clearWarnings");
    EXPECT_TRUE(s.audioWarnings.get().empty());
    EXPECT_FALSE(find("audioWarningBanner"));
}

// The shell: four tabs, raw values and labels, the audio tab first, fixed chrome colours.
TEST_F(SettingsTest, TabsSwitchPagesAndKeepTheirNames) {
    InstalledDevices fake({device("fake:Out", "Speakers", 2, 0)});
    SettingsPanelView& p = open();
    struct Case {
        SettingsTab tab;
        const char* raw;
        const char* pageControl;
    };
    const Case cases[] = {{SettingsTab::audio, "Audio I/O", "applyButton"},
                          {SettingsTab::midi, "MIDI", "devicesRefresh"},
                          {SettingsTab::mappings, "Mappings", "mappingCount"},
                          {SettingsTab::appearance, "Appearance", "resetDefaults"}};
    EXPECT_EQ(p.activeTab(), SettingsTab::audio);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(settingstab::rawValue(c.tab), std::string(c.raw));
        EXPECT_EQ(settingstab::fromRaw(c.raw), c.tab);
        auto* button = p.findChild<QAbstractButton*>("tab:" + settingstab::iconId(c.tab));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QString(c.raw).toUpper());
        button->click();
        settle();
        EXPECT_EQ(p.activeTab(), c.tab);
        EXPECT_TRUE(find(c.pageControl));
    }
    EXPECT_EQ(settingstab::fromRaw("audio i/o"), std::nullopt);

    // The tab bar keeps its fixed greys under both themes.
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        settle();
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(p, dpr);
            EXPECT_EQ(at(img, 4, 2).name(), QColor::fromRgbF(0.102f, 0.102f, 0.110f).name()) << theme.toStdString();
        }
    }
}
