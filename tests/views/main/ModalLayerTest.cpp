// The modal layer: each presentation flag opens and closes its layer, the framed cards, the
// factory panel's two forms, the drop highlight, and Escape closing one layer per press.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWindow>

#include "views/main/DropOverlay.h"
#include "views/main/FramedModal.h"
#include "views/main/KeyMonitor.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/ModalCloseButton.h"
#include "views/main/ModalLayer.h"
#include "views/main/NewDeviceBanner.h"
#include "views/main/VersionStamp.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"

using namespace zv;
using namespace zv::test;

namespace {

class Modals : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        makeView();
    }
    ViewField<bool>& flag(ViewFieldId id) {
        ContentViewState& s = state();
        switch (id) {
        case ViewFieldId::isDropTargeted: return s.isDropTargeted;
        case ViewFieldId::showSettings: return s.showSettings;
        case ViewFieldId::showPluginBrowser: return s.showPluginBrowser;
        case ViewFieldId::showSampleBrowser: return s.showSampleBrowser;
        case ViewFieldId::showFeaturesPanel: return s.showFeaturesPanel;
        case ViewFieldId::showPFactoryPanel: return s.showPFactoryPanel;
        case ViewFieldId::showIdeasPanel: return s.showIdeasPanel;
        case ViewFieldId::showFeatureShowcase: return s.showFeatureShowcase;
        case ViewFieldId::showTestMap: return s.showTestMap;
        case ViewFieldId::showBugMap: return s.showBugMap;
        case ViewFieldId::showBounceSheet: return s.showBounceSheet;
        case ViewFieldId::showKeyboardOverlay: return s.showKeyboardOverlay;
        case ViewFieldId::showMatrixPanel: return s.showMatrixPanel;
        default: break;
        }
        throw std::logic_error("not a modal flag");
    }
    ModalLayer& modal() { return *view->modalLayer(); }
    // An Escape press as the window gets it.
    void escape() {
        QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
        drainEvents(1);
    }
};

// What each layer shows: its framed card (with header title) or the view itself.
struct LayerCase {
    int index;
    const char* view;  // the view inside (the hosted view of a card)
    QSize card;        // framed cards
    const char* title; // header title ("" for none)
};
const LayerCase kLayers[] = {
    {2, "SettingsPanelView", {540, 420}, "Settings"},
    {3, "PluginBrowserView", {1000, 700}, "Plugin Browser"},
    {4, "SampleBrowserView", {540, 420}, "Sample Browser"},
    {5, "FeaturesPanelView", {}, ""},
    {6, "PFactoryMetalView", {}, ""},
    {7, "IdeasPanelView", {}, ""},
    {8, "FeatureShowcaseView", {}, ""},
    {9, "TestMapView", {}, ""},
    {10, "BugMapView", {}, ""},
    {11, "BounceView", {420, 340}, ""},
    {12, "keyboardShortcutsOverlay", {}, ""},
    {13, "matrixPanelOverlay", {}, ""},
};

} // namespace

TEST_F(Modals, EachFlagOpensAndClosesItsLayer) {
    for (int i = 1; i <= ModalLayer::layerCount; ++i) EXPECT_EQ(modal().layer(i), nullptr) << i;
    for (const LayerCase& c : kLayers) {
        ViewField<bool>& f = flag(ModalLayer::layers()[std::size_t(c.index - 1)].flag);
        f.set(true);
        QWidget* layer = modal().layer(c.index);
        ASSERT_TRUE(layer) << c.index;
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->geometry(), view->rect()) << "over the whole window";
        auto* standIn = findStandIn(layer);
        ASSERT_TRUE(standIn) << c.view;
        EXPECT_EQ(standIn->objectName(), c.view);
        // The view closes itself through the flag it is handed.
        EXPECT_TRUE(standIn->isPresented.get());
        if (auto* framed = qobject_cast<FramedModal*>(layer)) {
            EXPECT_EQ(framed->card()->size(), c.card);
            EXPECT_EQ(framed->card()->geometry().center(), view->rect().center()) << "centred";
            EXPECT_EQ(framed->header() ? framed->header()->title() : QString(), QString::fromUtf8(c.title));
        } else {
            EXPECT_TRUE(c.card.isEmpty()) << c.index;
        }
        // Open layers lie above the content and below the version stamp.
        EXPECT_EQ(view->childAt(view->rect().center()) == view->contentArea(), false);
        standIn->isPresented.set(false);
        EXPECT_FALSE(f.get());
        EXPECT_EQ(modal().layer(c.index), nullptr) << "removed as soon as its flag clears";
    }
}

