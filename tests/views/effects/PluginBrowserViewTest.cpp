// The plug-in browser sheet driven as a user does: search, category, sort, favourites (kept in
// the settings), the card grid and detail column, and "Add to Track", which loads the effect
// into the first free insert position so that it is heard through the render callback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "support/GraphSource.h"
#include "support/Tones.h"
#include "views/effects/PluginBrowserView.h"
#include "views/effects/PluginCardGrid.h"
#include "views/effects/PluginCategorySidebar.h"
#include "views/effects/PluginDetailPanel.h"
#include "views/mixer/InsertSelectorList.h"
#include "views/mixer/MenuRowButton.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/StereoMasterStripView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

class Browser : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        useHeadlessHost(s, home);
        open();
    }
    void open()
    {
        view.reset();
        presented = true;
        view = std::make_unique<PluginBrowserView>(
            s, Binding<bool>([this] { return presented; }, [this](const bool& v) { presented = v; }),
            Binding<std::optional<uint32_t>>([this] { return selectedTrack; }, [](const std::optional<uint32_t>&) {}));
        view->resize(1000, 700);
        view->show();
        drainEvents();
    }
    PluginCardGrid& grid() { return *static_cast<PluginCardGrid*>(view->grid()); }
    PluginDetailPanel& detail() { return *static_cast<PluginDetailPanel*>(view->detail()); }
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const auto& e : grid().entries()) out.push_back(e.name);
        return out;
    }
    int indexOf(const std::string& name)
    {
        const auto& list = grid().entries();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].name == name) return int(i);
        return -1;
    }
    void clickCard(const std::string& name)
    {
        const int i = indexOf(name);
        ASSERT_GE(i, 0) << name;
        QTest::mouseClick(view->grid(), Qt::LeftButton, Qt::NoModifier, grid().cardRect(i).center().toPoint() + QPoint(0, 20));
        drainEvents();
    }
    void clickStar(const std::string& name)
    {
        const int i = indexOf(name);
        ASSERT_GE(i, 0) << name;
        QTest::mouseClick(view->grid(), Qt::LeftButton, Qt::NoModifier, grid().starRect(i).center().toPoint());
        drainEvents();
    }
    void chooseSort(const QString& label)
    {
        for (QAction* a : view->sortButton()->menu()->actions())
            if (a->text() == label) a->trigger();
        drainEvents();
    }

    TempHome home;
    EngineState s{48000, 256};
    bool presented = true;
    std::optional<uint32_t> selectedTrack; // the window's selected track
    std::unique_ptr<PluginBrowserView> view;
};

TEST_F(Browser, AFreshSheet)
{
    EXPECT_EQ(view->resultCount()->text(), "72 plugins");
    EXPECT_FALSE(view->clearSearchButton()->isVisible());
    EXPECT_EQ(view->sortButton()->text(), "Name");
    EXPECT_FALSE(view->detail()->isVisible());
    EXPECT_EQ(shown().front(), "Auto Panner");
    EXPECT_EQ(view->catalogue().categoryCount(PluginCategory::spectral), 21);
}

TEST_F(Browser, SearchCategoryAndSortChangeTheGrid)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        QString count;
        std::vector<std::string> first;
    };
    const Step steps[] = {
        {"typing filters by name and description", [&] { QTest::keyClicks(view->searchField(), "delay"); }, "6 plugins",
         {"Delay", "Delay (Native)", "Multitap Delay"}},
        {"a sidebar category narrows it",
         [&] {
             auto& side = *static_cast<PluginCategorySidebar*>(view->sidebar());
             QTest::mouseClick(&side, Qt::LeftButton, Qt::NoModifier, side.rowRect(3).center().toPoint());
         },
         "1 plugins", {"Reverb"}},
        {"the clear button restores every reverb",
         [&] { QTest::mouseClick(view->clearSearchButton(), Qt::LeftButton); }, "5 plugins",
         {"Convolution (Native)", "Convolution Reverb", "Reverb"}},
        {"all categories by category", [&] {
             auto& side = *static_cast<PluginCategorySidebar*>(view->sidebar());
             QTest::mouseClick(&side, Qt::LeftButton, Qt::NoModifier, side.rowRect(0).center().toPoint());
             chooseSort("Category");
         },
         "72 plugins", {"Delay", "Ping Pong Delay", "Tape Delay"}},
        {"no match", [&] { QTest::keyClicks(view->searchField(), "qqq"); }, "0 plugins", {}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        drainEvents();
        EXPECT_EQ(view->resultCount()->text(), st.count);
        const auto got = shown();
        for (size_t i = 0; i < st.first.size(); ++i) {
            ASSERT_LT(i, got.size());
            EXPECT_EQ(got[i], st.first[i]);
        }
    }
    EXPECT_EQ(view->sortButton()->text(), "Category");
    EXPECT_TRUE(view->clearSearchButton()->isVisible());
    EXPECT_EQ(view->catalogue().categoryCount(PluginCategory::all), 72) << "badges never follow the search";
}

