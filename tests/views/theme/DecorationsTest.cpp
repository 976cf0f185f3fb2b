// The shared decorations painted at device pixel ratios 1 and 2 in both themes: the colours
// and geometry they are made of, a few pixels each.
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "views/theme/ChannelStripCard.h"
#include "views/theme/InsetWell.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/Shadows.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"

using namespace zv;
using namespace zv::test;

namespace {

constexpr qreal kRatios[] = {1, 2};

class DecorationTest : public ThemeTest {};

QImage paintRect(QSizeF size, qreal dpr, const std::function<void(QPainter&, const QRectF&)>& f,
                 QMarginsF margin = {}, const QColor& bg = Qt::transparent) {
    const QRectF r(margin.left(), margin.top(), size.width(), size.height());
    return paintImage(size.grownBy(margin), dpr, [&](QPainter& p) { f(p, r); }, bg);
}

int alphaAt(const QImage& img, qreal x, qreal y) { return at(img, x, y).alpha(); }

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

TEST_F(DecorationTest, InsetShadowLiesInsideAndFollowsItsOffset) {
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        const QMarginsF m(10, 10, 10, 10);
        auto shadow = [&](qreal yOffset, qreal corner) {
            return paintRect({60, 40}, dpr, [&](QPainter& p, const QRectF& r) {
                ZelvarEffects::insetShadow(p, r, black(0.5), 3, yOffset, corner);
            }, m);
        };
        const QImage down = shadow(1, 8);
        EXPECT_GT(alphaAt(down, 40, 11), 40) << "band along the inside of the top edge";
        EXPECT_EQ(alphaAt(down, 40, 30), 0) << "the middle stays clear";
        EXPECT_EQ(alphaAt(down, 40, 8), 0) << "nothing outside the shape";
        EXPECT_EQ(alphaAt(down, 75, 30), 0);
        EXPECT_GT(alphaAt(down, 40, 13), alphaAt(down, 40, 47)) << "heavier along the top";
        EXPECT_EQ(alphaAt(down, 10.2, 10.2), 0) << "the rounded corner clips the band";

        const QImage up = shadow(-1, 8);
        EXPECT_GT(alphaAt(up, 40, 47), alphaAt(up, 40, 13)) << "a negative offset is heavier along the bottom";

        const QImage square = shadow(0, 0);
        EXPECT_GT(alphaAt(square, 10.2, 10.2), 40) << "radius 0: square corners";
        EXPECT_NEAR(alphaAt(square, 40, 11), alphaAt(square, 40, 49), 3) << "offset 0: even on all edges";
        EXPECT_NEAR(alphaAt(square, 11, 30), alphaAt(square, 69, 30), 3);
    }
}

TEST_F(DecorationTest, LargeInsetsMatchTheirSmallFaceAlongEveryEdge) {
    // A large shape is drawn from a sliced prototype; it must look like a directly blurred one.
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        const QImage big = paintRect({400, 300}, dpr, [](QPainter& p, const QRectF& r) {
            ZelvarEffects::insetShadow(p, r, black(0.8), 4, 1, 6);
        });
        // Same distance from the top edge, far apart along it: the same shade.
        for (qreal y : {0.5, 2.0, 4.0, 8.0}) {
            EXPECT_NEAR(alphaAt(big, 40, y), alphaAt(big, 300, y), 2) << y;
            EXPECT_NEAR(alphaAt(big, 0.5 + y - 0.5, 50), alphaAt(big, y, 250), 2) << y;
        }
        EXPECT_EQ(alphaAt(big, 200, 150), 0);
        EXPECT_GT(alphaAt(big, 200, 0.5), 100);
    }
}

