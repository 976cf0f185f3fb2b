// Foreground styles, the pinch report, the counting number transition and the symbol effect.
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

#include "views/theme/NumericTextLabel.h"
#include "views/theme/SymbolView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/VenturaCompat.h"
#include "views/theme/ZelvarFonts.h"

using namespace zv;
using namespace zv::test;

namespace {

class CompatTest : public ThemeTest {};

// The strongest-inked pixel of a rendered widget within `area` (logical points).
QColor darkestInk(const QImage& img, const QColor& background, QRectF area = {}) {
    if (area.isNull()) area = QRectF(QPointF(0, 0), img.deviceIndependentSize());
    QColor best = background;
    int bestDistance = 0;
    for (qreal y = area.top(); y < area.bottom(); y += 0.5)
        for (qreal x = area.left(); x < area.right(); x += 0.5) {
            const QColor c = at(img, x, y);
            if (distance(c, background) > bestDistance) bestDistance = distance(c, background), best = c;
        }
    return best;
}

QLabel* bigLabel(const QString& text, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setFont(ZelvarFonts::system(28, QFont::Black));
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->adjustSize();
    return l;
}

} // namespace

TEST_F(CompatTest, ForegroundFollowsTheThemeRole) {
    std::unique_ptr<QLabel> label(bigLabel("MIX"));
    compatForegroundStyle(label.get(), ColorRef(&ThemePalette::accentPrimary));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), ThemePalette::zelvarDark().accentPrimary);
    EXPECT_TRUE(near(darkestInk(renderWidget(*label, 2), Qt::white), ThemePalette::zelvarDark().accentPrimary, 12));
    useTheme(ThemeManager::lightId);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), ThemePalette::studioLight().accentPrimary);
    EXPECT_TRUE(near(darkestInk(renderWidget(*label, 1), Qt::white), ThemePalette::studioLight().accentPrimary, 12));
}

TEST_F(CompatTest, FixedColourKeepsItsOpacityAndALaterCallReplacesIt) {
    QLabel label("x");
    compatForegroundStyle(&label, ColorRef(QColor(Qt::red), 0.3));
    EXPECT_NEAR(label.palette().color(QPalette::WindowText).alphaF(), 0.3, 0.01);
    compatForegroundStyle(&label, ColorRef(QColor(Qt::blue)));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    useTheme(ThemeManager::lightId);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue)) << "a fixed colour ignores the theme";
}

TEST_F(CompatTest, GradientFillsTheGlyphsLeadingToTrailing) {
    std::unique_ptr<QLabel> label(bigLabel("MMMMMM"));
    QLinearGradient g(0, 0, 1, 0);
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    compatForegroundStyle(label.get(), g);
    const QImage img = renderWidget(*label, 2);
    // Over the ink of each quarter, red against blue.
    auto redOverBlue = [&](qreal x0, qreal x1) {
        long balance = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = int(x0 * 2); x < int(x1 * 2); ++x) {
                const QColor c = img.pixelColor(x, y);
                balance += (255 - c.blue()) - (255 - c.red()); // ink that is red minus ink that is blue
            }
        return balance;
    };
    const qreal w = label->width();
    EXPECT_GT(redOverBlue(0, w / 4), 0);
    EXPECT_LT(redOverBlue(3 * w / 4, w), 0);
}

TEST_F(CompatTest, ContainerStyleReachesOnlyChildrenWithoutTheirOwn) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    QLabel* own = bigLabel("A");
    QLabel* plain = bigLabel("B");
    auto* symbol = new SymbolView("stop.fill", 20);
    layout->addWidget(own);
    layout->addWidget(plain);
    layout->addWidget(symbol);
    compatForegroundStyle(own, ColorRef(QColor(Qt::blue)));
    compatForegroundStyle(&row, ColorRef(QColor(Qt::red)));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_TRUE(near(darkestInk(renderWidget(*own, 2), Qt::white), Qt::blue, 12));
    EXPECT_TRUE(near(darkestInk(renderWidget(*plain, 2), Qt::white), Qt::red, 12));
    const QImage s = renderWidget(*symbol, 2);
    EXPECT_TRUE(near(at(s, symbol->width() / 2.0, symbol->height() / 2.0), Qt::red, 4));
}

TEST_F(CompatTest, PinchReportsTotalMagnificationAfterTheThreshold) {
    QWidget w;
    w.resize(100, 100);
    std::vector<qreal> reports;
    compatMagnifyGesture(&w, [&](qreal m) { reports.push_back(m); });
    auto gesture = [&](Qt::NativeGestureType type, qreal value) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(50, 50), QPointF(50, 50),
                              QPointF(50, 50), value, QPointF());
        QApplication::sendEvent(&w, &e);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.005);
    EXPECT_TRUE(reports.empty()) << "under 0.01 from 1 nothing is reported";
    gesture(Qt::ZoomNativeGesture, 0.01);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0], 1.005 * 1.01, 1e-9);
    gesture(Qt::ZoomNativeGesture, 0.2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1], 1.005 * 1.01 * 1.2, 1e-9) << "the total since the pinch began";
    gesture(Qt::ZoomNativeGesture, -0.001);
    EXPECT_EQ(reports.size(), 3u) << "once begun, every change is reported";
    gesture(Qt::EndNativeGesture, 0);
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.25);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_NEAR(reports.back(), 1.25, 1e-9) << "a new pinch starts from 1";
}

TEST_F(CompatTest, NumberRollsToItsNewValue) {
    NumericTextLabel label("CC 12");
    label.setFont(ZelvarFonts::system(24, QFont::Black));
    label.resize(200, 40);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.setText("CC 13");
    EXPECT_EQ(label.transitionProgress(), 1) << "without the transition the text changes at once";

    compatContentTransition(&label);
    label.setTransitionDuration(300);
    label.setText("CC 11");
    EXPECT_LT(label.transitionProgress(), 1);
    const QImage rolling = renderWidget(label, 1, Qt::white);
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.transitionProgress() >= 1; }, 3000));
    const QImage settled = renderWidget(label, 1, Qt::white);
    EXPECT_NE(rolling, settled);
    // The unchanged characters stood still.
    const qreal prefix = QFontMetricsF(label.font()).horizontalAdvance("CC ");
    EXPECT_EQ(rolling.copy(0, 0, int(prefix) - 1, 40), settled.copy(0, 0, int(prefix) - 1, 40));
}

TEST_F(CompatTest, SymbolEffectRunsOnlyWhileActive) {
    SymbolView v("waveform", 12);
    v.resize(v.sizeHint());
    v.show();
    compatSymbolEffect(&v, true);
    EXPECT_TRUE(v.symbolEffectActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.variablePhase() > 0.1; }, 3000));
    compatSymbolEffect(&v, false);
    EXPECT_LT(v.variablePhase(), 0) << "at rest";
}
