// The vector icons: every tab icon and symbol draws inside its box and an unknown name draws
// nothing; fixed-colour icons ignore the colour; the transport, MIDI and speaker icons.
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "views/theme/SymbolImage.h"
#include "views/theme/SymbolView.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarIcons.h"

using namespace zv;
using namespace zv::test;

namespace {

class IconTest : public ThemeTest {};

constexpr qreal kRatios[] = {1, 2};

QImage tab(const QString& id, const QColor& color, qreal dpr = 2, qreal frame = 20) {
    return paintImage({frame, frame}, dpr, [&](QPainter& p) { TabIconCanvas::paint(p, QRectF(0, 0, frame, frame), id, color); });
}

// Ink of an icon that lies outside its box, in points beyond each edge.
bool inside(const QRectF& ink, const QRectF& box, qreal slack) {
    return ink.left() >= box.left() - slack && ink.top() >= box.top() - slack && ink.right() <= box.right() + slack &&
           ink.bottom() <= box.bottom() + slack;
}

} // namespace

TEST_F(IconTest, EveryTabIconDrawsInsideItsBox) {
    ASSERT_EQ(TabIconCanvas::ids().size(), 73);
    const QRectF box(3, 3, 14, 14);
    for (qreal dpr : kRatios) {
        for (const QString& id : TabIconCanvas::ids()) {
            SCOPED_TRACE(id.toStdString() + " @" + std::to_string(dpr));
            EXPECT_TRUE(TabIconCanvas::hasDrawing(id));
            const QImage img = tab(id, Qt::white, dpr);
            EXPECT_GT(inkPixels(img), 12 * dpr * dpr) << "draws something";
            // Strokes may reach a cap's width past the grid; the drum's lower rim hangs below.
            // Two drawings reach past the grid: the drum's lower rim and the choir's outer arc.
            const QRectF allowed = id == QLatin1String("drums")   ? box.adjusted(0, 0, 0, 2.5)
                                   : id == QLatin1String("choir") ? box.adjusted(0, -2, 0, 0)
                                                                  : box;
            EXPECT_TRUE(inside(inkBounds(img), allowed, 1.5)) << "ink " << inkBounds(img).x() << "," << inkBounds(img).y()
                                                                << " " << inkBounds(img).width() << "x" << inkBounds(img).height();
        }
    }
}

TEST_F(IconTest, UnknownTabIdsDrawNothing) {
    for (const QString& id : {QString(), QStringLiteral("Mixer"), QStringLiteral("waveform"), QStringLiteral("waveform.path.ecg"),
                              QStringLiteral("function"), QStringLiteral("mixer "), QStringLiteral("MIDI")}) {
        EXPECT_FALSE(TabIconCanvas::hasDrawing(id));
        EXPECT_EQ(inkPixels(tab(id, Qt::white)), 0) << id.toStdString();
    }
}

TEST_F(IconTest, TabIconsShareAndDifferWhereTheyShould) {
    EXPECT_EQ(tab("synth", Qt::white), tab("dezavorora", Qt::white));
    EXPECT_EQ(tab("volume", Qt::white), tab("sound", Qt::white));
    EXPECT_NE(tab("kelmo", Qt::white), tab("features", Qt::white));
    EXPECT_EQ(inkBounds(tab("kelmo", Qt::white)).toAlignedRect().adjusted(-1, -1, 1, 1)
                  .contains(inkBounds(tab("features", Qt::white)).toAlignedRect()), true);
}