TEST_F(DecorationTest, ControlInsetIsABorderInLightAndShadowsInDark) {
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto inset = [&] { return paintRect({80, 40}, dpr, [](QPainter& p, const QRectF& r) { ZelvarEffects::controlInset(p, r, 4); }); };
        const QImage dark = inset();
        EXPECT_GT(alphaAt(dark, 40, 0.5), 100);
        EXPECT_GT(alphaAt(dark, 40, 3), alphaAt(dark, 40, 37)) << "the heavy layer is lit from above";
        EXPECT_GT(alphaAt(dark, 40, 39.5), 40) << "the thin layer reaches every edge";
        EXPECT_EQ(alphaAt(dark, 40, 20), 0);

        useTheme(ThemeManager::lightId);
        const QImage light = inset();
        // A 0.5-point black border at 0.12 inside the edge and nothing else.
        const int edge = alphaAt(light, 40, 0.1);
        EXPECT_NEAR(edge, dpr == 2 ? 31 : 15, 4);
        EXPECT_EQ(at(light, 40, 0.1).red() + at(light, 40, 0.1).green() + at(light, 40, 0.1).blue(), 0) << "black";
        EXPECT_EQ(alphaAt(light, 40, 1.5), 0) << "no shadow under the light theme";
        EXPECT_EQ(alphaAt(light, 40, 20), 0);
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, SlotInsetShadowsInBothThemesDarkerInDark) {
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto slot = [&] { return paintRect({60, 20}, dpr, [](QPainter& p, const QRectF& r) { ZelvarEffects::slotInset(p, r, 3); }); };
        const QImage dark = slot();
        useTheme(ThemeManager::lightId);
        const QImage light = slot();
        useTheme(ThemeManager::darkId);
        EXPECT_GT(alphaAt(light, 30, 0.25), 10);
        EXPECT_GT(alphaAt(dark, 30, 0.5), alphaAt(light, 30, 0.5));
        EXPECT_EQ(alphaAt(dark, 30, 10), 0);
        EXPECT_EQ(alphaAt(light, 30, 10), 0);
    }
}

TEST_F(DecorationTest, LcdInsetIsOneSoftShadowInLightAndTwoInDark) {
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto lcd = [&] {
            return paintRect({120, 60}, dpr, [](QPainter& p, const QRectF& r) { ZelvarEffects::lcdInset(p, r, 4); },
                             {}, QColor(Qt::white));
        };
        const QImage dark = lcd();
        useTheme(ThemeManager::lightId);
        const QImage light = lcd();
        useTheme(ThemeManager::darkId);
        // Sunk deeper in the dark theme, and deepest at the top edge.
        EXPECT_LT(luminance(at(dark, 60, 1)), 0.35);
        EXPECT_LT(luminance(at(dark, 60, 1)), luminance(at(dark, 60, 58.5)));
        EXPECT_LT(luminance(at(dark, 60, 4)), luminance(at(light, 60, 4)));
        // The wide second layer still darkens well inside; the light one does not reach there.
        EXPECT_LT(luminance(at(dark, 60, 12)), 0.97);
        EXPECT_TRUE(near(at(light, 60, 12), Qt::white, 2));
        EXPECT_LT(luminance(at(light, 60, 0.5)), 0.97);
    }
}

