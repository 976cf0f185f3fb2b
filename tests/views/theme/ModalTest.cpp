// The modal scrim and its blurred material, the entry animation of a card, and tooltips.
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/VisualEffectBlur.h"
#include "views/theme/ZelvarEffects.h"

using namespace zv;
using namespace zv::test;

namespace {

// A window whose content is a white field with a black square and a red card on top.
class ModalTest : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        window.resize(400, 300);
        content = new QWidget(&window);
        content->setGeometry(window.rect());
        content->setAutoFillBackground(true);
        QPalette white;
        white.setColor(QPalette::Window, Qt::white);
        content->setPalette(white);
        auto* square = new QWidget(content);
        square->setAutoFillBackground(true);
        QPalette black;
        black.setColor(QPalette::Window, Qt::black);
        square->setPalette(black);
        square->setGeometry(100, 100, 60, 60);
    }
    QWidget* addCard() {
        auto* card = new QWidget(&window);
        card->setAutoFillBackground(true);
        QPalette red;
        red.setColor(QPalette::Window, Qt::red);
        card->setPalette(red);
        card->setGeometry(250, 50, 100, 100);
        return card;
    }
    QWidget window;
    QWidget* content = nullptr;
};

} // namespace

TEST_F(ModalTest, ScrimCoversItsParentAndAClickAsksOnceToDismiss) {
    int dismissals = 0;
    auto* scrim = new ModalScrim(&window, [&] { ++dismissals; });
    QWidget* card = addCard();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(scrim->geometry(), window.rect());
    window.resize(500, 350);
    EXPECT_EQ(scrim->geometry(), window.rect()) << "follows its parent";

    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(dismissals, 1);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(dismissals, 1) << "a click on the card is not a click on the scrim";
    EXPECT_TRUE(scrim->isVisible()) << "the scrim dismisses nothing itself";
    // A press that ends off the scrim is no click.
    QTest::mousePress(scrim, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(scrim, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(dismissals, 1);
}

TEST_F(ModalTest, ScrimHidesWhatLiesBehindItButNotTheCard) {
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        auto* scrim = new ModalScrim(&window);
        QWidget* card = addCard();
        scrim->show();
        card->show();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(window, dpr);
            const QColor overSquare = at(img, 130, 130), overWhite = at(img, 20, 250);
            EXPECT_LT(luminance(overWhite), 0.3) << "dark material over the content";
            EXPECT_LT(std::abs(luminance(overWhite) - luminance(overSquare)), 0.15) << "the black square is not legible";
            EXPECT_LT(std::abs(overWhite.red() - overWhite.green()), 6) << "the red card above is not in the backdrop";
            EXPECT_EQ(at(img, 300, 100), QColor(Qt::red)) << "the card lies over the scrim";
        }
        EXPECT_FALSE(scrim->blur()->backdrop().isNull());
        delete card;
        delete scrim;
    }
}

TEST_F(ModalTest, CardEntersEachTimeItIsShownAndSettles) {
    QWidget* card = addCard();
    card->hide();
    ModalEntryModifier* entry = modalEntry(card);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    card->show();
    EXPECT_TRUE(entry->appeared());
    EXPECT_LT(entry->progress(), 0.5);
    EXPECT_NEAR(entry->scale(), 0.95 + 0.05 * entry->progress(), 1e-9);
    EXPECT_NE(card->graphicsEffect(), nullptr);
    // Mid-way the card is translucent: the content shows through.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->progress() >= 1; }, 3000));
    EXPECT_EQ(entry->opacity(), 1);
    EXPECT_EQ(entry->offsetY(), 0);
    EXPECT_EQ(card->graphicsEffect(), nullptr) << "a settled card draws as usual";
    EXPECT_EQ(at(renderWidget(window, 1), 300, 100), QColor(Qt::red));

    // Changes inside a shown card do not replay it.
    card->update();
    card->resize(110, 100);
    EXPECT_EQ(entry->progress(), 1);

    card->hide();
    card->show();
    EXPECT_LT(entry->progress(), 1) << "shown again: enters again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->progress() >= 1; }, 3000));
}

TEST_F(ModalTest, TooltipsLeaveClicksAlone) {
    auto* button = new QPushButton("Z", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ZelvarEffects::tooltip(button, "Zoom in (+)");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->toolTip(), "Zoom in (+)");
    ZelvarEffects::tooltip(button, "Zoom out (-)");
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), "Zoom out (-)") << "the latest text shows";
    QToolTip::hideText();
}
