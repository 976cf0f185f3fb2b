// Writes every decoration and icon in both themes to PNG files for a developer to look at:
// decorations, tab icons, symbols, transport icons and the composed widgets, at 2×. The files
// go to the test's temporary folder, kept (and named on the output) with ZELVAR_KEEP_GALLERY=1.
#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <iostream>

#include "state/EngineState.h"
#include "views/theme/ChannelStripCard.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/InsetWell.h"
#include "views/theme/ModalEntryModifier.h"
#include "views/theme/ModalScrim.h"
#include "views/theme/PanelHeader.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/VenturaCompat.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarIcons.h"
#include "views/theme/ZelvarShapes.h"

using namespace zv;
using namespace zv::test;

namespace {

class Gallery : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        keep = qEnvironmentVariableIntValue("ZELVAR_KEEP_GALLERY") == 1;
        dir.setAutoRemove(!keep);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (keep) std::cout << "gallery: " << dir.path().toStdString() << std::endl;
        ThemeTest::TearDown();
    }
    void save(const QImage& img, const QString& name) {
        const QString path = dir.filePath(name + ".png");
        ASSERT_TRUE(img.save(path)) << path.toStdString();
        written << path;
    }
    QTemporaryDir dir;
    bool keep = false;
    QStringList written;
};

void caption(QPainter& p, const QRectF& r, const QString& text) {
    p.save();
    p.setFont(ZelvarFonts::themed(8));
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, text);
    p.restore();
}

QImage decorations() {
    return paintImage({640, 420}, 2, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 640, 420), ZelvarColors::bgPanel());
        // Insets.
        const QRectF control(20, 20, 140, 60), slot(180, 20, 140, 24), lcd(340, 20, 140, 40);
        // The control inset over a lighter fill than its usual bgInset, so that it shows.
        p.fillPath(continuousRoundedRect(control, 4), ZelvarColors::bgElevated());
        ZelvarEffects::controlInset(p, control, 4);
        caption(p, control.translated(0, 64), "controlInset 4");
        p.fillPath(continuousRoundedRect(slot, 3), ZelvarColors::bgElevated());
        ZelvarEffects::slotInset(p, slot, 3);
        caption(p, slot.translated(0, 28), "slotInset 3");
        p.fillPath(continuousRoundedRect(lcd, 4), ZelvarColors::lcdBg());
        strokeInside(p, lcd, 4, 1, ZelvarColors::lcdBorder());
        p.setFont(ZelvarFonts::system(20, QFont::Bold, FontDesign::monospaced));
        p.setPen(ZelvarColors::lcdText());
        p.drawText(lcd, Qt::AlignCenter, "120.00");
        ZelvarEffects::lcdInset(p, lcd, 4);
        caption(p, lcd.translated(0, 44), "lcdInset 4");
        const QRectF shadow(500, 20, 120, 50);
        ZelvarEffects::insetShadow(p, shadow, black(0.5), 3, -1, 8);
        caption(p, shadow.translated(0, 54), "insetShadow y −1 r8");

        // Raised buttons.
        const char* states[] = {"IDLE", "HOVER", "ACTIVE", "ACTIVE"};
        for (int i = 0; i < 4; ++i) {
            const QRectF b(20 + i * 90, 120, 64, 24);
            const bool active = i >= 2, hovered = i == 1;
            const QColor accent = i == 3 ? ZelvarColors::recordRed() : ZelvarColors::playGreen();
            ZelvarEffects::raisedButton(p, b, active, hovered, accent, 4);
            p.setFont(ZelvarFonts::themed(9, QFont::Bold));
            p.setPen(ZelvarColors::textPrimary());
            p.drawText(b, Qt::AlignCenter, states[i]);
        }
        caption(p, QRectF(20, 150, 340, 12), "raisedButton idle, hovered, active (green, red)");
        // Chrome, shine, glow.
        const QRectF chrome(400, 110, 100, 40);
        p.fillPath(continuousRoundedRect(chrome, 6), ZelvarColors::bgSurface());
        ZelvarEffects::chromeStroke(p, chrome, ZelvarColors::metalDark(), ZelvarColors::chromeBright(), 6, 1.5);
        caption(p, chrome.translated(0, 44), "chromeStroke");
        const QRectF shine(520, 110, 100, 40);
        p.fillPath(continuousRoundedRect(shine, 10), ZelvarColors::bgElevated());
        ZelvarEffects::shineTop(p, shine, 0.3, 10);
        ZelvarEffects::copperGlowLine(p, shine, 0.8, 0);
        caption(p, shine.translated(0, 44), "shineTop + copperGlowLine");

        // Panel header and channel strips.
        const QRectF header(20, 190, 380, 30);
        ZelvarEffects::panelHeader(p, header);
        p.setFont(ZelvarFonts::themed(11, QFont::Bold, 1));
        p.setPen(ZelvarColors::textPrimary());
        p.drawText(header.adjusted(12, 0, 0, 0), Qt::AlignVCenter, "MIXER");
        const char* strips[] = {"strip", "hovered", "master"};
        for (int i = 0; i < 3; ++i) {
            const QRectF s(440 + i * 64, 190, 54, 180);
            ZelvarEffects::channelStrip(p, s, i == 1, i == 2);
            caption(p, QRectF(s.left(), s.bottom() + 6, s.width(), 12), strips[i]);
        }
        // Synth section.
        const QRectF section(20, 240, 380, 60);
        p.setFont(ZelvarFonts::themed(10, QFont::Bold, 1));
        p.setPen(ZelvarColors::accentPrimary());
        p.drawText(section.marginsRemoved(QMarginsF(ZelvarEffects::synthSectionPadding())), Qt::AlignTop, "OSCILLATOR");
        ZelvarEffects::synthSectionDivider(p, section);
        caption(p, section.translated(0, 64), "synthSectionPadding divider");
    });
}