TEST_F(Modals, LaterLayersLieAboveEarlierOnesAndEveryLayerBelowTheStamp) {
    state().showSettings.set(true);
    state().showBounceSheet.set(true);
    auto* settings = qobject_cast<FramedModal*>(modal().layer(2));
    auto* bounce = qobject_cast<FramedModal*>(modal().layer(11));
    ASSERT_TRUE(settings && bounce);
    const QObjectList& kids = view->children();
    EXPECT_LT(kids.indexOf(settings), kids.indexOf(bounce));
    EXPECT_LT(kids.indexOf(bounce), kids.indexOf(view->versionStamp()));
    EXPECT_LT(kids.indexOf(view->versionStamp()), kids.indexOf(view->newDeviceBanner()));
    // A click outside the bounce card clears only the bounce flag; the settings are reachable.
    QTest::mouseClick(bounce->scrim(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(state().showBounceSheet.get());
    EXPECT_TRUE(state().showSettings.get());
    // A click on the card closes nothing; the close button and the scrim do.
    QTest::mouseClick(settings->card(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(state().showSettings.get());
    QTest::mouseClick(settings->header()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(state().showSettings.get());
    state().showSampleBrowser.set(true);
    QTest::mouseClick(qobject_cast<FramedModal*>(modal().layer(4))->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(state().showSampleBrowser.get());
}

TEST_F(Modals, FactoryPanelForms) {
    // The drawn form by default.
    state().showPFactoryPanel.set(true);
    EXPECT_EQ(typeOf(findStandIn(modal().layer(6))), "PFactoryMetalView");
    // The widget form, with "Back to Metal" in its top-trailing corner.
    state().showPFactoryDeclarative.set(true);
    QWidget* layer = modal().layer(6);
    EXPECT_EQ(typeOf(findStandIn(layer)), "PFactoryPanelView");
    auto* back = layer->findChild<QPushButton*>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "Back to Metal");
    EXPECT_EQ(back->geometry().right(), layer->width() - 1 - 12);
    EXPECT_EQ(back->y(), 12);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(state().showPFactoryPanel.get()) << "the panel stays open";
    EXPECT_FALSE(state().showPFactoryDeclarative.get());
    EXPECT_EQ(typeOf(findStandIn(modal().layer(6))), "PFactoryMetalView");
    // The choice outlives the panel: closed, set, opened again in the widget form.
    state().showPFactoryPanel.set(false);
    state().showPFactoryDeclarative.set(true);
    EXPECT_EQ(modal().layer(6), nullptr);
    state().showPFactoryPanel.set(true);
    EXPECT_EQ(typeOf(findStandIn(modal().layer(6))), "PFactoryPanelView");
}

TEST_F(Modals, CatalogueAndShowcaseHandTheirChoiceToTheDispatcher) {
    state().showFeaturesPanel.set(true);
    auto* catalogue = findStandIn(modal().layer(5));
    ASSERT_TRUE(catalogue && catalogue->featureAction);
    catalogue->featureAction("drum-machine");
    EXPECT_EQ(state().rightTab.get(), "drums");
    EXPECT_TRUE(state().showFeaturesPanel.get()) << "the catalogue closes itself, not the dispatcher";
    state().showFeatureShowcase.set(true);
    findStandIn(modal().layer(8))->featureAction("settings");
    EXPECT_TRUE(state().showSettings.get());
}

TEST_F(Modals, DropHighlightLetsEverythingThrough) {
    state().isDropTargeted.set(true);
    auto* overlay = qobject_cast<DropOverlay*>(modal().layer(1));
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NE(view->childAt(QPoint(800, 500)), overlay);
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = renderBare(*overlay, dpr);
        // Dimmed, and a dashed accent outline 4 points in (a dash begins at each corner).
        EXPECT_TRUE(near(at(img, 100, 100), black(0.3), 2));
        const QColor line = at(img, 4.5 + 1, 4.5);
        EXPECT_GT(line.alpha(), black(0.3).alpha() + 10) << "outline at the inset";
        EXPECT_TRUE(near(at(img, 2, 2), black(0.3), 2)) << "nothing outside the inset";
        EXPECT_GT(inkPixels(img), 0);
    }
    state().isDropTargeted.set(false);
    EXPECT_EQ(modal().layer(1), nullptr);
}

TEST_F(Modals, EscapeClosesOneLayerPerPressInOrder) {
    // Opened in the opposite order to the Escape order.
    std::vector<ViewFieldId> order = ModalLayer::escapeOrder();
    state().showKeyHints.set(true);
    for (auto it = order.rbegin(); it != order.rend(); ++it) flag(*it).set(true);
    for (std::size_t press = 0; press < order.size(); ++press) {
        escape();
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(flag(order[i]).get(), i > press) << "after press " << press << ", flag " << i;
    }
    EXPECT_FALSE(state().showKeyHints.get()) << "the keyboard overlay takes the key hints with it";
    // With nothing open, Escape passes on.
    escape();
    EXPECT_EQ(KeyMonitor::installed(), 1);
}

TEST_F(Modals, ThreeEscapesCloseShowcaseMatrixThenSettings) {
    state().showSettings.set(true);
    state().showFeatureShowcase.set(true);
    state().showMatrixPanel.set(true);
    escape();
    EXPECT_FALSE(state().showFeatureShowcase.get());
    EXPECT_TRUE(state().showMatrixPanel.get());
    escape();
    EXPECT_FALSE(state().showMatrixPanel.get());
    EXPECT_TRUE(state().showSettings.get());
    escape();
    EXPECT_FALSE(state().showSettings.get());
}

TEST_F(Modals, KeyMonitorIsInstalledOnceAndEachPressActsOnce) {
    int downs = 0;
    view->keyMonitor()->setKeyDownHandler([&](QKeyEvent&) {
        ++downs;
        return false;
    });
    // Showing the window again installs nothing more.
    view->hide();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(KeyMonitor::installed(), 1);
    QTest::keyClick(view->windowHandle(), Qt::Key_Z);
    EXPECT_EQ(downs, 1) << "a press the monitor passes on still acts only once";
    // A focused child that ignores the key: still once.
    auto* child = new QWidget(view->contentArea());
    child->setFocusPolicy(Qt::StrongFocus);
    child->show();
    child->setFocus();
    QTest::keyClick(view->windowHandle(), Qt::Key_Z);
    EXPECT_EQ(downs, 2);
}

TEST_F(Modals, FramedCardLook) {
    state().showSettings.set(true);
    auto* framed = qobject_cast<FramedModal*>(modal().layer(2));
    auto* entry = framed->card()->findChild<ModalEntryModifier*>();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(waitFor([&] { return entry->progress() >= 1; }, 10000)) << "the entry animation has run";
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage card = renderWidget(*framed->card(), dpr);
            // The panel fill inside, the metal outline on the edge, transparent corners.
            EXPECT_TRUE(near(at(card, 270, 300), ZelvarColors::bgPanel(), 3)) << theme.toStdString();
            EXPECT_TRUE(near(at(card, 0.5, 210), ZelvarColors::metalDark(), 40)) << theme.toStdString();
            EXPECT_EQ(at(card, 0, 0).alpha(), 0) << "rounded corner";
            // Header: the title's row and the close button's disc.
            const QRect close = framed->header()->closeButton()->geometry().translated(framed->header()->pos());
            EXPECT_TRUE(near(at(card, close.center().x() + 0.5, close.top() + 3.5), ZelvarColors::bgElevated(), 12));
        }
    }
}
