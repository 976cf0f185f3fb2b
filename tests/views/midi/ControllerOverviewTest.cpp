// The controller mapping strip, the brand legend and the binding overview: rows per zone from
// the instruments' controller maps, the brands, the counts, and the cards that select their
// instrument and switch the window to its editor.
#include <QScrollArea>

#include "MidiViewFixture.h"
#include "platform/Notifications.h"
#include "views/midi/CCDeviceLegend.h"
#include "views/midi/CCGroupOverviewView.h"
#include "views/midi/CCMappingStripView.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {

namespace {

using Case = InstrumentMode::Case;

std::vector<std::string> brandsAndNames(const CCMappingStripView& strip)
{
    std::vector<std::string> out;
    for (const auto& r : strip.rows())
        out.push_back(r.brand.toStdString() + ": " + CCMappingStripView::namesText(r).toStdString());
    return out;
}

std::vector<std::string> icons(const CCDeviceLegend& legend)
{
    std::vector<std::string> out;
    for (const auto& b : legend.activeBrands()) out.push_back(b.icon.toStdString());
    return out;
}

} // namespace

TEST(ControllerStrip, RowsPerZoneFromTheInstrumentsMap)
{
    const CCMappingStripView arcade{InstrumentMode(Case::arcade)};
    EXPECT_EQ(brandsAndNames(arcade), (std::vector<std::string>{"Novation: Rate", "Novation: Level · Level",
                                                                 "Novation: Rate", "STARRYPAD: Rate"}));
    std::vector<std::string> labels;
    for (const auto& r : arcade.rows()) labels.push_back(r.label.toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"LAUNCHKEY KNOBS", "LAUNCHKEY FADERS", "LCXL MID", "STARRYPAD"}));
    EXPECT_EQ(arcade.rows()[2].color, QColor::fromRgbF(0.9f, 0.6f, 0.1f)) << "overlapping zones differ in colour only";

    const CCMappingStripView maker{InstrumentMode(Case::custom)};
    ASSERT_EQ(maker.rows().size(), 4u);
    EXPECT_EQ(maker.rows()[0].names.size(), 8);
    EXPECT_EQ(maker.rows()[0].names.front(), "Stage 0");
    EXPECT_EQ(maker.rows()[3].names, (QStringList{"Stage 0", "Stage 7"}));

    const CCMappingStripView drums{InstrumentMode(Case::drums)};
    EXPECT_TRUE(drums.rows().empty());
    EXPECT_EQ(drums.sizeHint().height(), 0);
}

TEST(ControllerStrip, LegendShowsEachBrandOnceInItsFirstBoundZonesColour)
{
    struct Row {
        Case mode;
        std::vector<std::string> icons;
    } rows[] = {
        {Case::synth, {"pianokeys", "square.grid.2x2", "star.fill"}},
        {Case::fiber, {"pianokeys", "square.grid.2x2", "star.fill"}},
        {Case::arcade, {"pianokeys", "star.fill"}},
        {Case::drums, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(InstrumentMode::caseName(r.mode));
        const CCDeviceLegend legend{InstrumentMode(r.mode)};
        EXPECT_EQ(icons(legend), r.icons);
        QWidget holder;
        auto* inHeader = new CCDeviceLegend(InstrumentMode(r.mode), &holder);
        EXPECT_EQ(inHeader->isHidden(), r.icons.empty());
        EXPECT_EQ(legend.sizeHint().isEmpty(), r.icons.empty()) << "no brands, no space";
    }
    const CCDeviceLegend arcade{InstrumentMode(Case::arcade)};
    EXPECT_EQ(arcade.activeBrands()[0].color, QColor::fromRgbF(0.9f, 0.3f, 0.1f));
    EXPECT_EQ(arcade.activeBrands()[1].color, QColor::fromRgbF(0.6f, 0.4f, 0.9f));
    EXPECT_EQ(CCDeviceLegend::iconFor("Unknown"), "dial.medium");
}

using ControllerOverview = MidiViewTest;

TEST_F(ControllerOverview, CountsCardsAndACardSelectsItsInstrument)
{
    s.instrumentMode = InstrumentMode(Case::synth);
    CCGroupOverviewView view(s);
    view.resize(520, 700);
    view.show();
    drainEvents();
    EXPECT_EQ(CCGroupOverviewView::totalBindings(), 138);
    EXPECT_EQ(view.headerCount(), "138 bindings");
    auto marked = [&] {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i) out.push_back(view.cardActive(i));
        return out;
    };
    EXPECT_EQ(marked(), (std::vector<bool>{true, false, false, false, false, false}));

    // Tapping a card, on an empty part of it: the instrument is active when the switch comes.
    std::vector<std::string> switches;
    QObject::connect(&Notifications::shared(), &Notifications::zelvarSwitchTab, &view, [&](const QVariant& tab) {
        switches.push_back(tab.toString().toStdString() + " with " + InstrumentMode::caseName(s.instrumentMode.kind));
    });
    QWidget* fiber = view.card(3);
    view.scrollArea()->ensureWidgetVisible(fiber);
    drainEvents();
    QTest::mouseClick(fiber, Qt::LeftButton, {}, QPoint(fiber->width() - 4, fiber->height() - 3));
    ASSERT_TRUE(waitFor([&] { return !switches.empty(); }));
    EXPECT_EQ(switches.front(), "fiber with fiber");
    drainEvents();
    EXPECT_EQ(marked(), (std::vector<bool>{false, false, false, true, false, false}));

    // Any other case marks no card.
    s.instrumentMode = InstrumentMode(Case::drums);
    s.announceChange();
    drainEvents();
    EXPECT_EQ(marked(), std::vector<bool>(6, false));

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(view, dpr);
            EXPECT_TRUE(near(at(img, 3, view.height() - 3), ZelvarColors::bgPrimary(), 3));
            EXPECT_TRUE(near(at(img, view.width() / 2.0, 2), ZelvarColors::bgSecondary(), 3)) << "the header";
        }
    }
}

} // namespace zv::test
