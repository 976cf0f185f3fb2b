// The feature catalogue panel: its modes, search, cards, closing, drawing, and its place in the
// main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "support/EventLoop.h"
#include "views/features/FeatureGrid.h"
#include "views/features/FeaturesPanelView.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/ModalLayer.h"
#include "views/theme/ModalScrim.h"

using namespace zv;
using namespace zv::test;

namespace {

class FeaturesPanel : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        presented = true;
        Binding<bool> flag([this] { return presented; }, [this](const bool& v) { presented = v; });
        panel = std::make_unique<FeaturesPanelView>(flag, [this](const std::string& id) { chosen.push_back(id); });
        panel->resize(1200, 900);
        panel->show();
        drainEvents(2);
    }
    void type(const QString& text) {
        panel->searchField()->clear();
        QTest::keyClicks(panel->searchField(), text);
    }
    // The centre of the card of `id` in the grid showing it.
    std::pair<FeatureGrid*, QPoint> cardOf(const std::string& id) {
        for (FeatureGrid* g : panel->grids()) {
            const auto rects = g->cardRects();
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (g->features()[i].id == id) return {g, rects[i].center().toPoint()};
        }
        return {nullptr, {}};
    }
    bool presented = true;
    std::vector<std::string> chosen;
    std::unique_ptr<FeaturesPanelView> panel;
};

std::vector<std::string> idsOf(const FeatureGrid* g) {
    std::vector<std::string> out;
    for (const Feature& f : g->features()) out.push_back(f.id);
    return out;
}

} // namespace

TEST_F(FeaturesPanel, OpensOnTheHighlights) {
    EXPECT_EQ(panel->allButton()->text(), "All 170");
    EXPECT_TRUE(panel->highlightsButton()->isChecked());
    EXPECT_EQ(panel->sectionTitles(), (QStringList{"ONLY IN ZELVAR", "STANDOUT FEATURES"}));
    ASSERT_EQ(panel->grids().size(), 2u);
    EXPECT_EQ(panel->grids()[0]->features().size(), 18u);
    EXPECT_EQ(panel->grids()[1]->features().size(), 18u);
    for (const Feature& f : panel->grids()[0]->features()) EXPECT_TRUE(FeaturesPanelView::uniqueIds().contains(f.id));
    // The search field has the keyboard once the card is in.
    EXPECT_TRUE(waitFor([&] { return panel->searchField()->hasFocus(); }, 3000) || !panel->isActiveWindow());
}

TEST_F(FeaturesPanel, SearchAndModes) {
    struct Case {
        const char* query;
        bool highlights;
        QStringList titles; // empty: the empty state
    };
    const std::vector<Case> cases{
        {"graph", true, {"ONLY IN ZELVAR"}},           // two unique features only
        {"sculptor", true, {"STANDOUT FEATURES"}},      // one other highlight only
        {"pdc", true, {}},                              // not featured
        {"pdc", false, {"AUDIO ENGINE"}},               // found among all
        {"zzzz", false, {}},
        {"   ", false, {}},                              // every category, checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + (c.highlights ? " highlights" : " all"));
        type(QString::fromLatin1(c.query));
        QTest::mouseClick(c.highlights ? panel->highlightsButton() : panel->allButton(), Qt::LeftButton);
        EXPECT_EQ(panel->showHighlights(), c.highlights);
        EXPECT_EQ(panel->searchQuery(), c.query) << "switching modes keeps the search text";
        if (std::string(c.query) == "   ") {
            EXPECT_EQ(panel->sectionTitles().size(), 25);
            EXPECT_EQ(panel->sectionTitles().front(), "WAVE BEND");
            continue;
        }
        EXPECT_EQ(panel->sectionTitles(), c.titles);
        EXPECT_EQ(panel->showsEmptyState(), c.titles.isEmpty());
    }
    // The header's counts never follow the search.
    EXPECT_EQ(panel->allButton()->text(), "All 170");
}

TEST_F(FeaturesPanel, CategoryCountFollowsTheFilter) {
    QTest::mouseClick(panel->allButton(), Qt::LeftButton);
    type("delay");
    const auto titles = panel->sectionTitles();
    const auto i = titles.indexOf("DELAY");
    ASSERT_GE(i, 0);
    EXPECT_EQ(idsOf(panel->grids()[std::size_t(i)]).size(), 5u);
    type("pong");
    ASSERT_EQ(panel->grids().size(), 1u);
    EXPECT_EQ(idsOf(panel->grids()[0]), std::vector<std::string>{"delay-pingpong"});
}

TEST_F(FeaturesPanel, ChoosingACardHandsOverItsIdAndCloses) {
    type("  tape ");
    QTest::mouseClick(panel->allButton(), Qt::LeftButton);
    const auto [grid, at] = cardOf("delay-tape");
    ASSERT_TRUE(grid);
    QTest::mouseClick(grid, Qt::LeftButton, {}, at);
    EXPECT_EQ(chosen, std::vector<std::string>{"delay-tape"});
    EXPECT_FALSE(panel->appeared());
    EXPECT_TRUE(presented) << "the flag falls only once the fade has run";
    EXPECT_TRUE(waitFor([&] { return !presented; }, 3000));
    EXPECT_EQ(panel->searchQuery(), "");
}