TEST_F(DecorationTest, ShineTopInsetFromRoundedCornersAndAbsentInLight) {
    const QColor shine = withOpacity(ThemePalette::zelvarDark().shineColor, 0.5);
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto shineFor = [&](qreal corner) {
            return paintRect({40, 10}, dpr, [&](QPainter& p, const QRectF& r) { ZelvarEffects::shineTop(p, r, 0.5, corner); });
        };
        const QImage flat = shineFor(0);
        EXPECT_TRUE(near(at(flat, 0.2, 0.5), shine, 4)) << "radius 0: full width";
        EXPECT_TRUE(near(at(flat, 39.8, 0.5), shine, 4));
        EXPECT_EQ(alphaAt(flat, 20, 1.5), 0) << "one point high";
        const QImage ten = shineFor(10);
        EXPECT_EQ(alphaAt(ten, 2.5, 0.5), 0) << "radius 10: inset by 3";
        EXPECT_GT(alphaAt(ten, 20, 0.5), 100);
        const QImage two = shineFor(2);
        EXPECT_EQ(alphaAt(two, 0.5, 0.5), 0) << "radius 2: inset by the 1-point minimum";
        EXPECT_GT(alphaAt(two, 2, 0.5), 0);

        useTheme(ThemeManager::lightId);
        EXPECT_EQ(inkPixels(shineFor(0)), 0);
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, ChromeStrokeTopBandAndLightHairline) {
    const QColor normal(Qt::red), top(Qt::blue);
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto chrome = [&] {
            return paintRect({40, 20}, dpr, [&](QPainter& p, const QRectF& r) { ZelvarEffects::chromeStroke(p, r, normal, top, 4, 1); });
        };
        const QImage dark = chrome();
        EXPECT_TRUE(near(at(dark, 20, 0.5), top, 8)) << "the top edge in its own colour";
        EXPECT_TRUE(near(at(dark, 0.5, 10), normal, 8));
        EXPECT_TRUE(near(at(dark, 20, 19.5), normal, 8));
        EXPECT_EQ(alphaAt(dark, 20, 1.5), 0) << "band and border are one line wide";
        EXPECT_EQ(alphaAt(dark, 20, 10), 0);

        useTheme(ThemeManager::lightId);
        const QImage light = chrome();
        const QColor edge = at(light, 20, 0.1);
        EXPECT_EQ(edge.red(), 0);
        EXPECT_EQ(edge.blue(), 0) << "the given colours are not used";
        EXPECT_NEAR(edge.alpha(), dpr == 2 ? 38 : 19, dpr == 2 ? 4 : 8) << "black at 0.15, half a point wide";
        EXPECT_EQ(alphaAt(light, 20, 1.5), 0);
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, CopperGlowLineFadesToBothEnds) {
    const QColor accent = ThemePalette::zelvarDark().accentPrimary;
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto glow = [&](qreal padding) {
            return paintRect({100, 10}, dpr, [&](QPainter& p, const QRectF& r) { ZelvarEffects::copperGlowLine(p, r, 0.5, padding); });
        };
        const QImage full = glow(0);
        const QColor middle = at(full, 50, 9.5);
        EXPECT_NEAR(middle.alpha(), 127, 6);
        EXPECT_TRUE(near(QColor(middle.red(), middle.green(), middle.blue()), accent, 6));
        EXPECT_LT(alphaAt(full, 0.5, 9.5), 8);
        EXPECT_LT(alphaAt(full, 99.5, 9.5), 8);
        EXPECT_GT(alphaAt(full, 25, 9.5), 40);
        EXPECT_EQ(alphaAt(full, 50, 8.5), 0) << "one point high, at the bottom";
        const QImage padded = glow(20);
        EXPECT_EQ(alphaAt(padded, 10, 9.5), 0);
        EXPECT_EQ(alphaAt(padded, 90, 9.5), 0);
        EXPECT_NEAR(alphaAt(padded, 50, 9.5), 127, 6);

        useTheme(ThemeManager::lightId);
        EXPECT_EQ(inkPixels(glow(0)), 0);
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, RaisedButtonStatesInTheDarkTheme) {
    const ThemePalette& d = ThemePalette::zelvarDark();
    const QColor activeColor = d.playGreen;
    const QMarginsF m(14, 14, 14, 14);
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto button = [&](bool active, bool hovered) {
            return paintRect({64, 24}, dpr, [&](QPainter& p, const QRectF& r) {
                ZelvarEffects::raisedButton(p, r, active, hovered, activeColor, 4);
            }, m);
        };
        const QImage idle = button(false, false);
        // Fill runs bgElevated → bgSurface (at 0.4) → bgPanel; the middle row sits between.
        const QColor mid = at(idle, 14 + 32, 14 + 12);
        EXPECT_TRUE(near(mid, mix(d.bgSurface, d.bgPanel, (0.5 - 0.4) / 0.6), 3)) << "between the 0.4 and 1.0 stops";
        EXPECT_GT(luminance(at(idle, 46, 15.5)), luminance(at(idle, 46, 36.5))) << "lit at the top";
        EXPECT_TRUE(near(at(idle, 14.5, 26), d.metalDark, 6)) << "chrome sides";
        EXPECT_GT(alphaAt(idle, 46, 38.7), 20) << "drop shadow below the button";
        EXPECT_EQ(alphaAt(idle, 5, 26), 0) << "no glow while idle";

        const QImage hovered = button(false, true);
        EXPECT_TRUE(near(at(hovered, 14.5, 26), d.metalMid, 6));

        const QImage active = button(true, false);
        EXPECT_EQ(active, button(true, true)) << "active wins over hovered";
        const QColor activeMid = at(active, 46, 26);
        EXPECT_TRUE(near(activeMid, mix(d.metalMid, d.metalDark, 0.5), 4))
            << "the fill stays metal";
        const QColor halo = at(active, 9, 26);
        EXPECT_GT(halo.alpha(), 0) << "glow around the active button";
        EXPECT_GT(halo.green(), halo.red()) << "in the active colour";
        const QColor border = at(active, 14.5, 26);
        EXPECT_GT(border.green(), mid.green() + 4) << "the active colour in the border";
    }
}

