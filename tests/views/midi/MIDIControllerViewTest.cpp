// The hardware-controller panel: its tabs, bars and panel-mode switch driven by clicks, its
// replicas reaching routeCC, the timer following the panel's visibility, and the drawn
// Launchkey: key tables, scale, every bound caption, and incoming controls and notes lit.
#include <QTest>

#include <set>

#include "ControllerTestSupport.h"
#include "state/ControllerParamIds.h"
#include "state/EngineState.h"
#include "state/MIDIControllerPanelModel.h"
#include "support/EventLoop.h"
#include "views/controls/InteractiveKnob.h"
#include "views/midi/Launchkey49Canvas.h"
#include "views/midi/LaunchkeyFullView.h"
#include "views/midi/MIDIControllerView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::test {
namespace {

using Case = InstrumentMode::Case;

class MIDIControllerViewTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    bool panelMode = true;
    Binding<bool> binding{[this] { return panelMode; }, [this](const bool& v) { panelMode = v; }};
    std::unique_ptr<MIDIControllerView> open()
    {
        auto v = std::make_unique<MIDIControllerView>(engine, binding);
        v->model().scanDevices = [] { return std::vector<std::string>{}; };
        v->resize(1100, 640);
        v->show();
        drainEvents();
        return v;
    }
    // The title's colour: the first strongly coloured pixel of the bar's left part.
    static QColor titleColor(const QImage& img, const QRectF& bar)
    {
        for (int x = 14; x < 150; ++x)
            for (qreal y = bar.top() + 4; y < bar.bottom() - 4; y += 0.5) {
                const QColor c = at(img, x, y);
                if (c.saturationF() > 0.5 && c.valueF() > 0.8) return c;
            }
        return {};
    }
};

TEST_F(MIDIControllerViewTest, TabsSwitchContentAndAccent)
{
    auto v = open();
    EXPECT_EQ(v->activeTab(), MIDIControllerTab::launchkey);
    const QStringList captions{"LAUNCHKEY MK4 49", "AKAI MIDI MIX", "LAUNCH CONTROL XL", "LAUNCHKEY MAPPING"};
    for (int i = 0; i < 4; ++i) {
        const auto t = midicontrollertab::allCases[size_t(i)];
        EXPECT_EQ(midicontrollertab::rawValue(t), captions[i]);
        EXPECT_EQ(midicontrollertab::fromRawValue(captions[i]), t);
    }
    EXPECT_FALSE(midicontrollertab::fromRawValue("launchkey mk4 49"));
    EXPECT_FALSE(midicontrollertab::fromRawValue("MAPPING"));
    // Left to right, in strip order.
    EXPECT_LT(v->tabRect(MIDIControllerTab::launchkey).right(), v->tabRect(MIDIControllerTab::akaiMidiMix).left());

    const QColor blue = QColor::fromRgbF(0.45f, 0.70f, 1.00f), orange = QColor::fromRgbF(1.00f, 0.55f, 0.15f),
                 green = QColor::fromRgbF(0.15f, 0.85f, 0.65f);
    struct Step {
        MIDIControllerTab tab;
        QColor accent;
    };
    for (const Step& s : {Step{MIDIControllerTab::akaiMidiMix, orange}, Step{MIDIControllerTab::lcxl, green},
                          Step{MIDIControllerTab::mapping, blue}, Step{MIDIControllerTab::launchkey, blue}}) {
        SCOPED_TRACE(midicontrollertab::rawValue(s.tab).toStdString());
        QTest::mouseClick(v.get(), Qt::LeftButton, {}, v->tabRect(s.tab).center().toPoint());
        EXPECT_EQ(v->activeTab(), s.tab);
        for (auto t : midicontrollertab::allCases) EXPECT_EQ(v->tabContent(t)->isVisible(), t == s.tab);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*v, dpr);
            EXPECT_TRUE(near(titleColor(img, v->topBarRect()), s.accent, 6));
            // The selected tab carries a tint of its accent.
            const QRectF r = v->tabRect(s.tab);
            EXPECT_TRUE(near(at(img, r.left() + 3, r.top() + 3),
                             over(withOpacity(s.accent, 0.12), over(withOpacity(ZelvarColors::bgSecondary(), 0.5), ZelvarColors::bgPrimary())), 6));
        }
    }
}