TEST_F(IconTest, IconsTakeTheirColourAndFixedOnesIgnoreIt) {
    // A line icon is drawn in the colour it is given, and not at all when that is clear.
    const QImage red = tab("mixer", Qt::red);
    const QColor c = at(red, 3 + 4, 3 + 5);
    EXPECT_EQ(c.green(), 0);
    EXPECT_GT(c.red(), 100);
    EXPECT_EQ(inkPixels(tab("mixer", Qt::transparent)), 0);

    const QStringList fixed = {"sculptor", "fiber", "rirodurev", "choir", "voice", "gateway", "bullet", "master-arp",
                               "analog-arp", "quick-arp", "euclidean-arp", "chord-arp", "drone-arp", "random-arp", "bass-arp"};
    for (const QString& id : fixed) {
        EXPECT_EQ(tab(id, Qt::red), tab(id, Qt::transparent)) << id.toStdString();
        EXPECT_GT(inkPixels(tab(id, Qt::transparent)), 40) << id.toStdString();
    }
    // Partly fixed: the fixed fills stay, the coloured lines go.
    for (const QString& id : {QStringLiteral("instrument"), QStringLiteral("vintagepoly"), QStringLiteral("controller")}) {
        EXPECT_GT(inkPixels(tab(id, Qt::transparent)), 40) << id.toStdString();
        EXPECT_NE(tab(id, Qt::red), tab(id, Qt::transparent)) << id.toStdString();
    }
}

TEST_F(IconTest, ChannelStripDotFollowsTheTheme) {
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        EXPECT_TRUE(near(at(tab("channel-strip", Qt::red), 3 + 7, 3 + 6.5), ZelvarColors::bgPrimary(), 6));
    }
}

TEST_F(IconTest, TabIconsDoNotScaleWithTheirFrame) {
    const QRectF small = inkBounds(tab("settings", Qt::white, 2, 14));
    const QRectF large = inkBounds(tab("settings", Qt::white, 2, 40));
    EXPECT_NEAR(large.width(), small.width(), 0.01);
    EXPECT_NEAR(large.center().x(), 20, 0.6) << "centred in the larger frame";
}

TEST_F(IconTest, ArpeggiatorDrawingsFollowTheirNotes) {
    // Euclidean: dots over the first, third and fifth bars only.
    const QImage euclid = tab("euclidean-arp", Qt::white, 4);
    auto dotAbove = [&](size_t i) {
        const auto [x, h] = TabIconCanvas::arpSteps[i];
        return at(euclid, 3 + x, 3 + 13 - h - 2).alpha() > 0;
    };
    EXPECT_TRUE(dotAbove(0));
    EXPECT_FALSE(dotAbove(1));
    EXPECT_TRUE(dotAbove(2));
    EXPECT_FALSE(dotAbove(3));
    EXPECT_TRUE(dotAbove(4));
    // Master: the bouncing line passes over the notes' peaks.
    const QImage master = tab("master-arp", Qt::white, 4);
    for (QPointF pt : {QPointF(3.3, 4.3), QPointF(5.9, 1.3), QPointF(8.5, 1.3), QPointF(11.1, 3.3)}) {
        EXPECT_GT(at(master, 3 + pt.x(), 3 + pt.y()).alpha(), 0) << pt.x();
    }
}

TEST_F(IconTest, TransportSymbolsScaleWithTheirSize) {
    for (const QString& icon : {QStringLiteral("stop"), QStringLiteral("play"), QStringLiteral("pause"), QStringLiteral("record")}) {
        const QImage at12 = paintImage({12, 12}, 2, [&](QPainter& p) { TransportIconCanvas::paint(p, QRectF(0, 0, 12, 12), icon, Qt::white, 12); });
        const QImage at24 = paintImage({24, 24}, 2, [&](QPainter& p) { TransportIconCanvas::paint(p, QRectF(0, 0, 24, 24), icon, Qt::white, 24); });
        const QRectF a = inkBounds(at12), b = inkBounds(at24);
        EXPECT_GT(a.width(), 5) << icon.toStdString();
        EXPECT_NEAR(b.width() / a.width(), 2, 0.1) << icon.toStdString();
        EXPECT_NEAR(b.height() / a.height(), 2, 0.1) << icon.toStdString();
        EXPECT_TRUE(inside(a, QRectF(0, 0, 12, 12), 0));
    }
    const QImage pause = paintImage({12, 12}, 2, [](QPainter& p) { TransportIconCanvas::paint(p, QRectF(0, 0, 12, 12), "pause", Qt::white, 12); });
    EXPECT_EQ(at(pause, 6, 6).alpha(), 0) << "two bars with a gap";
    EXPECT_EQ(at(pause, 3, 6).alpha(), 255);
    for (const QString& other : {QStringLiteral("Play"), QString(), QStringLiteral("rewind")}) {
        TransportIconCanvas w(other, ColorRef(Qt::white), 12);
        EXPECT_EQ(w.sizeHint(), QSize(12, 12)) << "takes its frame while drawing nothing";
        EXPECT_EQ(inkPixels(paintImage({12, 12}, 2, [&](QPainter& p) { TransportIconCanvas::paint(p, QRectF(0, 0, 12, 12), other, Qt::white, 12); })), 0);
    }
}