TEST_F(DecorationTest, RaisedButtonIsFlatInTheLightTheme) {
    useTheme(ThemeManager::lightId);
    const ThemePalette& l = ThemePalette::studioLight();
    const QMarginsF m(14, 14, 14, 14);
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto button = [&](bool active, bool hovered) {
            return paintRect({64, 24}, dpr, [&](QPainter& p, const QRectF& r) {
                ZelvarEffects::raisedButton(p, r, active, hovered, QColor(Qt::red), 4);
            }, m, Qt::white);
        };
        const QImage idle = button(false, false);
        EXPECT_TRUE(near(at(idle, 46, 26), l.bgSurface, 2));
        EXPECT_TRUE(near(at(idle, 46, 14.1), over(black(dpr == 2 ? 0.12 : 0.06), l.bgSurface), dpr == 2 ? 3 : 6))
            << "hairline border";
        EXPECT_TRUE(near(at(idle, 46, 39), Qt::white, 0)) << "no shadow";
        EXPECT_TRUE(near(at(idle, 46, 15.5), l.bgSurface, 2)) << "no shine";
        EXPECT_TRUE(near(at(button(false, true), 46, 26), l.bgElevated, 2));
        EXPECT_TRUE(near(at(button(true, false), 46, 26), over(withOpacity(Qt::red, 0.12), Qt::white), 2));
        EXPECT_TRUE(near(at(button(true, false), 5, 26), Qt::white, 0)) << "no glow";
    }
}

TEST_F(DecorationTest, PanelHeaderInBothThemes) {
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto header = [&] { return paintRect({200, 30}, dpr, [](QPainter& p, const QRectF& r) { ZelvarEffects::panelHeader(p, r); }); };
        const ThemePalette& d = ThemePalette::zelvarDark();
        const QImage dark = header();
        EXPECT_TRUE(near(at(dark, 100, 1.5), d.bgElevated, 4));
        EXPECT_TRUE(near(at(dark, 100, 28.5), d.bgPanel, 4));
        EXPECT_TRUE(near(at(dark, 0.5, 0.5), over(withOpacity(d.shineColor, 0.04), d.bgElevated), 3)) << "shine edge to edge";
        EXPECT_TRUE(near(at(dark, 0.5, 29.5), over(black(0.5), d.bgPanel), 3)) << "divider; the glow is clear at the ends";
        const QColor glowMid = at(dark, 100, 29.5);
        EXPECT_TRUE(near(glowMid, over(withOpacity(d.accentPrimary, 0.1), over(black(0.5), d.bgPanel)), 3));

        useTheme(ThemeManager::lightId);
        const ThemePalette& l = ThemePalette::studioLight();
        const QImage light = header();
        EXPECT_TRUE(near(at(light, 100, 15), l.bgElevated, 1));
        EXPECT_TRUE(near(at(light, 100, 0.5), l.bgElevated, 1)) << "no shine";
        EXPECT_TRUE(near(at(light, 100, 29.5), over(black(0.12), l.bgElevated), 2));
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, ChannelStripHoverMasterAndShadow) {
    const QMarginsF m(6, 6, 6, 6);
    for (qreal dpr : kRatios) {
        SCOPED_TRACE(dpr);
        auto strip = [&](bool hovered, bool master) {
            return paintRect({60, 200}, dpr, [&](QPainter& p, const QRectF& r) { ZelvarEffects::channelStrip(p, r, hovered, master); }, m);
        };
        const ThemePalette& d = ThemePalette::zelvarDark();
        const QImage plain = strip(false, false);
        EXPECT_TRUE(near(at(plain, 36, 106), mix(d.bgPanel, d.bgPrimary, 0.5), 3));
        EXPECT_GT(alphaAt(plain, 36, 206.5), 10) << "drop shadow below";
        EXPECT_NE(at(strip(false, true), 36, 30), at(plain, 36, 30)) << "master has its own fill";
        // Hover changes only the outline.
        const QImage hover = strip(true, false);
        int changedInside = 0;
        for (qreal y = 9; y < 203; y += 1)
            for (qreal x = 9; x < 63; x += 1) changedInside += at(hover, x, y) != at(plain, x, y);
        EXPECT_EQ(changedInside, 0);
        EXPECT_NE(at(hover, 6.1, 100), at(plain, 6.1, 100));

        useTheme(ThemeManager::lightId);
        const ThemePalette& l = ThemePalette::studioLight();
        const QImage light = strip(false, false);
        EXPECT_EQ(light, strip(false, true)) << "master looks the same in light";
        EXPECT_TRUE(near(at(light, 36, 106), l.bgPanel, 1));
        EXPECT_NE(at(strip(true, false), 36, 6.1), at(light, 36, 6.1));
        useTheme(ThemeManager::darkId);
    }
}

