// The two palettes colour by colour, the theme manager's choice and its persistence, and the
// colour and font namespaces that views read.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/AllocationChecker.h"
#include "state/EngineTypes.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ThemePalette.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ThemeTestSupport.h"

using namespace zv;
using zv::test::ThemeTest;
using zv::test::useTheme;

namespace {

struct Rgba {
    double r, g, b, a;
};
struct Expected {
    const char* name;
    const QColor& (*read)();
    Rgba value;
};

const Expected kDark[] = {
    {"bgInset", &ZelvarColors::bgInset, {0.024, 0.024, 0.047, 1}},
    {"bgPrimary", &ZelvarColors::bgPrimary, {0.047, 0.047, 0.078, 1}},
    {"bgSecondary", &ZelvarColors::bgSecondary, {0.071, 0.071, 0.11, 1}},
    {"bgPanel", &ZelvarColors::bgPanel, {0.094, 0.094, 0.141, 1}},
    {"bgSurface", &ZelvarColors::bgSurface, {0.118, 0.118, 0.173, 1}},
    {"bgElevated", &ZelvarColors::bgElevated, {0.149, 0.149, 0.212, 1}},
    {"metalDark", &ZelvarColors::metalDark, {0.173, 0.173, 0.227, 1}},
    {"metalMid", &ZelvarColors::metalMid, {0.235, 0.235, 0.306, 1}},
    {"metalLight", &ZelvarColors::metalLight, {0.329, 0.329, 0.408, 1}},
    {"metalHighlight", &ZelvarColors::metalHighlight, {0.455, 0.455, 0.565, 1}},
    {"chrome", &ZelvarColors::chrome, {0.627, 0.627, 0.729, 1}},
    {"chromeBright", &ZelvarColors::chromeBright, {0.784, 0.784, 0.855, 1}},
    {"shineColor", &ZelvarColors::shineColor, {0.706, 0.725, 0.902, 1}},
    {"accentPrimary", &ZelvarColors::accentPrimary, {0.831, 0.627, 0.329, 1}},
    {"accentSecondary", &ZelvarColors::accentSecondary, {0.627, 0.471, 0.22, 1}},
    {"accentHover", &ZelvarColors::accentHover, {0.878, 0.69, 0.416, 1}},
    {"accentWarm", &ZelvarColors::accentWarm, {0.816, 0.722, 0.565, 1}},
    {"sculptorAccent", &ZelvarColors::sculptorAccent, {0.329, 0.557, 0.831, 1}},
    {"waveformColor", &ZelvarColors::waveformColor, {0.784, 0.533, 0.471, 1}},
    {"waveformRms", &ZelvarColors::waveformRms, {0.596, 0.439, 0.376, 1}},
    {"waveformHot", &ZelvarColors::waveformHot, {0.855, 0.659, 0.596, 1}},
    {"playGreen", &ZelvarColors::playGreen, {0.18, 0.8, 0.443, 1}},
    {"recordRed", &ZelvarColors::recordRed, {0.906, 0.298, 0.235, 1}},
    {"muteActive", &ZelvarColors::muteActive, {0.906, 0.298, 0.235, 1}},
    {"soloActive", &ZelvarColors::soloActive, {0.945, 0.769, 0.059, 1}},
    {"midiGreen", &ZelvarColors::midiGreen, {0.29, 0.871, 0.502, 1}},
    {"midiFlash", &ZelvarColors::midiFlash, {0.525, 0.937, 0.675, 1}},
    {"choirPurple", &ZelvarColors::choirPurple, {0.753, 0.518, 0.988, 1}},
    {"textBright", &ZelvarColors::textBright, {0.941, 0.941, 0.965, 1}},
    {"textPrimary", &ZelvarColors::textPrimary, {0.847, 0.847, 0.894, 1}},
    {"textSecondary", &ZelvarColors::textSecondary, {0.533, 0.533, 0.643, 1}},
    {"textDisabled", &ZelvarColors::textDisabled, {0.29, 0.29, 0.392, 1}},
    {"lcdText", &ZelvarColors::lcdText, {0.831, 0.627, 0.329, 1}},
    {"lcdBg", &ZelvarColors::lcdBg, {0.039, 0.031, 0.031, 1}},
    {"lcdDim", &ZelvarColors::lcdDim, {0.18, 0.118, 0.063, 1}},
    {"lcdBorder", &ZelvarColors::lcdBorder, {0.094, 0.063, 0.039, 1}},
    {"meterGreenLow", &ZelvarColors::meterGreenLow, {0.102, 0.541, 0.29, 1}},
    {"meterGreen", &ZelvarColors::meterGreen, {0.18, 0.8, 0.443, 1}},
    {"meterYellow", &ZelvarColors::meterYellow, {0.91, 0.725, 0.157, 1}},
    {"meterOrange", &ZelvarColors::meterOrange, {0.902, 0.494, 0.133, 1}},
    {"meterRed", &ZelvarColors::meterRed, {0.906, 0.298, 0.235, 1}},
    {"playheadColor", &ZelvarColors::playheadColor, {0.941, 0.941, 0.941, 1}},
    {"gridLine", &ZelvarColors::gridLine, {0.627, 0.647, 0.863, 0.04}},
    {"gridBar", &ZelvarColors::gridBar, {0.627, 0.647, 0.863, 0.08}},
    {"gridBeat", &ZelvarColors::gridBeat, {0.627, 0.647, 0.863, 0.025}},
    {"terminalGreen", &ZelvarColors::terminalGreen, {0.4, 0.9, 0.4, 1}},
    {"terminalGreenBright", &ZelvarColors::terminalGreenBright, {0.3, 0.9, 0.3, 1}},
    {"borderSubtle", &ZelvarColors::borderSubtle, {0.627, 0.647, 0.863, 0.03}},
    {"borderAccent", &ZelvarColors::borderAccent, {0.627, 0.647, 0.863, 0.07}},
    {"selectionPurple", &ZelvarColors::selectionPurple, {0.357, 0.31, 0.812, 1}},
    {"stepHot", &ZelvarColors::stepHot, {1, 0.67, 0, 1}},
    {"tagInfo", &ZelvarColors::tagInfo, {0.39, 0.78, 1, 1}},
    {"tagWarning", &ZelvarColors::tagWarning, {1, 0.71, 0.24, 1}},
};

const Expected kLight[] = {
    {"bgInset", &ZelvarColors::bgInset, {0.82, 0.82, 0.83, 1}},
    {"bgPrimary", &ZelvarColors::bgPrimary, {0.86, 0.86, 0.87, 1}},
    {"bgSecondary", &ZelvarColors::bgSecondary, {0.89, 0.89, 0.9, 1}},
    {"bgPanel", &ZelvarColors::bgPanel, {0.91, 0.91, 0.92, 1}},
    {"bgSurface", &ZelvarColors::bgSurface, {0.93, 0.93, 0.94, 1}},
    {"bgElevated", &ZelvarColors::bgElevated, {0.96, 0.96, 0.96, 1}},
    {"metalDark", &ZelvarColors::metalDark, {0.75, 0.75, 0.77, 1}},
    {"metalMid", &ZelvarColors::metalMid, {0.8, 0.8, 0.82, 1}},
    {"metalLight", &ZelvarColors::metalLight, {0.85, 0.85, 0.86, 1}},
    {"metalHighlight", &ZelvarColors::metalHighlight, {0.7, 0.7, 0.72, 1}},
    {"chrome", &ZelvarColors::chrome, {0.5, 0.5, 0.53, 1}},
    {"chromeBright", &ZelvarColors::chromeBright, {0.35, 0.35, 0.38, 1}},
    {"shineColor", &ZelvarColors::shineColor, {1, 1, 1, 1}},
    {"accentPrimary", &ZelvarColors::accentPrimary, {0, 0.478, 1, 1}},
    {"accentSecondary", &ZelvarColors::accentSecondary, {0, 0.38, 0.8, 1}},
    {"accentHover", &ZelvarColors::accentHover, {0.2, 0.56, 1, 1}},
    {"accentWarm", &ZelvarColors::accentWarm, {0.35, 0.55, 0.8, 1}},
    {"sculptorAccent", &ZelvarColors::sculptorAccent, {0.2, 0.45, 0.78, 1}},
    {"waveformColor", &ZelvarColors::waveformColor, {0.3, 0.5, 0.7, 1}},
    {"waveformRms", &ZelvarColors::waveformRms, {0.4, 0.58, 0.75, 1}},
    {"waveformHot", &ZelvarColors::waveformHot, {0.2, 0.42, 0.65, 1}},
    {"playGreen", &ZelvarColors::playGreen, {0.18, 0.8, 0.443, 1}},
    {"recordRed", &ZelvarColors::recordRed, {0.906, 0.298, 0.235, 1}},
    {"muteActive", &ZelvarColors::muteActive, {0.906, 0.298, 0.235, 1}},
    {"soloActive", &ZelvarColors::soloActive, {0.945, 0.769, 0.059, 1}},
    {"midiGreen", &ZelvarColors::midiGreen, {0.29, 0.871, 0.502, 1}},
    {"midiFlash", &ZelvarColors::midiFlash, {0.525, 0.937, 0.675, 1}},
    {"choirPurple", &ZelvarColors::choirPurple, {0.6, 0.4, 0.9, 1}},
    {"textBright", &ZelvarColors::textBright, {0.1, 0.1, 0.12, 1}},
    {"textPrimary", &ZelvarColors::textPrimary, {0.2, 0.2, 0.23, 1}},
    {"textSecondary", &ZelvarColors::textSecondary, {0.45, 0.45, 0.48, 1}},
    {"textDisabled", &ZelvarColors::textDisabled, {0.68, 0.68, 0.7, 1}},
    {"lcdText", &ZelvarColors::lcdText, {0.15, 0.15, 0.18, 1}},
    {"lcdBg", &ZelvarColors::lcdBg, {0.95, 0.95, 0.96, 1}},
    {"lcdDim", &ZelvarColors::lcdDim, {0.85, 0.85, 0.87, 1}},
    {"lcdBorder", &ZelvarColors::lcdBorder, {0.78, 0.78, 0.8, 1}},
    {"meterGreenLow", &ZelvarColors::meterGreenLow, {0.102, 0.541, 0.29, 1}},
    {"meterGreen", &ZelvarColors::meterGreen, {0.18, 0.8, 0.443, 1}},
    {"meterYellow", &ZelvarColors::meterYellow, {0.91, 0.725, 0.157, 1}},
    {"meterOrange", &ZelvarColors::meterOrange, {0.902, 0.494, 0.133, 1}},
    {"meterRed", &ZelvarColors::meterRed, {0.906, 0.298, 0.235, 1}},
    {"playheadColor", &ZelvarColors::playheadColor, {0.15, 0.15, 0.15, 1}},
    {"gridLine", &ZelvarColors::gridLine, {0, 0, 0, 0.06}},
    {"gridBar", &ZelvarColors::gridBar, {0, 0, 0, 0.12}},
    {"gridBeat", &ZelvarColors::gridBeat, {0, 0, 0, 0.04}},
    {"terminalGreen", &ZelvarColors::terminalGreen, {0.15, 0.55, 0.15, 1}},
    {"terminalGreenBright", &ZelvarColors::terminalGreenBright, {0.1, 0.5, 0.1, 1}},
    {"borderSubtle", &ZelvarColors::borderSubtle, {0, 0, 0, 0.06}},
    {"borderAccent", &ZelvarColors::borderAccent, {0, 0, 0, 0.12}},
    {"selectionPurple", &ZelvarColors::selectionPurple, {0, 0.478, 1, 0.85}},
    {"stepHot", &ZelvarColors::stepHot, {1, 0.67, 0, 1}},
    {"tagInfo", &ZelvarColors::tagInfo, {0, 0.48, 0.9, 1}},
    {"tagWarning", &ZelvarColors::tagWarning, {0.9, 0.6, 0, 1}},
};

::testing::AssertionResult is(const QColor& c, const Rgba& e) {
    const double tol = 1.0 / 1000;
    if (std::abs(c.redF() - e.r) < tol && std::abs(c.greenF() - e.g) < tol && std::abs(c.blueF() - e.b) < tol &&
        std::abs(c.alphaF() - e.a) < tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << c.redF() << ", " << c.greenF() << ", " << c.blueF() << ", "
                                         << c.alphaF() << ")";
}

void expectPalette(const Expected (&table)[53]) {
    for (const Expected& e : table) EXPECT_TRUE(is(e.read(), e.value)) << e.name;
}

QString stored() { return Settings().contains(keys::zelvarTheme) ? Settings().value(keys::zelvarTheme).toString() : QString(); }

} // namespace

TEST_F(ThemeTest, DarkPaletteHasEveryColourByName) {
    ASSERT_FALSE(ThemeManager::shared().isLight());
    expectPalette(kDark);
}

TEST_F(ThemeTest, LightPaletteHasEveryColourByName) {
    useTheme(ThemeManager::lightId);
    ASSERT_TRUE(ThemeManager::shared().isLight());
    expectPalette(kLight);
}

TEST_F(ThemeTest, TablesNameEveryFieldOnce) {
    ASSERT_EQ(kThemeColorFields.size(), 53u);
    for (size_t i = 0; i < 53; ++i) {
        EXPECT_STREQ(kThemeColorFields[i].name, kDark[i].name);
        EXPECT_EQ(&(ThemePalette::zelvarDark().*kThemeColorFields[i].member), &ZelvarColors::of(kThemeColorFields[i].member))
            << "the dark palette is active";
    }
}

TEST_F(ThemeTest, PalettesKeepTheirSharedAndTranslucentColours) {
    const ThemePalette& d = ThemePalette::zelvarDark();
    const ThemePalette& l = ThemePalette::studioLight();
    EXPECT_EQ(d.lcdText, d.accentPrimary);
    EXPECT_EQ(d.recordRed, d.muteActive);
    EXPECT_EQ(d.recordRed, d.meterRed);
    EXPECT_EQ(d.playGreen, d.meterGreen);
    for (ThemeColor same : {&ThemePalette::playGreen, &ThemePalette::recordRed, &ThemePalette::midiGreen,
                            &ThemePalette::meterYellow, &ThemePalette::stepHot}) {
        EXPECT_EQ(d.*same, l.*same);
    }
    EXPECT_EQ(d.selectionPurple.alphaF(), 1.0f);
    EXPECT_NEAR(l.selectionPurple.alphaF(), 0.85, 0.001);
    EXPECT_LT(l.chrome.valueF(), l.metalDark.valueF()) << "light chrome is darker than the metal shades";
}

TEST_F(ThemeTest, FirstLaunchIsDarkAndWritesNothing) {
    ThemeManager fresh; // a launch with empty settings
    EXPECT_EQ(fresh.activeThemeId(), ThemeManager::darkId);
    EXPECT_FALSE(fresh.isLight());
    EXPECT_EQ(fresh.themeVersion(), 0);
    EXPECT_EQ(&fresh.activePalette(), &ThemePalette::zelvarDark());
    EXPECT_FALSE(Settings().contains(keys::zelvarTheme));
}

TEST_F(ThemeTest, SwitchingChangesPaletteCountsAndPersists) {
    ThemeManager m;
    QSignalSpy palette(&m, &ThemeManager::activePaletteChanged);
    QSignalSpy version(&m, &ThemeManager::themeVersionChanged);
    m.setActiveThemeId(ThemeManager::lightId);
    EXPECT_TRUE(m.isLight());
    EXPECT_EQ(m.activePalette(), ThemePalette::studioLight());
    EXPECT_EQ(m.themeVersion(), 1);
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(stored(), ThemeManager::lightId);

    // The same id again: nothing happens, nothing is written.
    Settings().remove(keys::zelvarTheme);
    m.setActiveThemeId(ThemeManager::lightId);
    EXPECT_EQ(m.themeVersion(), 1);
    EXPECT_EQ(palette.count(), 1);
    EXPECT_FALSE(Settings().contains(keys::zelvarTheme));

    // A relaunch starts in the stored theme with the counter at 0.
    Settings().setValue(keys::zelvarTheme, ThemeManager::lightId);
    ThemeManager relaunched;
    EXPECT_TRUE(relaunched.isLight());
    EXPECT_EQ(relaunched.themeVersion(), 0);

    // Dark, light, dark: counter 2 and the dark palette as at start, field by field.
    Settings().remove(keys::zelvarTheme);
    ThemeManager cycle;
    const ThemePalette start = cycle.activePalette();
    cycle.setActiveThemeId(ThemeManager::lightId);
    cycle.setActiveThemeId(ThemeManager::darkId);
    EXPECT_EQ(cycle.themeVersion(), 2);
    EXPECT_EQ(cycle.activePalette(), start);
}

TEST_F(ThemeTest, UnknownIdsAreTheDarkThemeAndNeverStored) {
    // Stored: read as dark, left untouched.
    Settings().setValue(keys::zelvarTheme, QStringLiteral("StudioLight"));
    ThemeManager fromStore;
    EXPECT_EQ(fromStore.activeThemeId(), ThemeManager::darkId);
    EXPECT_FALSE(fromStore.isLight());
    EXPECT_EQ(fromStore.activePalette(), ThemePalette::zelvarDark());
    EXPECT_EQ(stored(), QStringLiteral("StudioLight"));

    // Assigned while light: the dark theme under its own id, stored as such.
    Settings().setValue(keys::zelvarTheme, ThemeManager::lightId);
    ThemeManager m;
    ASSERT_TRUE(m.isLight());
    for (const QString& unknown : {QStringLiteral("STUDIOLIGHT"), QStringLiteral("neon"), QString()}) {
        m.setActiveThemeId(ThemeManager::lightId);
        const qint64 before = m.themeVersion();
        m.setActiveThemeId(unknown);
        EXPECT_FALSE(m.isLight()) << unknown.toStdString();
        EXPECT_EQ(m.activeThemeId(), ThemeManager::darkId);
        EXPECT_EQ(m.themeVersion(), before + 1);
        EXPECT_EQ(stored(), ThemeManager::darkId);
    }
    // Assigned while dark: no change at all.
    const qint64 before = m.themeVersion();
    m.setActiveThemeId(QStringLiteral("neon"));
    EXPECT_EQ(m.themeVersion(), before);
}

TEST_F(ThemeTest, AccessorsReadWithoutAllocating) {
    ZelvarColors::bgPanel(); // the shared manager exists before the guard
    qint64 sum = 0;
    {
        zv::test::NoAllocationGuard guard("reading the theme colours");
        for (int round = 0; round < 100; ++round)
            for (const Expected& e : kDark) sum += e.read().rgba();
    }
    EXPECT_NE(sum, 0);
}

TEST_F(ThemeTest, LabelsOfTheThemes) {
    EXPECT_EQ(ThemeManager::label(ThemeManager::darkId), QStringLiteral("ZELVAR DARK"));
    EXPECT_EQ(ThemeManager::label(ThemeManager::lightId), QStringLiteral("STUDIO LIGHT"));
}

TEST_F(ThemeTest, AccessorsAndDesignFollowTheActiveTheme) {
    EXPECT_TRUE(is(ZelvarColors::bgPanel(), {0.094, 0.094, 0.141, 1}));
    EXPECT_EQ(ZelvarFonts::design(), FontDesign::monospaced);
    useTheme(ThemeManager::lightId);
    EXPECT_TRUE(is(ZelvarColors::bgPanel(), {0.91, 0.91, 0.92, 1}));
    EXPECT_TRUE(is(ZelvarColors::gridLine(), {0, 0, 0, 0.06}));
    EXPECT_EQ(ZelvarFonts::design(), FontDesign::standard);
    EXPECT_EQ(ZelvarFonts::themed(10).family(), QStringLiteral("DejaVu Sans"));
    useTheme(ThemeManager::darkId);
    EXPECT_TRUE(is(ZelvarColors::bgPanel(), {0.094, 0.094, 0.141, 1}));
    EXPECT_EQ(ZelvarFonts::design(), FontDesign::monospaced);
    EXPECT_EQ(ZelvarFonts::themed(10).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(ZelvarFonts::themed(10).pixelSize(), 10);
}

TEST_F(ThemeTest, PathColoursDoNotFollowTheTheme) {
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        EXPECT_TRUE(is(ZelvarColors::pathColor(AudioPathType::factory), {0.2, 0.85, 0.6, 1}));
        EXPECT_TRUE(is(ZelvarColors::pathColor(AudioPathType::main), {0.5, 0.5, 0.6, 1}));
    }
}

namespace {

// A widget that paints itself from the namespace at paint time.
class Swatch : public QWidget {
public:
    int paints = 0;
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), ZelvarColors::bgPanel());
    }
};

} // namespace

TEST_F(ThemeTest, SwitchRepaintsOpenWidgetsWithTheNewColours) {
    Swatch w;
    w.resize(20, 20);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QColor before = zv::test::renderWidget(w, 1).pixelColor(10, 10);
    EXPECT_TRUE(zv::test::near(before, ThemePalette::zelvarDark().bgPanel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paints > 0; }));
    const int paintsBefore = w.paints;
    useTheme(ThemeManager::lightId);
    // The switch asks the open widget to repaint, which then shows the new colour.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.paints > paintsBefore; }));
    EXPECT_TRUE(zv::test::near(zv::test::renderWidget(w, 2).pixelColor(20, 20), ThemePalette::studioLight().bgPanel));
    // Standard widgets take the new palette.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ThemePalette::studioLight().bgPrimary);
    QLabel label("x");
    EXPECT_EQ(label.palette().color(QPalette::WindowText), ThemePalette::studioLight().textPrimary);
}
