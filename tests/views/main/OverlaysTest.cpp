// The pitch ribbon, the keyboard shortcuts card and the panel matrix, as the window shows them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include "support/FeatureDoubles.h"
#include "views/main/FramedModal.h"
#include "views/main/KeyboardShortcutsOverlay.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/MatrixPanelOverlay.h"
#include "views/main/ModalCloseButton.h"
#include "views/main/ModalLayer.h"
#include "views/main/PitchRibbon.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ThemeManager.h"

using namespace zv;
using namespace zv::test;

namespace {

class Overlays : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        installTracingInstruments(engine, trace);
        makeView(PanelRegistry::application());
        // After the window's first turn: the timeline selects its seeded track's instrument then.
        drainEvents(1);
        engine.instrumentMode.kind = InstrumentMode::Case::fm;
    }
    std::vector<std::string> notes() const {
        std::vector<std::string> n;
        for (const auto& l : trace)
            if (l.rfind("on ", 0) == 0 || l.rfind("off ", 0) == 0) n.push_back(l.substr(0, l.find(' ')) + l.substr(l.find(' ', l.find(' ') + 1)));
        return n;
    }
    template <class T>
    T* overlay(int layer) {
        QWidget* l = view->modalLayer()->layer(layer);
        return l ? l->findChild<T*>() : nullptr;
    }
    void click(QWidget* w, QPoint at = {}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        drainEvents(1);
    }
    Trace trace;
};

} // namespace

TEST(PitchRibbonMap, XToNote) {
    struct Case {
        qreal x, width;
        int note;
    };
    const std::vector<Case> cases{{0, 480, 36},    {-50, 480, 36},  {9.99, 480, 36}, {10, 480, 37},
                                  {240, 480, 60},  {479.9, 480, 83}, {480, 480, 84},  {900, 480, 84},
                                  {0.5, 1, 60},    {100, 0, 36}};
    for (const Case& c : cases) EXPECT_EQ(PitchRibbon::midiFromX(c.x, c.width), c.note) << c.x << " of " << c.width;
    for (int n : {37, 39, 42, 44, 46}) EXPECT_TRUE(PitchRibbon::isBlackKey(n));
    for (int n : {36, 38, 40, 41, 43, 45, 47}) EXPECT_FALSE(PitchRibbon::isBlackKey(n));
}

TEST_F(Overlays, TheRibbonPlaysAndGlides) {
    PitchRibbon ribbon(engine);
    ribbon.resize(480, 24);
    ribbon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ribbon));
    // A click without movement: one note on, one off.
    QTest::mousePress(&ribbon, Qt::LeftButton, {}, QPoint(240, 12));
    EXPECT_EQ(ribbon.activeNote(), std::optional<uint8_t>(60));
    QTest::mouseRelease(&ribbon, Qt::LeftButton, {}, QPoint(240, 12));
    EXPECT_EQ(notes(), (std::vector<std::string>{"on 60 100", "off 60"}));
    EXPECT_FALSE(ribbon.activeNote());

    // A slow drag across: each semitone once, each preceded by the end of the last.
    trace.clear();
    QTest::mousePress(&ribbon, Qt::LeftButton, {}, QPoint(0, 12));
    for (int x = 1; x <= 500; x += 3) QTest::mouseMove(&ribbon, QPoint(x, 12));
    QTest::mouseRelease(&ribbon, Qt::LeftButton, {}, QPoint(500, 12));
    const auto n = notes();
    int ons = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
        if (n[i].rfind("on ", 0) != 0) continue;
        ++ons;
        if (i > 0) {
            EXPECT_EQ(n[i - 1].rfind("off ", 0), 0u) << "before " << n[i];
        }
    }
    EXPECT_LE(ons, 49);
    EXPECT_EQ(n.front(), "on 36 100");
    EXPECT_EQ(n[n.size() - 2], "on 84 100") << "past the right edge plays C6";
    EXPECT_EQ(n.back(), "off 84");
}