TEST_F(DecorationTest, SynthSectionDividerAndPadding) {
    EXPECT_EQ(ZelvarEffects::synthSectionPadding(), QMargins(12, 10, 12, 10));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        const QImage img = paintRect({100, 40}, 2, [](QPainter& p, const QRectF& r) { ZelvarEffects::synthSectionDivider(p, r); },
                                     {}, Qt::white);
        EXPECT_TRUE(near(at(img, 50, 39.5), over(withOpacity(ZelvarColors::metalDark(), 0.5), Qt::white), 2));
        EXPECT_TRUE(near(at(img, 50, 38.5), Qt::white, 0));
    }
}

// ---- widgets --------------------------------------------------------------------------------

TEST_F(DecorationTest, RaisedButtonWidgetGetsItsShadowFromItsParent) {
    QWidget host;
    host.resize(120, 60);
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    host.setPalette(white);
    auto* b = new RaisedButton(QStringLiteral("PLAY"), &host);
    b->setGeometry(20, 15, 64, 24);
    b->setActiveColor(ColorRef(QColor(Qt::green)));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (qreal dpr : kRatios) {
        const QImage img = renderWidget(host, dpr);
        EXPECT_LT(luminance(at(img, 52, 39.5)), 0.9) << "shadow just below the button, painted by the host";
        EXPECT_TRUE(near(at(img, 52, 55), Qt::white, 0));
    }
    // Glow appears around the button once it is active, and goes when it is hidden.
    EXPECT_TRUE(near(at(renderWidget(host, 1), 14, 27), Qt::white, 0));
    b->setActive(true);
    const QColor glow = at(renderWidget(host, 1), 14, 27);
    EXPECT_LT(glow.red(), 255);
    EXPECT_GT(glow.green(), glow.red());
    b->hide();
    EXPECT_TRUE(near(at(renderWidget(host, 1), 14, 27), Qt::white, 0));
    // Light theme: flat, no shadow.
    b->show();
    useTheme(ThemeManager::lightId);
    EXPECT_TRUE(near(at(renderWidget(host, 2), 52, 39.5), Qt::white, 0));
}

TEST_F(DecorationTest, RaisedButtonClicksAndHoverAndSize) {
    QWidget host;
    host.resize(200, 60);
    auto* b = new RaisedButton(QStringLiteral("STOP"), &host);
    b->setSymbol(QStringLiteral("stop.fill"), 7);
    b->move(10, 10);
    b->resize(b->sizeHint());
    int clicks = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_GT(b->sizeHint().width(), QFontMetrics(b->font()).horizontalAdvance("STOP") / 2);
    // The label takes the width of the theme's design.
    const int monoWidth = b->sizeHint().width();
    useTheme(ThemeManager::lightId);
    EXPECT_NE(b->sizeHint().width(), monoWidth);
}

TEST_F(DecorationTest, OverlaysLieOverChildWidgets) {
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        InsetWell well(InsetWell::Kind::lcd, 4);
        well.resize(100, 80);
        well.setFill(ColorRef(&ThemePalette::lcdBg));
        auto* child = new QWidget(&well);
        child->setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::white);
        child->setPalette(pal);
        child->setGeometry(0, 0, 100, 80);
        child->show();
        for (qreal dpr : kRatios) {
            const QImage img = renderWidget(well, dpr);
            EXPECT_LT(luminance(at(img, 50, 0.5)), 0.9) << "the inset darkens the child's top edge";
            EXPECT_GT(luminance(at(img, 50, 40)), 0.9);
        }
    }
}

TEST_F(DecorationTest, PanelHeaderAndChannelStripWidgets) {
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        PanelHeader header;
        header.resize(200, 28);
        auto* row = new QHBoxLayout(&header);
        row->addWidget(new RaisedButton(QStringLiteral("A")));
        header.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));
        QWidget host;
        host.resize(100, 220);
        auto* strip = new ChannelStripCard(false, &host);
        strip->setGeometry(10, 5, 70, 200);
        for (qreal dpr : kRatios) {
            const QImage h = renderWidget(header, dpr);
            EXPECT_TRUE(near(at(h, 199, header.height() - 0.5), over(black(ThemeManager::shared().isLight() ? 0.12 : 0.5),
                                                      ThemeManager::shared().isLight() ? ZelvarColors::bgElevated() : ZelvarColors::bgPanel()), 4));
            const QImage s = renderWidget(host, dpr);
            EXPECT_EQ(at(s, 45, 100).alpha(), 255);
            EXPECT_GT(alphaAt(s, 45, 206), 0) << "the card's shadow is painted by its host";
        }
    }
}
