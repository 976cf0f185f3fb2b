// The panel tab switcher and its tables: every tab shows its panel and selects its instrument,
// the loaded instrument's tab carries the dot, the groups, hints and accent colours.
#include <set>

#include "TransportBarFixture.h"
#include "views/main/ContentArea.h"
#include "views/main/ContentView.h"
#include "views/main/PanelRegistry.h"
#include "views/theme/TabIconCanvas.h"
#include "views/transport/PanelTabSwitcher.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/PrintToTrackBar.h"
#include "views/transport/TabGroupBox.h"
#include "views/transport/TogglesRow.h"
#include "views/transport/TransportButton.h"
#include "views/transport/TransportCluster.h"

using namespace zv;
using namespace zv::test;
using FI = ForthInstrument;
using Flag = TransportBindings::Flag;

namespace {

class Tabs : public TransportBarTest {
public:
    PanelTabSwitcher& switcher() const { return *bar->tabSwitcher(); }
};

std::vector<std::string> ids(const std::vector<TransportView::TabRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

} // namespace

TEST(TransportTabs, TablesHoldEveryTabOnceWithADrawnIcon) {
    const auto& rows = TransportView::tabRow();
    ASSERT_EQ(rows.size(), 53u);
    std::set<std::string> unique;
    for (const auto& r : rows) {
        EXPECT_TRUE(unique.insert(r.id).second) << r.id;
        EXPECT_TRUE(TabIconCanvas::hasDrawing(r.icon)) << r.id << " " << r.icon.toStdString();
        EXPECT_FALSE(r.label.isEmpty()) << r.id;
    }
    EXPECT_EQ(rows.front().id, "universal-synth");
    EXPECT_EQ(rows.back().id, "database");
    EXPECT_EQ(TransportView::tabGroupKey().size(), 14u);
    EXPECT_EQ(TransportView::tabKeyHints().size(), 27u);
    int inRow = 0;
    for (const auto& r : rows) inRow += TransportView::tabKeyHints().count(r.id) ? 1 : 0;
    EXPECT_EQ(inRow, 25) << "the hints of synth and marketing never show in the row";
    EXPECT_EQ(TransportView::tabKeyHints().at("mono-synth"), QStringLiteral("\u2318\u21E7G"));
    EXPECT_EQ(TransportView::tabRedirects().at("arp-editor"), "master-arp");
    EXPECT_TRUE(TabIconCanvas::hasDrawing(QStringLiteral("dev")));
}

TEST(TransportTabs, GroupMembersRunWhileTheKeyHolds) {
    const std::vector<std::string> arp{"arp-editor", "master-arp", "analog-arp", "quick-arp", "euclidean-arp",
                                       "chord-arp", "drone-arp", "random-arp", "bass-arp"};
    EXPECT_EQ(ids(TransportView::groupMembers(8, "ARP")), arp);
    const std::vector<std::string> vocal{"chorus", "choir", "voice", "verududo", "codec"};
    EXPECT_EQ(ids(TransportView::groupMembers(2, "VOCAL")), vocal);
    EXPECT_TRUE(TransportView::groupMembers(0, "ARP").empty());
    EXPECT_TRUE(TransportView::groupMembers(53, "VOCAL").empty());
    EXPECT_EQ(ids(TransportView::groupMembers(4, "VOCAL")), std::vector<std::string>({"voice", "verududo", "codec"}));
}

TEST(TransportTabs, AccentColours) {
    EXPECT_EQ(TransportView::switcherAccentColor("audio-routing"), QColor::fromRgbF(0.7f, 0.58f, 0.38f));
    EXPECT_EQ(TransportView::tabAccentColor("analog-arp"), QColor::fromRgbF(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(TransportView::tabAccentColor("dev"), QColor::fromRgbF(0.29f, 0.56f, 1));
    EXPECT_EQ(TransportView::tabAccentColor("acl"), QColor::fromRgbF(0.6f, 0.4f, 0.95f));
    EXPECT_FALSE(TransportView::tabAccentColor("marketing"));
    EXPECT_FALSE(TransportView::tabAccentColor("nonsense"));
    TempHome home;
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        EXPECT_EQ(TransportView::switcherAccentColor("marketing"), ZelvarColors::accentPrimary());
        EXPECT_EQ(TransportView::tabAccentColor("mac"), std::optional<QColor>(ZelvarColors::accentPrimary()));
        EXPECT_EQ(TransportView::tabAccent("mac")->resolve(), ZelvarColors::accentPrimary());
    }
    useTheme(ThemeManager::darkId);
}

TEST(TransportTabs, InstrumentsAndTabsMapBothWays) {
    // Tab → instrument, for every id that has one; every other id has none.
    const std::map<std::string, FI> instruments{
        {"universal-synth", FI::universal}, {"rirodurev", FI::synth},        {"chorus", FI::chorus},
        {"choir", FI::choir},               {"voice", FI::voice},            {"fiber", FI::fiber},
        {"arp-editor", FI::arp},            {"master-arp", FI::arp},         {"analog-arp", FI::analogArp},
        {"quick-arp", FI::quickArp},        {"euclidean-arp", FI::euclideanArp}, {"chord-arp", FI::chordArp},
        {"drone-arp", FI::droneArp},        {"random-arp", FI::randomArp},   {"bass-arp", FI::bassArp},
        {"sculptor", FI::sculptor},         {"mono-synth", FI::fm},          {"partials-synth", FI::string},
        {"chain-synth", FI::pluck},         {"vintagepoly", FI::vintagePoly}, {"drums", FI::drums},
        {"arcade", FI::arcade},             {"bullet", FI::bullet},          {"noe", FI::noe},
        {"gbp", FI::gbp},                   {"hrs", FI::hrs},                {"acl", FI::binaural},
    };
    std::vector<std::string> all = ids(TransportView::tabRow());
    for (const char* extra : {"synth", "dev", "noe", "gbp", "hrs", "acl", "chaos", "gamma", "marketing"}) all.push_back(extra);
    for (const std::string& id : all) {
        const auto it = instruments.find(id);
        EXPECT_EQ(TransportView::instrumentForTabId(id), it == instruments.end() ? std::nullopt : std::optional<FI>(it->second))
            << id;
    }
    // Instrument → tab, for every case; the two maps are not inverse.
    const std::map<FI, std::optional<std::string>> tabs{
        {FI::none, std::nullopt},          {FI::drums, "drums"},              {FI::synth, "rirodurev"},
        {FI::arp, "master-arp"},           {FI::metronome, "metronome"},      {FI::arcade, "arcade"},
        {FI::voice, std::nullopt},         {FI::choir, "choir"},              {FI::chorus, "chorus"},
        {FI::fm, "mono-synth"},            {FI::string, "partials-synth"},    {FI::pluck, "chain-synth"},
        {FI::wavetable, "fiber"},          {FI::universal, "universal-synth"}, {FI::sculptor, "sculptor"},
        {FI::fiber, "fiber"},              {FI::noe, "noe"},                  {FI::bullet, "bullet"},
        {FI::gbp, "gbp"},                  {FI::hrs, "hrs"},                  {FI::binaural, "acl"},
        {FI::vintagePoly, "vintagepoly"},  {FI::controller, "controller"},    {FI::analogArp, "analog-arp"},
        {FI::quickArp, "quick-arp"},       {FI::euclideanArp, "euclidean-arp"}, {FI::chordArp, "chord-arp"},
        {FI::droneArp, "drone-arp"},       {FI::randomArp, "random-arp"},     {FI::bassArp, "bass-arp"},
    };
    ASSERT_EQ(tabs.size(), std::size_t(forthinstrument::kCount));
    for (FI i : forthinstrument::allCases()) EXPECT_EQ(TransportView::tabIdForInstrument(i), tabs.at(i)) << int(i);
}

TEST_F(Tabs, EveryTabShowsItsPanelAndSelectsItsInstrument) {
    for (const auto& row : TransportView::tabRow()) {
        SCOPED_TRACE(row.id);
        const auto redirect = TransportView::tabRedirects().find(row.id);
        const std::string target = redirect == TransportView::tabRedirects().end() ? row.id : redirect->second;
        bindings().setRightTab("audio-library");
        bindings().setFlag(Flag::panelMode, true);
        const FI before = s.forthInstrument;
        const uint64_t selections = s.instrumentActivationGeneration;
        SmallTransportButton* button = switcher().tabButton(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), row.label);
        click(button);
        EXPECT_EQ(bindings().rightTab(), target);
        EXPECT_FALSE(bindings().flag(Flag::panelMode));
        EXPECT_TRUE(button->isActive());
        const std::optional<FI> instrument = TransportView::instrumentForTabId(target);
        // A tab with an instrument that is not loaded selects it; any other selects nothing.
        EXPECT_EQ(s.instrumentActivationGeneration.get() > selections, instrument && *instrument != before);
        if (!instrument) {
            EXPECT_EQ(s.forthInstrument, before);
        } else if (!forthinstrument::isArpeggiator(*instrument) || *instrument == FI::analogArp ||
                   *instrument == FI::quickArp) {
            // The arpeggiator variants are still played by the master arpeggiator's program.
            EXPECT_EQ(s.forthInstrument, *instrument);
        }
        drainEvents();
        // The loaded instrument's own tab carries the dot, and no other.
        const std::optional<std::string> dotted = TransportView::tabIdForInstrument(s.forthInstrument);
        for (const auto& other : TransportView::tabRow())
            EXPECT_EQ(switcher().tabButton(other.id)->hasStatusDot(), dotted == other.id) << other.id;

        // A second click returns to the audio library and selects nothing.
        const FI selected = s.forthInstrument;
        const uint64_t generation = s.instrumentActivationGeneration;
        click(button);
        EXPECT_EQ(bindings().rightTab(), "audio-library");
        EXPECT_EQ(s.forthInstrument, selected);
        EXPECT_EQ(s.instrumentActivationGeneration.get(), generation);
    }
}

TEST_F(Tabs, ATabWhoseInstrumentIsLoadedOnlyChangesThePanel) {
    click(switcher().tabButton("sculptor"));
    ASSERT_EQ(s.forthInstrument, FI::sculptor);
    const uint64_t generation = s.instrumentActivationGeneration;
    bindings().setRightTab("mixer");
    bindings().setFlag(Flag::panelMode, true);
    click(switcher().tabButton("sculptor"));
    EXPECT_EQ(bindings().rightTab(), "sculptor");
    EXPECT_FALSE(bindings().flag(Flag::panelMode));
    EXPECT_EQ(s.instrumentActivationGeneration.get(), generation) << "no second selection";

    // The arp pattern tab opens the master arpeggiator; both are lit while it shows.
    click(switcher().tabButton("arp-editor"));
    EXPECT_EQ(bindings().rightTab(), "master-arp");
    EXPECT_EQ(s.forthInstrument, FI::arp);
    EXPECT_TRUE(switcher().tabButton("arp-editor")->isActive());
    EXPECT_TRUE(switcher().tabButton("master-arp")->isActive());
    click(switcher().tabButton("master-arp"));
    EXPECT_EQ(bindings().rightTab(), "audio-library");

    // The dot follows instruments loaded elsewhere: wavetable lights the fiber tab, voice and
    // the metronome light none.
    for (const auto& [instrument, tab] : std::vector<std::pair<FI, std::string>>{
             {FI::wavetable, "fiber"}, {FI::voice, ""}, {FI::metronome, ""}, {FI::vintagePoly, "vintagepoly"}}) {
        s.forthInstrument = instrument;
        s.announceChange();
        drainEvents();
        for (const auto& row : TransportView::tabRow())
            EXPECT_EQ(switcher().tabButton(row.id)->hasStatusDot(), row.id == tab) << int(instrument) << " " << row.id;
    }
}

TEST_F(Tabs, DevButtonAndGroupBoxes) {
    SmallTransportButton* dev = switcher().devButton();
    EXPECT_EQ(dev->toolTip(), "Dev Panel");
    EXPECT_TRUE(dev->isVisible()) << "the Dev Panel button stays in view";
    const FI before = s.forthInstrument;
    click(dev);
    EXPECT_EQ(bindings().rightTab(), "dev");
    EXPECT_TRUE(dev->isActive());
    EXPECT_EQ(dev->activeColor(), QColor::fromRgbF(0.29f, 0.56f, 1));
    click(dev);
    EXPECT_EQ(bindings().rightTab(), "audio-library");
    EXPECT_EQ(s.forthInstrument, before);

    TabGroupBox* arp = switcher().groupBox("ARP");
    TabGroupBox* vocal = switcher().groupBox("VOCAL");
    ASSERT_TRUE(arp && vocal);
    bindings().setRightTab("analog-arp");
    const QColor grey = QColor::fromRgbF(0.75f, 0.75f, 0.75f);
    EXPECT_EQ(arp->fillColor(), withOpacity(grey, 0.18));
    EXPECT_EQ(arp->outlineColor(), withOpacity(grey, 0.5));
    EXPECT_EQ(arp->labelColor(), QColor(Qt::white));
    EXPECT_EQ(vocal->fillColor(), QColor::fromRgbF(1, 1, 1, 0.06f));
    bindings().setRightTab("mixer");
    for (TabGroupBox* box : {arp, vocal}) {
        EXPECT_EQ(box->fillColor(), QColor::fromRgbF(1, 1, 1, 0.06f));
        EXPECT_EQ(box->outlineColor(), QColor::fromRgbF(1, 1, 1, 0.15f));
        EXPECT_EQ(box->labelColor(), QColor::fromRgbF(1, 1, 1, 0.45f));
    }
    // The tabs' own colours: the accent tints the idle icon and lights the active face.
    SmallTransportButton* choir = switcher().tabButton("choir");
    EXPECT_EQ(choir->iconColor(), QColor::fromRgbF(0, 0.83f, 1));
    EXPECT_EQ(switcher().tabButton("mac")->iconColor(), ZelvarColors::accentPrimary());
    EXPECT_EQ(switcher().divider()->x() + switcher().divider()->width() + 4, switcher().tabButton("audio-library")->x())
        << "the divider stands right before the audio library";
}

// The bar as the main window shows it: the window's own view state is what its tabs and
// toggles change, both ways, and the print-to-track strip stands under instrument panels.
class InMainWindow : public ThemeTest {};

TEST_F(InMainWindow, TheBarWorksOverTheWindowsOwnViewState) {
    EngineState engine(48000, 256);
    engine.audioHostLibraryName = "zv_audio_absent";
    engine.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    ContentView window(engine);
    window.resize(1600, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = qobject_cast<TransportView*>(window.transportBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.transportRect(), QRect(0, 0, 1600, bar->sizeHint().height()));
    EXPECT_GT(bar->sizeHint().height(), TransportView::mainRowHeight) << "the main row over the tab switcher";

    // A tab click sets the window's tab and the engine's panel; the window's tab lights the tab.
    ContentViewState& view = window.state();
    view.panelMode.set(true);
    TransportBarTest::click(bar->tabSwitcher()->tabButton("mixer"));
    EXPECT_EQ(view.rightTab.get(), "mixer");
    EXPECT_FALSE(view.panelMode.get());
    EXPECT_EQ(engine.activePanel.get(), "mixer");
    view.rightTab.set("choir");
    drainEvents();
    EXPECT_TRUE(bar->tabSwitcher()->tabButton("choir")->isActive());
    EXPECT_FALSE(bar->tabSwitcher()->tabButton("mixer")->isActive());
    // The panel-mode bar takes the tab's accent from the switcher.
    EXPECT_EQ(PanelRegistry::tabAccent("choir"), TransportView::switcherAccentColor("choir"));
    EXPECT_EQ(PanelRegistry::tabAccent("choir"), QColor::fromRgbF(0, 0.83f, 1));

    // A toggle opens the window's sheet; the window's key-hint flag reaches the bar's buttons.
    TransportBarTest::click(bar->togglesRow()->settingsButton());
    EXPECT_TRUE(view.showSettings.get());
    view.showSettings.set(false);
    view.showKeyHints.set(true);
    drainEvents();
    EXPECT_TRUE(bar->cluster()->playButton()->keyHint().has_value());

    // The print-to-track strip under an instrument panel.
    auto* print = qobject_cast<PrintToTrackBar*>(window.contentArea()->printBar());
    ASSERT_NE(print, nullptr);
    view.rightTab.set("drums");
    drainEvents();
    EXPECT_TRUE(print->isVisible());
    window.close();
}
