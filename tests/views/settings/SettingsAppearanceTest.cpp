// The Appearance tab: font family and size stored under their keys and taken by the open main
// window at once, the reset, and the theme buttons; and the window opened from the main window.
#include "SettingsFixture.h"
#include "platform/Settings.h"
#include "views/main/ContentView.h"
#include "views/main/ContentViewState.h"
#include "views/main/PanelRegistry.h"
#include "views/main/WindowFont.h"

using namespace zv;
using namespace zv::test;

namespace {

// The main window with the application's settings window and nothing else.
const PanelRegistry& settingsOnly() {
    static const PanelRegistry registry(
        PanelRegistry::Table{{"SettingsPanelView", PanelRegistry::application().table().at("SettingsPanelView")}});
    return registry;
}

} // namespace

TEST_F(SettingsTest, FontChoicesAreStoredAndTakenByTheOpenWindow) {
    ContentView window(s, settingsOnly());
    window.resize(1200, 800);
    window.show();
    drainEvents();
    window.state().showSettings.set(true);
    drainEvents();
    auto* settings = window.findChild<SettingsPanelView*>();
    ASSERT_TRUE(settings) << "the main window's settings sheet holds the settings window";
    settings->setActiveTab(SettingsTab::appearance);
    auto* family = settings->page()->findChild<MenuPicker*>("fontFamilyMenu");
    auto* size = settings->page()->findChild<MenuPicker*>("fontSizeMenu");
    ASSERT_TRUE(family && size);
    EXPECT_EQ(family->selection(), "Monospaced");
    EXPECT_EQ(size->selection(), "10 pt");

    struct Case {
        const char* family;
        const char* size;
        const char* design;
        qint64 points;
        const char* typeface;
    };
    const Case cases[] = {{"Serif", "14 pt", "serif", 14, "DejaVu Serif"},
                          {"System", "8 pt", "default", 8, "DejaVu Sans"},
                          {"Rounded", "12 pt", "rounded", 12, "DejaVu Sans"},
                          {"Monospaced", "9 pt", "monospaced", 9, "DejaVu Sans Mono"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        emit settings->page()->findChild<MenuPicker*>("fontFamilyMenu")->chosen(c.family);
        drainEvents();
        emit settings->page()->findChild<MenuPicker*>("fontSizeMenu")->chosen(c.size);
        drainEvents();
        Settings stored;
        EXPECT_EQ(stored.value(keys::appFontDesign).toString(), c.design);
        EXPECT_EQ(stored.value(keys::appFontSize).toLongLong(), c.points);
        EXPECT_EQ(window.font().family(), c.typeface);
        EXPECT_EQ(window.font().pixelSize(), c.points);
        settings->rebuildNow();
        auto* preview = settings->page()->findChild<SettingsText*>("fontPreview");
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->font().family(), c.typeface);
        EXPECT_EQ(settings->page()->findChild<MenuPicker*>("fontFamilyMenu")->selection(), c.family);
    }

    // Reset brings the defaults back and leaves the theme alone.
    useTheme(ThemeManager::lightId);
    settings->rebuildNow();
    settings->page()->findChild<QAbstractButton*>("resetDefaults")->click();
    drainEvents();
    EXPECT_EQ(Settings().value(keys::appFontDesign).toString(), "monospaced");
    EXPECT_EQ(Settings().value(keys::appFontSize).toLongLong(), 10);
    EXPECT_EQ(window.font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(ThemeManager::shared().activeThemeId(), ThemeManager::lightId);

    // Closing the sheet removes the window.
    window.state().showSettings.set(false);
    drainEvents();
    EXPECT_FALSE(window.findChild<SettingsPanelView*>());
}

TEST_F(SettingsTest, ThemeButtonsSwitchAndStoreTheTheme) {
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::appearance);
    settle();
    click("theme:studioLight");
    EXPECT_EQ(ThemeManager::shared().activeThemeId(), ThemeManager::lightId);
    EXPECT_EQ(Settings().value(QStringLiteral("zelvarTheme")).toString(), ThemeManager::lightId);
    settle();
    // The swatches keep their own palettes; the selected button is tinted in the accent.
    for (qreal dpr : {1.0, 2.0}) {
        QWidget* dark = find("theme:zelvarDark");
        QWidget* light = find("theme:studioLight");
        ASSERT_TRUE(dark && light);
        const QImage d = renderWidget(*dark, dpr);
        const QImage l = renderWidget(*light, dpr);
        const qreal x0 = (dark->width() - 70) / 2.0;
        EXPECT_EQ(at(d, x0 + 8, 16).name(), ThemePalette::zelvarDark().bgPrimary.name());
        EXPECT_EQ(at(l, x0 + 8, 16).name(), ThemePalette::studioLight().bgPrimary.name());
        EXPECT_EQ(at(l, x0 + 18 + 18 + 8, 16).name(), ThemePalette::studioLight().accentPrimary.name());
    }
    click("theme:zelvarDark");
    EXPECT_EQ(ThemeManager::shared().activeThemeId(), ThemeManager::darkId);
}