TEST_F(Overlays, TheRibbonDrawsItsMarker) {
    PitchRibbon ribbon(engine);
    ribbon.resize(480, 24);
    ribbon.show();
    QTest::mousePress(&ribbon, Qt::LeftButton, {}, QPoint(240, 12));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " " + std::to_string(dpr));
            const QImage img = renderBare(ribbon, dpr);
            const QColor marker = img.pixelColor((QPointF(240, 12) * dpr).toPoint());
            const QColor accent = ZelvarColors::accentPrimary();
            EXPECT_NEAR(marker.red(), accent.red(), 40);
            EXPECT_NEAR(marker.green(), accent.green(), 40);
            EXPECT_NEAR(marker.blue(), accent.blue(), 40);
            // Far from the marker and the grid, the inset background shows.
            const QColor back = img.pixelColor((QPointF(3, 3) * dpr).toPoint());
            EXPECT_LT(std::abs(back.lightness() - ZelvarColors::bgInset().lightness()), 30);
        }
    }
    QTest::mouseRelease(&ribbon, Qt::LeftButton, {}, QPoint(240, 12));
}

TEST_F(Overlays, ShortcutsCardListsEveryRowAndFollowsTheNoteKeyboard) {
    QTest::keyClick(view->windowHandle(), Qt::Key_Slash, Qt::ControlModifier);
    auto* card = overlay<KeyboardShortcutsOverlay>(12);
    ASSERT_TRUE(card);
    drainEvents();
    ASSERT_EQ(card->rows().size(), 57u);
    EXPECT_EQ(KeyboardShortcutsOverlay::shortcuts().front(), (std::pair<QString, QString>{"Space", "Play / Pause"}));
    EXPECT_EQ(KeyboardShortcutsOverlay::shortcuts().back(), (std::pair<QString, QString>{"Esc", "Close Modal"}));
    const auto& rows = card->rows();
    EXPECT_EQ(rows[0]->y(), rows[1]->y()) << "left to right";
    EXPECT_LT(rows[0]->x(), rows[1]->x());
    EXPECT_EQ(rows[56]->x(), rows[0]->x()) << "the last row stands alone on the left";
    EXPECT_GT(rows[56]->y(), rows[55]->y());
    EXPECT_EQ(card->frame()->card()->size(), KeyboardShortcutsOverlay::cardSize);
    EXPECT_EQ(card->frame()->card()->geometry().center(), view->rect().center());

    EXPECT_FALSE(card->footer()->isVisible());
    QTest::keyClick(view->windowHandle(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(card->footer()->isVisible()) << "the footer follows the note keyboard while open";
    EXPECT_TRUE(state().showKeyboardOverlay.get());

    // A click in the card does nothing; the close button and the backdrop close it.
    click(card->frame()->card(), QPoint(300, 300));
    EXPECT_TRUE(state().showKeyboardOverlay.get());
    click(card->frame()->header()->closeButton());
    EXPECT_FALSE(state().showKeyboardOverlay.get());
    state().showKeyboardOverlay.set(true);
    card = overlay<KeyboardShortcutsOverlay>(12);
    ASSERT_TRUE(card && card->frame()->backdrop());
    click(card->frame()->backdrop(), QPoint(5, 5));
    EXPECT_FALSE(state().showKeyboardOverlay.get());
}

TEST_F(Overlays, ShortcutsCardLook) {
    state().showKeyboardOverlay.set(true);
    ASSERT_TRUE(waitFor([&] { return view->modalLayer()->layer(12) && !view->modalLayer()->layer(12)->graphicsEffect(); }, 10000));
    auto* card = overlay<KeyboardShortcutsOverlay>(12);
    QWidget* face = card->frame()->card();
    auto* entry = face->findChild<ModalEntryModifier*>();
    ASSERT_TRUE(entry && waitFor([&] { return entry->progress() >= 1; }, 10000));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " " + std::to_string(dpr));
            const QImage img = renderBare(*view, dpr);
            // In the body's margin, left of the first column.
            const QPoint inCard = face->geometry().topLeft() + QPoint(8, 300);
            const QColor fill = img.pixelColor((QPointF(inCard) * dpr).toPoint());
            EXPECT_LT(std::abs(fill.lightness() - ZelvarColors::bgPanel().lightness()), 12)
                << "the card's panel fill " << fill.name().toStdString() << " " << ZelvarColors::bgPanel().name().toStdString();
            const QColor outside = img.pixelColor((QPointF(5, view->height() - 5) * dpr).toPoint());
            EXPECT_LT(outside.lightness(), 110) << "the backdrop darkens the window";
        }
    }
}