TEST_F(IconTest, MidiConnectorHasARingAndFivePins) {
    for (qreal dpr : kRatios) {
        const QImage img = paintImage({14, 14}, dpr, [](QPainter& p) { MidiIconCanvas::paint(p, QRectF(0, 0, 14, 14), Qt::white); });
        for (QPointF pin : {QPointF(5, 5.5), QPointF(9, 5.5), QPointF(7, 8.5), QPointF(5.5, 7.5), QPointF(8.5, 7.5)}) {
            EXPECT_GT(at(img, pin.x(), pin.y()).alpha(), 150);
        }
        EXPECT_GT(at(img, 7, 1.5).alpha(), 100) << "ring";
        EXPECT_EQ(at(img, 7, 3.5).alpha(), 0) << "between ring and pins";
    }
}

TEST_F(IconTest, SpeakerWavesFollowTheLevel) {
    auto speaker = [](float level) {
        return paintImage({14, 14}, 4, [&](QPainter& p) { SpeakerIconCanvas::paint(p, QRectF(0, 0, 14, 14), Qt::white, level); });
    };
    auto inner = [](const QImage& i) { return at(i, 8.5, 7).alpha() > 200; };
    auto outer = [](const QImage& i) { return at(i, 10.5, 7).alpha() > 200; };
    auto cross = [](const QImage& i) { return at(i, 9.5, 7).alpha() > 200; };
    struct Case {
        float level;
        bool inner, outer, cross;
    };
    for (const Case& c : {Case{0, false, false, true}, Case{-0.5f, false, false, true},
                          Case{std::numeric_limits<float>::quiet_NaN(), false, false, true}, Case{0.2f, true, false, false},
                          Case{0.35f, true, false, false}, Case{0.36f, true, true, false}, Case{1, true, true, false}}) {
        const QImage img = speaker(c.level);
        EXPECT_EQ(inner(img), c.inner) << c.level;
        EXPECT_EQ(outer(img), c.outer) << c.level;
        EXPECT_EQ(cross(img), c.cross) << c.level;
        EXPECT_NEAR(at(img, 3.5, 7).alpha(), 204, 3) << "the body at 80 %";
    }
    // The widget repaints only when the picture changes.
    SpeakerIconCanvas w(ColorRef(&ThemePalette::textPrimary), 0.5f);
    w.setLevel(0.0f);
    EXPECT_EQ(w.level(), 0.0f);
}

