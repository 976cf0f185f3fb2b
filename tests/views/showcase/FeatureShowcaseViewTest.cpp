// The feature showcase: sidebar, grouped grid, search, selection, detail and its routes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "support/EventLoop.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/ModalLayer.h"
#include "views/showcase/FeatureShowcaseView.h"
#include "views/showcase/ShowcaseGrid.h"
#include "views/theme/ModalScrim.h"

using namespace zv;
using namespace zv::test;

namespace {

class Showcase : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        open();
    }
    void open() {
        presented = true;
        routes.clear();
        Binding<bool> flag([this] { return presented; }, [this](const bool& v) { presented = v; });
        view = std::make_unique<FeatureShowcaseView>(flag, [this](const std::string& r) { routes.push_back(r); });
        view->resize(1500, 950);
        view->show();
        drainEvents(2);
    }
    // Clicks the card of item `id` in whichever grid shows it.
    bool clickCard(int64_t id) {
        for (ShowcaseGrid* g : view->grids()) {
            const auto rects = g->cardRects();
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (g->items()[i].id == id) {
                    QTest::mouseClick(g, Qt::LeftButton, {}, rects[i].center().toPoint());
                    return true;
                }
        }
        return false;
    }
    bool presented = true;
    std::vector<std::string> routes;
    std::unique_ptr<FeatureShowcaseView> view;
};

} // namespace

TEST_F(Showcase, HeaderCountsTheWholeTable) {
    EXPECT_EQ(FeatureShowcaseView::pillTexts(), (QStringList{"18 DSP", "21 Working", "7 UI", "19 Spec"}));
    EXPECT_EQ(view->searchField()->placeholderText(), "Search 65 ideas...");
    const QSize hd(1920, 1080), laptop(1280, 800);
    EXPECT_EQ(FeatureShowcaseView::cardSizeFor(&hd), QSize(1400, 820));
    EXPECT_EQ(FeatureShowcaseView::cardSizeFor(&laptop), QSize(1280, 704));
    EXPECT_EQ(FeatureShowcaseView::cardSizeFor(nullptr), QSize(1260, 792));
}

TEST_F(Showcase, GroupingFollowsCategoryAndSearch) {
    struct Case {
        int entry; // 0: All Ideas, 1…9: the categories
        const char* query;
        QStringList titles;
        std::vector<std::vector<int64_t>> grids;
    };
    const std::vector<Case> cases{
        {0, "", {}, {}}, // checked below: nine sections
        {0, "resonat", {"INSTRUMENTS & SYNTHESIS", "EFFECTS & PROCESSING"}, {{1}, {15}}},
        {3, "forth", {}, {{18, 19, 20, 21, 22, 23, 24}}},
        {4, "", {}, {{25, 26, 27, 28, 29, 30, 31}}},
        {9, "zzz", {}, {}},
        {0, "zzz", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.query);
        QTest::mouseClick(view->sidebarEntries()[std::size_t(c.entry)], Qt::LeftButton);
        view->searchField()->setText(QString::fromLatin1(c.query));
        if (c.entry == 0 && std::string(c.query).empty()) {
            EXPECT_EQ(view->sectionTitles().size(), 9);
            EXPECT_EQ(view->grids().size(), 9u);
            continue;
        }
        EXPECT_EQ(view->sectionTitles(), c.titles);
        std::vector<std::vector<int64_t>> grids;
        for (ShowcaseGrid* g : view->grids()) {
            grids.emplace_back();
            for (const ShowcaseItem& i : g->items()) grids.back().push_back(i.id);
        }
        EXPECT_EQ(grids, c.grids);
        EXPECT_EQ(view->showsEmptyState(), c.grids.empty());
    }
}

TEST_F(Showcase, SelectingShowsTheDetailAndTryItNavigates) {
    ASSERT_TRUE(clickCard(52));
    ASSERT_TRUE(view->selectedItem());
    EXPECT_EQ(view->selectedItem()->id, 52);
    EXPECT_TRUE(view->detailPanel()->isVisible());
    EXPECT_EQ(view->detailPanel()->width(), FeatureShowcaseView::detailWidth);
    ASSERT_TRUE(view->tryItButton());
    QTest::mouseClick(view->tryItButton(), Qt::LeftButton);
    EXPECT_EQ(routes, std::vector<std::string>{"punch-record"});
    EXPECT_TRUE(presented) << "the route goes first, the showcase closes after its fade";
    EXPECT_TRUE(waitFor([&] { return !presented; }, 3000));
}

TEST_F(Showcase, DetailCloseKeepsTheSearch) {
    view->searchField()->setText("reverb");
    ASSERT_TRUE(clickCard(9));
    EXPECT_FALSE(view->tryItButton()) << "an item without a route has no Try It";
    QTest::mouseClick(view->detailCloseButton(), Qt::LeftButton);
    EXPECT_FALSE(view->selectedItem());
    EXPECT_FALSE(view->detailPanel()->isVisible());
    EXPECT_EQ(view->searchQuery(), "reverb");
    EXPECT_TRUE(presented);
}

TEST_F(Showcase, ClosingWaysAndAFreshStart) {
    for (int way = 0; way < 2; ++way) {
        open();
        QTest::mouseClick(view->sidebarEntries()[2], Qt::LeftButton);
        if (way == 0) QTest::mouseClick(view->scrim(), Qt::LeftButton, {}, QPoint(3, 3));
        else QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !presented; }, 3000)) << way;
        EXPECT_TRUE(routes.empty());
    }
    open();
    EXPECT_FALSE(view->selectedCategory());
    EXPECT_FALSE(view->selectedItem());
    EXPECT_EQ(view->searchQuery(), "");
}

TEST_F(Showcase, Drawing) {
    ASSERT_TRUE(waitFor([&] { return !view->card()->graphicsEffect(); }, 3000));
    ASSERT_TRUE(clickCard(2)); // in the first section, inside the visible part of the grid
    drainEvents(2);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            // The selected card is tinted with the accent; its neighbour is not.
            ShowcaseGrid* g = view->grids()[0];
            const auto rects = g->cardRects();
            ASSERT_EQ(g->items()[1].id, 2);
            const QImage img = renderWidget(*g, dpr, ZelvarColors::bgPanel());
            const QColor selected = at(img, rects[1].right() - 30, rects[1].bottom() - 4);
            const QColor plain = at(img, rects[0].right() - 30, rects[0].bottom() - 4);
            EXPECT_GT(distance(selected, plain), 3);
            // The detail column's fill.
            const QImage detail = renderWidget(*view->detailPanel(), dpr, Qt::black);
            EXPECT_TRUE(near(at(detail, 100, detail.height() / dpr - 4), ZelvarColors::bgSecondary(), 4));
        }
    }
}

class ShowcaseInWindow : public MainViewTest {};

TEST_F(ShowcaseInWindow, ARouteOpensItsPanel) {
    makeView(PanelRegistry::application());
    drainEvents(1);
    view->state().showFeatureShowcase.set(true);
    drainEvents(2);
    auto* showcase = view->modalLayer()->layer(8)->findChild<FeatureShowcaseView*>();
    ASSERT_TRUE(showcase);
    showcase->selectItem(34);
    ASSERT_TRUE(showcase->tryItButton());
    QTest::mouseClick(showcase->tryItButton(), Qt::LeftButton);
    EXPECT_EQ(view->state().rightTab.get(), "spectrogram");
    EXPECT_TRUE(waitFor([&] { return !view->state().showFeatureShowcase.get(); }, 3000));
}