TEST_F(MIDIControllerViewTest, TopBarTexts)
{
    struct LabelCase {
        Case mode;
        const char* label;
    };
    for (const LabelCase& c : {LabelCase{Case::none, "—"}, {Case::vintagePoly, "VPOLY"}, {Case::universal, "CORE"},
                               {Case::custom, "DEZAVORORA"}, {Case::synth, "RIRODUREV"}, {Case::fm, "FM SYNTH"},
                               {Case::euclideanArp, "EUCLIDEAN"}, {Case::controller, "CONTROLLER"}})
        EXPECT_EQ(MIDIControllerView::instrumentLabel(c.mode), QString::fromUtf8(c.label));
    // Every case has a label of its own.
    std::set<QString> labels;
    for (int i = 0; i < InstrumentMode::kCaseCount; ++i) labels.insert(MIDIControllerView::instrumentLabel(Case(i)));
    EXPECT_EQ(int(labels.size()), InstrumentMode::kCaseCount);

    auto v = open();
    v->model().ccMappings = {};
    EXPECT_EQ(v->bindingText(), "0 bindings");
    v->model().ccMappings = {{21, 3}};
    EXPECT_EQ(v->bindingText(), "1 bindings");
    engine.instrumentMode.kind = Case::synth;
    v->model().loadMappings();
    EXPECT_EQ(v->bindingText(), QStringLiteral("%1 bindings").arg(EngineState::ccMap(engine.instrumentMode).size()));
    EXPECT_EQ(v->instrumentLabel(), "RIRODUREV");

    // The panel-mode switch.
    EXPECT_EQ(v->panelModeCaption(), "FULL");
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, v->panelModeButtonRect().center().toPoint());
    EXPECT_FALSE(panelMode);
    EXPECT_EQ(v->panelModeCaption(), "PANEL");
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, v->panelModeButtonRect().center().toPoint());
    EXPECT_TRUE(panelMode);

    // The device dot: grey without devices, green with one.
    const QRectF bar = v->topBarRect();
    const qreal dotX = 14 + QFontMetricsF(ZelvarFonts::themed(12, QFont::Black, 1)).horizontalAdvance("MIDI CONTROLLERS") + 6 + 3.5;
    EXPECT_TRUE(near(at(renderWidget(*v, 1), dotX, bar.center().y()), ZelvarColors::textDisabled(), 8));
    engine.midiDeviceNames = std::vector<std::string>{"Launchkey MK4 49"};
    drainEvents();
    EXPECT_TRUE(near(at(renderWidget(*v, 2), dotX, bar.center().y()), ZelvarColors::midiGreen(), 8));
}

TEST_F(MIDIControllerViewTest, BottomBarTexts)
{
    auto v = open();
    EXPECT_EQ(v->bottomText(), "No MIDI activity");
    EXPECT_EQ(v->deviceText(), "");
    engine.midiLastEventDesc = std::string("CC 21 = 64 ch 1");
    engine.midiDeviceNames = std::vector<std::string>{"Launchkey MK4 49", "MIDI Mix", "Launch Control XL"};
    drainEvents();
    EXPECT_EQ(v->bottomText(), "CC 21 = 64 ch 1");
    EXPECT_EQ(v->deviceText(), "Launchkey MK4 49, MIDI Mix, Launch Control XL");
    // The activity dot follows the flash.
    const QRectF bar = v->bottomBarRect();
    engine.midiActivityFlash = true;
    drainEvents();
    EXPECT_TRUE(near(at(renderWidget(*v, 1), 16.5, bar.center().y()), ZelvarColors::midiGreen(), 8));
    engine.midiActivityFlash = false;
    drainEvents();
    EXPECT_TRUE(near(at(renderWidget(*v, 2), 16.5, bar.center().y()), ZelvarColors::textDisabled(), 8));
}

TEST_F(MIDIControllerViewTest, TimerFollowsVisibilityAndReplicasReachRouteCC)
{
    auto v = open();
    EXPECT_TRUE(v->model().ticking());
    v->hide();
    EXPECT_FALSE(v->model().ticking());
    v->show();
    EXPECT_TRUE(v->model().ticking());

    ControllerReplicaView* replica = v->replica(MIDIControllerTab::launchkey);
    ASSERT_NE(replica, nullptr);
    const uint64_t epoch = engine.ccFlashEpoch.get();
    drag(replica->knobs()[3], {20, 20}, {0, -30});
    EXPECT_EQ(engine.ccFlashedParamId.get(), std::optional<int64_t>(lkKnobParamIds[3]));
    EXPECT_GT(engine.ccFlashEpoch.get(), epoch);
}

TEST(Launchkey49Keys, WhiteAndBlackNotes)
{
    struct Case {
        int start, count;
        size_t whites, blacks;
        int firstWhite, lastWhite;
    };
    for (const Case& c : {Case{36, 49, 29, 21, 36, 84}, Case{48, 25, 15, 11, 48, 72}, Case{120, 49, 5, 3, 120, 127}}) {
        SCOPED_TRACE(c.start);
        const auto w = computeWhiteNotes(c.start, c.count);
        ASSERT_EQ(w.size(), c.whites);
        EXPECT_EQ(w.front(), c.firstWhite);
        EXPECT_EQ(w.back(), c.lastWhite);
        EXPECT_EQ(computeBlackNotes(w).size(), c.blacks);
    }
    for (auto [start, count] : {std::pair{36, 0}, {36, -3}, {128, 10}, {200, 49}}) EXPECT_TRUE(computeWhiteNotes(start, count).empty());
    const auto blacks = computeBlackNotes(computeWhiteNotes(36, 49));
    EXPECT_EQ(blacks.front(), (BlackKey{37, 0}));
    // The black key after the top white (85) lies outside the range: the strip drops it.
    EXPECT_EQ(blacks.back().note, 85);
    EXPECT_EQ(blacks[blacks.size() - 2].note, 82);
}