// Icons in pages of `perPage`, `cols` to a row, each at `scale`.
template <class Paint>
QList<QImage> pages(const QStringList& names, int perPage, int cols, QSizeF cell, qreal scale, Paint paint) {
    QList<QImage> out;
    for (int first = 0; first < names.size(); first += perPage) {
        const int count = int(std::min<qsizetype>(perPage, names.size() - first));
        const int rows = (count + cols - 1) / cols;
        const QSizeF size(cols * cell.width(), rows * cell.height());
        out << paintImage(size, scale, [&](QPainter& p) {
            p.fillRect(QRectF(QPointF(), size), ZelvarColors::bgPanel());
            for (int i = 0; i < count; ++i) {
                const QRectF c((i % cols) * cell.width(), (i / cols) * cell.height(), cell.width(), cell.height());
                paint(p, c, names[first + i]);
                caption(p, QRectF(c.left() + 2, c.bottom() - 26, c.width() - 4, 24), names[first + i]);
            }
        });
    }
    return out;
}

QList<QImage> tabIcons() {
    return pages(TabIconCanvas::ids(), 20, 5, {64, 56}, 4, [](QPainter& p, const QRectF& c, const QString& id) {
        TabIconCanvas::paint(p, QRectF(c.center().x() - 7, c.top() + 8, 14, 14), id, ZelvarColors::accentPrimary());
    });
}

QList<QImage> symbols() {
    return pages(SymbolImage::names(), 24, 6, {70, 60}, 3, [](QPainter& p, const QRectF& c, const QString& name) {
        // At 10, 14 and 20 points.
        qreal x = c.left() + 8;
        for (qreal size : {10.0, 14.0, 20.0}) {
            const qreal side = SymbolImage::sideFor(size);
            SymbolImage::paint(p, QRectF(x, c.top() + 28 - side, side, side), name, ZelvarColors::textPrimary(), QFont::DemiBold);
            x += side + 4;
        }
    });
}

QImage transport() {
    return paintImage({420, 80}, 4, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 420, 80), ZelvarColors::bgPanel());
        qreal x = 16;
        for (const char* icon : {"stop", "play", "pause", "record"}) {
            const QColor c = QString(icon) == "record" ? ZelvarColors::recordRed() : ZelvarColors::textPrimary();
            TransportIconCanvas::paint(p, QRectF(x, 12, 12, 12), icon, c, 12);
            TransportIconCanvas::paint(p, QRectF(x - 6, 34, 24, 24), icon, c, 24);
            x += 44;
        }
        MidiIconCanvas::paint(p, QRectF(x, 12, 14, 14), ZelvarColors::midiGreen());
        MidiIconCanvas::paint(p, QRectF(x - 7, 34, 28, 28), ZelvarColors::midiGreen());
        x += 44;
        for (float level : {0.0f, 0.2f, 0.7f}) {
            SpeakerIconCanvas::paint(p, QRectF(x, 12, 14, 14), ZelvarColors::textPrimary(), level);
            SpeakerIconCanvas::paint(p, QRectF(x - 7, 34, 28, 28), ZelvarColors::textPrimary(), level);
            x += 44;
        }
    });
}