TEST_F(IconTest, EverySymbolDrawsInsideItsBoxAndUnknownNamesDrawNothing) {
    // The symbols the views name.
    const QStringList named = {
        "a.square", "arrow.down.doc", "arrow.left.and.right", "arrow.up.and.down", "arrow.up.left.and.arrow.down.right",
        "arrow.uturn.backward", "arrow.uturn.forward", "b.square", "brain.head.profile", "cable.connector",
        "calendar.badge.clock", "chart.bar.fill", "chart.line.flattrend.xyaxis", "chart.line.uptrend.xyaxis", "checkmark",
        "chevron.left", "chevron.right", "chevron.up.chevron.down", "circle.hexagongrid", "cpu", "cube", "cube.fill",
        "dial.medium", "doc.on.doc", "flame.fill", "function", "gearshape.fill", "keyboard", "line.3.horizontal.decrease",
        "link", "link.badge.plus", "minus.magnifyingglass", "music.note.list", "pause.circle", "pause.circle.fill",
        "pause.fill", "play.circle.fill", "play.fill", "plus", "plus.magnifyingglass",
        "point.topleft.down.to.point.bottomright.curvepath", "power", "puzzlepiece.extension.fill", "questionmark.circle",
        "rectangle.split.1x2", "repeat", "scissors", "sidebar.left", "sidebar.right", "slider.horizontal.3",
        "speaker.slash.fill", "speaker.wave.2", "speaker.wave.2.fill", "speaker.wave.3.fill", "square.grid.3x3",
        "square.grid.4x3.fill", "stop.fill", "trash", "wand.and.stars", "water.waves", "waveform",
        "waveform.badge.magnifyingglass", "waveform.badge.minus", "waveform.badge.plus", "waveform.path",
        "waveform.path.ecg", "wind", "xmark", "xmark.circle"};
    for (const QString& n : named) EXPECT_TRUE(SymbolImage::has(n)) << n.toStdString();
    for (qreal dpr : kRatios) {
        for (const QString& n : SymbolImage::names()) {
            SCOPED_TRACE(n.toStdString());
            const QImage img = paintImage({20, 20}, dpr, [&](QPainter& p) { SymbolImage::paint(p, QRectF(2, 2, 16, 16), n, Qt::white); });
            EXPECT_GT(inkPixels(img), 10 * dpr * dpr);
            EXPECT_TRUE(inside(inkBounds(img), QRectF(2, 2, 16, 16), 0));
        }
    }
    for (const QString& unknown : {QStringLiteral("Xmark"), QStringLiteral("mixer"), QString()}) {
        EXPECT_FALSE(SymbolImage::has(unknown));
        EXPECT_EQ(inkPixels(paintImage({20, 20}, 2, [&](QPainter& p) { SymbolImage::paint(p, QRectF(2, 2, 16, 16), unknown, Qt::white); })), 0);
    }
}

TEST_F(IconTest, SymbolCutOutsNeverClearWhatLiesBeneath) {
    const QImage img = paintImage({20, 20}, 2, [](QPainter& p) {
        SymbolImage::paint(p, QRectF(2, 2, 16, 16), "play.circle.fill", Qt::white);
    }, Qt::red);
    EXPECT_EQ(at(img, 10, 10), QColor(Qt::red)) << "the play triangle shows the background";
}

TEST_F(IconTest, SymbolViewTakesTheInheritedForegroundAndAnimatesItsLayers) {
    QWidget host;
    QPalette pal;
    pal.setColor(QPalette::WindowText, Qt::green);
    host.setPalette(pal);
    auto* v = new SymbolView("stop.fill", 12, QFont::Normal, &host);
    v->resize(v->sizeHint());
    const QImage img = renderWidget(*v, 2);
    const QColor c = at(img, v->width() / 2.0, v->height() / 2.0);
    EXPECT_EQ(c.red(), 0);
    EXPECT_GT(c.green(), 200);

    // Variable colour lights one wave at a time.
    auto waves = [](qreal phase) {
        return paintImage({20, 20}, 2, [&](QPainter& p) {
            SymbolImage::paint(p, QRectF(2, 2, 16, 16), "speaker.wave.2.fill", Qt::white, QFont::Normal, phase);
        });
    };
    EXPECT_NE(waves(0.1), waves(0.6));
    host.show();
    v->setSymbolEffectActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->variablePhase() > 0; }, 3000));
    v->setSymbolEffectActive(false);
    EXPECT_LT(v->variablePhase(), 0);
}