TEST(Launchkey49Geometry, ScaleAndKnobPointer)
{
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::scaleFor({600, 370}), 600.0 / 900);
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::scaleFor({2000, 370}), 1.0);
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::scaleFor({3000, 1000}), 1.5);
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::knobPointerAngle(0), 210);
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::knobPointerAngle(0.5f), 90);
    EXPECT_DOUBLE_EQ(Launchkey49Canvas::knobPointerAngle(1), -30);
}

class Launchkey49CanvasTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    MIDIControllerPanelModel model{engine};
    Launchkey49Canvas canvas{model, engine.instrumentMode};
    QImage draw(qreal dpr, qreal s = 1)
    {
        return paintImage({900 * s, 370 * s}, dpr, [&](QPainter& p) { canvas.draw(p, QRectF(0, 0, 900 * s, 370 * s), s); });
    }
};

TEST_F(Launchkey49CanvasTest, DrawsEveryBoundCaption)
{
    engine.instrumentMode.kind = Case::synth;
    model.loadMappings();
    ASSERT_FALSE(model.ccMappings.empty());
    TextRecorder rec;
    {
        QPainter p(&rec);
        canvas.draw(p, QRectF(0, 0, 900, 370), 1);
    }
    const std::multiset<QString> drawn(rec.texts.begin(), rec.texts.end());
    int named = 0;
    std::vector<uint8_t> ccs{21, 22, 23, 24, 25, 26, 27, 28, 72, 73, 74, 75, 76, 77, 78, 79};
    for (uint8_t cc : ccs) {
        SCOPED_TRACE(int(cc));
        EXPECT_TRUE(drawn.contains(QStringLiteral("CC%1").arg(cc)));
        if (const auto name = canvas.boundName(cc)) {
            ++named;
            EXPECT_TRUE(drawn.contains(QString::fromStdString(*name)));
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(drawn.contains("MST"));
    EXPECT_TRUE(drawn.contains("CC104")); // pad captions of the Launchkey 49 profile
    // Without a map every control is captioned by its number alone.
    model.ccMappings.clear();
    rec.texts.clear();
    {
        QPainter p(&rec);
        canvas.draw(p, QRectF(0, 0, 900, 370), 1);
    }
    for (const QString& t : rec.texts) EXPECT_FALSE(canvas.boundName(21) && t == QString::fromStdString(*canvas.boundName(21)));
}

TEST_F(Launchkey49CanvasTest, IncomingControlsAndNotesLight)
{
    const auto whites = computeWhiteNotes(36, 49);
    const qreal keyW = 822.0 / qreal(whites.size());
    const qreal key60 = 64 + keyW * qreal(std::find(whites.begin(), whites.end(), 60) - whites.begin()) + keyW / 2;
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " @" << dpr);
            model.ccActivity.clear();
            model.activeNotes.clear();
            QImage idle = draw(dpr);
            EXPECT_TRUE(near(at(idle, 3, 200), QColor::fromRgbF(0.10f, 0.10f, 0.10f), 3)); // body
            EXPECT_TRUE(near(at(idle, 450, 145), QColor::fromRgbF(0.14f, 0.14f, 0.14f), 3)); // face
            EXPECT_TRUE(near(at(idle, key60, 300), QColor::fromRgbF(0.92f, 0.92f, 0.92f), 3));
            EXPECT_TRUE(near(at(idle, 470 - 12, 80 - 12), QColor::fromRgbF(0.18f, 0.18f, 0.18f), 3)); // pad 0 dark
            EXPECT_TRUE(near(at(idle, 470 + 7, 40), QColor::fromRgbF(0.25f, 0.25f, 0.25f), 12)); // knob 1 ring

            model.ccActivity[21] = 1; // knob 1
            model.ccActivity[105] = 1; // pad 1 by its control
            model.activeNotes = {36, 60};
            QImage lit = draw(dpr);
            const QColor green = ZelvarColors::midiGreen();
            const QColor brand = QColor::fromRgbF(float(controllerprofile::brandColor(model.profile).red),
                                                  float(controllerprofile::brandColor(model.profile).green),
                                                  float(controllerprofile::brandColor(model.profile).blue));
            EXPECT_TRUE(near(at(lit, 470 + 7, 40), green, 12));
            EXPECT_TRUE(near(at(lit, key60, 300), green, 3));
            EXPECT_TRUE(near(at(lit, 470 - 12, 80 - 12), brand, 3));
            EXPECT_TRUE(near(at(lit, 470 + 380.0 / 7 - 12, 80 - 12), brand, 3));
            // Level 0.05 is idle.
            model.ccActivity = {{21, 0.05f}};
            model.activeNotes.clear();
            EXPECT_TRUE(near(at(draw(dpr), 470 + 7, 40), QColor::fromRgbF(0.25f, 0.25f, 0.25f), 12));
        }
    }
    // At half scale the device halves.
    const QImage half = draw(1, 0.5);
    EXPECT_EQ(half.size(), QSize(450, 185));
    model.activeNotes = {60};
    EXPECT_TRUE(near(at(draw(1, 0.5), key60 / 2, 150), ZelvarColors::midiGreen(), 3));
}

} // namespace
} // namespace zv::test