QImage widgets(EngineState& state) {
    QWidget root;
    root.resize(520, 320);
    root.setAutoFillBackground(true);
    auto* col = new QVBoxLayout(&root);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(14);

    auto* header = new PanelHeader;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    auto* title = new QLabel("INSTRUMENT");
    title->setFont(ZelvarFonts::themed(11, QFont::Bold, 1));
    compatForegroundStyle(title, ColorRef(&ThemePalette::textPrimary));
    row->addWidget(title);
    row->addWidget(new EnginePathBadge(state));
    row->addStretch();
    auto* play = new RaisedButton("PLAY");
    play->setSymbol("play.fill", 8);
    play->setActive(true);
    play->setActiveColor(ColorRef(&ThemePalette::playGreen));
    row->addWidget(play);
    auto* stop = new RaisedButton("STOP");
    stop->setSymbol("stop.fill", 8);
    row->addWidget(stop);
    col->addWidget(header);

    auto* lcd = new InsetWell(InsetWell::Kind::lcd, 4);
    lcd->setFill(ColorRef(&ThemePalette::lcdBg));
    lcd->setBorder(ColorRef(&ThemePalette::lcdBorder));
    lcd->setMinimumHeight(40);
    auto* lcdRow = new QHBoxLayout(lcd);
    auto* tempo = new QLabel("120.00 BPM");
    tempo->setFont(ZelvarFonts::system(18, QFont::Bold, FontDesign::monospaced));
    compatForegroundStyle(tempo, ColorRef(&ThemePalette::lcdText));
    lcdRow->addWidget(tempo);
    col->addWidget(lcd);

    auto* strips = new QHBoxLayout;
    strips->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        auto* card = new ChannelStripCard(i == 3);
        card->setFixedSize(70, 150);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(8, 10, 8, 10);
        auto* mute = new RaisedButton("M");
        mute->setActive(i == 1);
        mute->setActiveColor(ColorRef(&ThemePalette::muteActive));
        auto* solo = new RaisedButton("S");
        solo->setActive(i == 2);
        solo->setActiveColor(ColorRef(&ThemePalette::soloActive));
        inner->addWidget(mute, 0, Qt::AlignHCenter);
        inner->addWidget(solo, 0, Qt::AlignHCenter);
        auto* slot = new InsetWell(InsetWell::Kind::slot, 3);
        slot->setFill(ColorRef(&ThemePalette::bgInset));
        inner->addWidget(slot, 1);
        auto* icon = new TabIconCanvas(i == 3 ? "mixer" : "channel-strip", ColorRef(&ThemePalette::textSecondary));
        inner->addWidget(icon, 0, Qt::AlignHCenter);
        strips->addWidget(card);
    }
    strips->addStretch();
    col->addLayout(strips);
    root.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
    return renderWidget(root, 2);
}

QImage modal() {
    QWidget root;
    root.resize(420, 260);
    auto* content = new QWidget(&root);
    content->setGeometry(root.rect());
    content->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(content);
    for (const char* text : {"TRACK 1   ▮▮▮▮▮▮▮▮", "TRACK 2   ▮▮▮▮", "TRACK 3   ▮▮▮▮▮▮▮▮▮▮▮"}) {
        auto* l = new QLabel(text);
        l->setFont(ZelvarFonts::themed(16, QFont::Bold));
        lay->addWidget(l);
    }
    new ModalScrim(&root);
    auto* card = new QWidget(&root);
    card->setGeometry(110, 60, 200, 140);
    auto* cardLay = new QVBoxLayout(card);
    auto* header = new PanelHeader;
    auto* headerRow = new QHBoxLayout(header);
    auto* t = new QLabel("Settings");
    t->setFont(ZelvarFonts::themed(14, QFont::DemiBold));
    headerRow->addWidget(t);
    cardLay->addWidget(header);
    cardLay->addStretch();
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, ZelvarColors::bgPanel());
    card->setPalette(pal);
    root.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
    return renderWidget(root, 2);
}

} // namespace

TEST_F(Gallery, WritesEveryDrawingInBothThemes) {
    EngineState state(48000, 256);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        save(decorations(), "decorations_" + theme);
        const QList<QImage> icons = tabIcons();
        for (int i = 0; i < icons.size(); ++i) save(icons[i], QStringLiteral("tab_icons_%1_%2").arg(theme).arg(i + 1));
        const QList<QImage> syms = symbols();
        for (int i = 0; i < syms.size(); ++i) save(syms[i], QStringLiteral("symbols_%1_%2").arg(theme).arg(i + 1));
        save(transport(), "transport_icons_" + theme);
        save(widgets(state), "widgets_" + theme);
        save(modal(), "modal_" + theme);
    }
    ASSERT_GE(written.size(), 16);
    for (const QString& path : written) {
        const QImage img(path);
        EXPECT_FALSE(img.isNull()) << path.toStdString();
        EXPECT_GT(img.width(), 100);
    }
}