TEST_F(FeaturesPanel, PressAndReleaseMustBeOnOneCard) {
    const auto [grid, first] = cardOf("source-fill");
    const auto [grid2, second] = cardOf("graph-walk");
    ASSERT_TRUE(grid && grid == grid2);
    QTest::mousePress(grid, Qt::LeftButton, {}, first);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, second);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(panel->appeared());
}

TEST_F(FeaturesPanel, ScrimAndCloseButtonCloseWithoutChoosing) {
    for (int way = 0; way < 2; ++way) {
        SetUp();
        if (way == 0) QTest::mouseClick(panel->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
        else QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !presented; }, 3000)) << way;
        EXPECT_TRUE(chosen.empty());
    }
    // A click inside the card but on no card does nothing.
    SetUp();
    QTest::mouseClick(panel->card(), Qt::LeftButton, {}, QPoint(panel->card()->width() / 2, panel->card()->height() - 4));
    drainEvents(2);
    EXPECT_TRUE(panel->appeared());
    EXPECT_TRUE(presented);
}

TEST_F(FeaturesPanel, OneCardHoveredAtATime) {
    const auto [unique, a] = cardOf("source-fill");
    const auto [others, b] = cardOf("sculptor");
    ASSERT_TRUE(unique && others && unique != others);
    // Sent straight to the grids: the second may lie below the visible part of the scroll area.
    auto move = [](QWidget* w, QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    move(unique, a);
    EXPECT_EQ(panel->hoveredFeatureId(), "source-fill");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(unique, &leave);
    move(others, b);
    EXPECT_EQ(panel->hoveredFeatureId(), "sculptor");
    QApplication::sendEvent(others, &leave);
    EXPECT_EQ(panel->hoveredFeatureId(), "");
}

TEST_F(FeaturesPanel, CardSize) {
    const QSize big(2560, 1440), small(1000, 700);
    EXPECT_EQ(FeaturesPanelView::cardSizeFor(&big), QSize(1100, 760));
    EXPECT_EQ(FeaturesPanelView::cardSizeFor(&small), QSize(1000, 595));
    EXPECT_EQ(FeaturesPanelView::cardSizeFor(nullptr), QSize(990, 760));
    // Never larger than the window it is shown in.
    panel->resize(700, 500);
    drainEvents(1);
    EXPECT_LE(panel->card()->width(), 700);
    EXPECT_LE(panel->card()->height(), 500);
}

TEST_F(FeaturesPanel, Drawing) {
    ASSERT_TRUE(waitFor([&] { return !panel->card()->graphicsEffect(); }, 3000)) << "the card settles";
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            QWidget* card = panel->card();
            const QImage img = renderWidget(*card, dpr, Qt::black);
            // The panel fill below the content, the header band above it.
            EXPECT_TRUE(near(at(img, card->width() / 2.0, card->height() - 6), ZelvarColors::bgPanel(), 4));
            EXPECT_TRUE(near(at(img, card->width() / 2.0, 3),
                             over(withOpacity(ZelvarColors::bgElevated(), 0.5), ZelvarColors::bgPanel()), 4));
            // The first unique card: its accent bar, and its working status dot.
            FeatureGrid* grid = panel->grids()[0];
            const QRectF first = grid->cardRects()[0];
            const QImage g = renderWidget(*grid, dpr, ZelvarColors::bgPanel());
            EXPECT_TRUE(near(at(g, first.left() + 1, first.center().y()),
                             over(withOpacity(ZelvarColors::accentPrimary(), 0.4), ZelvarColors::bgSurface()), 12));
            const qreal dotY = first.top() + 10 + QFontMetricsF(ZelvarFonts::system(11, QFont::DemiBold)).height() / 2;
            EXPECT_TRUE(near(at(g, first.left() + 2 + 10 + 2.5, dotY), FeaturesPanelView::statusColor(FeatureStatus::working), 12));
        }
    }
}

// The window opens the panel from its flag and dispatches the chosen id.
class FeaturesInWindow : public MainViewTest {};

TEST_F(FeaturesInWindow, ChosenFeatureReachesTheDispatcher) {
    makeView(PanelRegistry::application());
    drainEvents(1);
    view->state().showFeaturesPanel.set(true);
    drainEvents(2);
    auto* panel = view->modalLayer()->layer(5)->findChild<FeaturesPanelView*>();
    ASSERT_TRUE(panel);
    panel->setShowHighlights(false);
    panel->setSearchQuery("Mixer Panel");
    ASSERT_EQ(panel->grids().size(), 1u);
    FeatureGrid* grid = panel->grids()[0];
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cardRects()[0].center().toPoint());
    EXPECT_EQ(view->state().rightTab.get(), "mixer");
    EXPECT_TRUE(waitFor([&] { return !view->state().showFeaturesPanel.get(); }, 3000));
    EXPECT_FALSE(view->modalLayer()->layer(5));
}