TEST_F(Overlays, EveryMatrixButtonOpensItsPanel) {
    struct Expect {
        std::string tab;
        bool plugins = false, settings = false;
    };
    const auto& items = MatrixPanelOverlay::matrixItems();
    ASSERT_EQ(items.size(), 21u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].name.toStdString());
        state().rightTab.set("sound");
        state().showPluginBrowser.set(false);
        state().showSettings.set(false);
        QTest::keyClick(view->windowHandle(), Qt::Key_M, Qt::ShiftModifier);
        ASSERT_TRUE(state().showMatrixPanel.get());
        auto* matrix = overlay<MatrixPanelOverlay>(13);
        ASSERT_TRUE(matrix);
        ASSERT_EQ(matrix->cells().size(), 21u);
        MatrixCellView* cell = matrix->cells()[i];
        EXPECT_EQ(cell->item().id, items[i].id);
        // Scrolled to, it can be clicked: every button is reachable.
        matrix->grid()->ensureWidgetVisible(cell, 0, 0);
        drainEvents(1);
        const QRect visible = matrix->grid()->viewport()->rect();
        const QRect at(cell->mapTo(matrix->grid()->viewport(), QPoint()), cell->size());
        EXPECT_TRUE(visible.contains(at)) << "cell " << i;
        click(cell);
        EXPECT_FALSE(state().showMatrixPanel.get());
        const QString id = items[i].id;
        if (id == "plugin-browser") {
            EXPECT_TRUE(state().showPluginBrowser.get());
            EXPECT_EQ(state().rightTab.get(), "sound");
        } else if (id == "settings") {
            EXPECT_TRUE(state().showSettings.get());
            EXPECT_EQ(state().rightTab.get(), "sound");
        } else {
            EXPECT_EQ(state().rightTab.get(), id.toStdString());
        }
    }
}

TEST_F(Overlays, MatrixLayoutAndClosing) {
    QTest::keyClick(view->windowHandle(), Qt::Key_M, Qt::ShiftModifier);
    auto* matrix = overlay<MatrixPanelOverlay>(13);
    ASSERT_TRUE(matrix);
    drainEvents();
    const auto& cells = matrix->cells();
    EXPECT_EQ(matrix->frame()->card()->size(), MatrixPanelOverlay::cardSize);
    EXPECT_EQ(cells[0]->height(), MatrixCellView::cellHeight);
    EXPECT_EQ(cells[3]->y(), cells[0]->y()) << "four to a row";
    EXPECT_GT(cells[4]->y(), cells[0]->y());
    EXPECT_EQ(cells[20]->x(), cells[0]->x()) << "Settings alone in the first column";
    EXPECT_GT(matrix->grid()->verticalScrollBar()->maximum(), 0) << "the grid scrolls within the card";

    // Escape closes the overlays one at a time, the matrix first.
    state().showKeyboardOverlay.set(true);
    QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(state().showMatrixPanel.get());
    EXPECT_TRUE(state().showKeyboardOverlay.get());
    QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(state().showKeyboardOverlay.get());

    // The close button and the scrim close it; a click between buttons does not.
    state().showMatrixPanel.set(true);
    matrix = overlay<MatrixPanelOverlay>(13);
    click(matrix->frame()->card(), QPoint(4, matrix->frame()->card()->height() - 4));
    EXPECT_TRUE(state().showMatrixPanel.get());
    click(matrix->frame()->header()->closeButton());
    EXPECT_FALSE(state().showMatrixPanel.get());
}

TEST_F(Overlays, AHoveredMatrixButtonIsOutlinedInTheAccent) {
    state().showMatrixPanel.set(true);
    auto* matrix = overlay<MatrixPanelOverlay>(13);
    ASSERT_TRUE(matrix);
    MatrixCellView* cell = matrix->cells()[0];
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(cell->isHovered());
    ASSERT_TRUE(waitFor([&] { return cell->hoverAmount() >= 1; }, 5000));
    const QImage img = renderBare(*cell, 1);
    const QColor edge = img.pixelColor(cell->width() / 2, 0);
    EXPECT_NEAR(edge.red(), ZelvarColors::accentPrimary().red(), 40);
    EXPECT_NEAR(edge.blue(), ZelvarColors::accentPrimary().blue(), 40);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell, &leave);
    EXPECT_FALSE(cell->isHovered());
}