TEST_F(Browser, FavouritesFilterAndAreKeptBetweenOpenings)
{
    QTest::mouseClick(view->favoritesButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(view->resultCount()->text(), "0 plugins");
    QTest::mouseClick(view->favoritesButton(), Qt::LeftButton);
    clickStar("Tremolo");
    clickStar("Reverb");
    clickStar("Reverb");
    EXPECT_EQ(view->catalogue().favorites, std::set<std::string>{"tremolo"});
    EXPECT_FALSE(view->selectedPlugin()) << "a star does not select";
    QTest::mouseClick(view->favoritesButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(shown(), std::vector<std::string>{"Tremolo"});

    open();
    EXPECT_EQ(view->catalogue().favorites, std::set<std::string>{"tremolo"});
    EXPECT_FALSE(view->catalogue().showFavoritesOnly) << "the filter itself starts off";
}

TEST_F(Browser, TheDetailShowsTheSelection)
{
    clickCard("Compressor (Native)");
    ASSERT_TRUE(view->selectedPlugin());
    EXPECT_TRUE(view->detail()->isVisible());
    EXPECT_EQ(detail().texts(), (QStringList{"Compressor (Native)", "DYNAMICS", "NATIVE", "6 PARAMS", "Compiled",
                                             "Native", "Dynamics", "6", "Ready"}));
    EXPECT_TRUE(view->addButton()->isEnabled());

    clickCard("Chorus");
    EXPECT_EQ(view->selectedPlugin()->id, "chorus") << "moves without an empty state between";
    EXPECT_EQ(detail().texts().last(), "Unavailable");
    EXPECT_FALSE(view->addButton()->isEnabled()) << "no processor runs it";

    QTest::keyClicks(view->searchField(), "zzz");
    drainEvents();
    EXPECT_TRUE(view->detail()->isVisible()) << "a filtered-out selection stays";
    QTest::mouseClick(view->clearSearchButton(), Qt::LeftButton);
    drainEvents();
    clickCard("Chorus");
    EXPECT_FALSE(view->selectedPlugin());
    EXPECT_FALSE(view->detail()->isVisible());
}

TEST_F(Browser, AddToTrackFillsTheFirstFreeInsertAndIsHeard)
{
    ASSERT_TRUE(s.engine->startHeadless());
    AudioCallbackState* cb = s.engine->callbackState.get();
    ASSERT_NE(cb, nullptr);
    cb->masterGain = 1.0f;
    cb->smeMasterEQEnabled = false;
    cb->sendReturnA = 0.0f;
    cb->sendReturnB = 0.0f;
    cb->running = true;
    const auto source = stereoImpulse(0.5f, 48000);
    auto render = [&] {
        playStereoSource(*s.engine->graphState, source, false);
        std::vector<float> all(9600 * 2);
        for (size_t done = 0; done < 9600; done += 256)
            hostAudioCallback(nullptr, all.data() + 2 * done, uint32_t(std::min<size_t>(256, 9600 - done)), 0);
        return channelOf(all, 0);
    };
    EXPECT_EQ(render()[4800], 0.0f) << "no echo before";

    s.chooseMasterInsert(0, "Reverb");
    clickCard("Delay (Native)");
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(presented) << "the sheet closes";
    EXPECT_EQ(s.masterInserts.get()[1].effect, std::optional<std::string>("Delay"));
    s.chooseMasterInsert(0, std::nullopt);
    ASSERT_TRUE(s.effectsBus().waitIdle());
    const auto y = render();
    EXPECT_GT(std::abs(y[4800]), 0.05f) << "the delay's repeat 4800 samples later";

    // A full chain says so and closes nothing.
    for (int slot = 0; slot < EngineState::kMasterInserts; ++slot) s.chooseMasterInsert(slot, "Tremolo");
    open();
    clickCard("Reverb");
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(presented);
    EXPECT_EQ(view->addMessage()->text().toStdString(), "The insert chain is full: clear a slot to add Reverb");
    EXPECT_EQ(s.masterInserts.get()[0].effect, std::optional<std::string>("Tremolo"));
}

TEST_F(Browser, AddToTrackFillsTheSelectedTracksFirstFreeInsert)
{
    ASSERT_TRUE(s.engine->startHeadless());
    ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
    ASSERT_TRUE(s.addArrangementTrack("Two", std::nullopt, 1));
    const auto effects = [&](EngineState::ChainOwner owner) {
        std::vector<std::optional<std::string>> out;
        for (const auto& in : s.insertsOf(owner)) out.push_back(in.effect);
        return out;
    };
    const std::optional<std::string> none;
    selectedTrack = 1u;
    s.chooseInsert(1u, 0, "Reverb");
    open();
    clickCard("Delay (Native)");
    EXPECT_TRUE(view->addToTrack());
    EXPECT_FALSE(presented);
    EXPECT_EQ(effects(1u), (std::vector<std::optional<std::string>>{"Reverb", "Delay", none, none}));
    EXPECT_EQ(effects(0u), (std::vector<std::optional<std::string>>(4, none))) << "the other track";
    EXPECT_EQ(effects(std::nullopt), (std::vector<std::optional<std::string>>(4, none))) << "the master chain";

    // A full track chain says so; a track that has gone takes nothing and says why.
    for (int slot = 0; slot < 4; ++slot) s.chooseInsert(1u, slot, "Tremolo");
    const std::tuple<std::optional<uint32_t>, const char*> cases[] = {
        {1u, "The insert chain is full: clear a slot to add Reverb"},
        {7u, "The selected track is gone: select a track to add Reverb"},
    };
    for (const auto& [track, message] : cases) {
        selectedTrack = track;
        open();
        clickCard("Reverb");
        EXPECT_FALSE(view->addToTrack());
        EXPECT_TRUE(presented);
        EXPECT_EQ(view->addMessage()->text().toStdString(), message);
    }
    EXPECT_EQ(effects(0u), (std::vector<std::optional<std::string>>(4, none)));
    EXPECT_EQ(effects(std::nullopt), (std::vector<std::optional<std::string>>(4, none)));
}

TEST_F(Browser, LooksRightInBothThemes)
{
    clickCard("Compressor");
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*view, dpr);
            // The selected card's border is drawn in the accent; the grid behind it in bgPrimary.
            const QRectF card = grid().cardRect(indexOf("Compressor"));
            const QPoint gridOrigin = view->grid()->mapTo(view.get(), QPoint(0, 0));
            // The selected card's title is drawn in the accent (and, dark, its border too).
            const QColor accent = ZelvarColors::accentPrimary();
            auto nearest = [&](const QRectF& area) {
                int best = 1000;
                const QRect px = QRectF(area.translated(gridOrigin).topLeft() * dpr, area.size() * dpr).toRect();
                for (int y = px.top(); y <= px.bottom(); ++y)
                    for (int x = px.left(); x <= px.right(); ++x) {
                        const QColor got = img.pixelColor(x, y);
                        best = std::min(best, std::abs(got.red() - accent.red()) + std::abs(got.green() - accent.green()) +
                                                  std::abs(got.blue() - accent.blue()));
                    }
                return best;
            };
            EXPECT_LT(nearest(QRectF(card.left() + 14, card.top() + 14, 80, 16)), 40) << theme.toStdString() << dpr;
            if (theme == ThemeManager::darkId) {
                EXPECT_LT(nearest(QRectF(card.center().x(), card.bottom() - 2, 1, 3)), 60) << dpr;
            }
            const QRectF other = grid().cardRect(indexOf("Compressor (Native)"));
            EXPECT_GT(nearest(QRectF(other.left() + 14, other.top() + 14, 80, 16)), 60) << "others are not lit";
            const QPointF gap = (QPointF(gridOrigin) + QPointF(card.right() + 7, card.center().y())) * dpr;
            EXPECT_EQ(img.pixelColor(gap.toPoint()).rgb(), ZelvarColors::bgPrimary().rgb());
        }
    }
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(Browser, TheMixersInsertPositionsOpenTheBrowser)
{
    StereoMasterStripView strip(s);
    strip.show();
    int opened = 0;
    strip.insertSlot(2)->openSelector();
    ASSERT_NE(strip.insertSlot(2)->selector(), nullptr);
    EXPECT_EQ(strip.insertSlot(2)->selector()->findChild<InsertSelectorList*>()->browseRow(), nullptr)
        << "no browse row without a browser";
    strip.insertSlot(2)->selector()->close();
    drainEvents();

    strip.setOnBrowseEffects([&] { ++opened; });
    strip.insertSlot(2)->openSelector();
    auto* list = strip.insertSlot(2)->selector()->findChild<InsertSelectorList*>();
    ASSERT_NE(list->browseRow(), nullptr);
    QTest::mouseClick(list->browseRow(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(strip.insertSlot(2)->selector(), nullptr) << "the selector gives way to the browser";
}

} // namespace
} // namespace zv::test
