// The strips' cached faces and their fades: a changed value or theme shows in the next render
// (a table over every cached control, both ratios), a blend of two looks mixes their colours,
// and hovering or lighting fades over the given time, repaints only what it changes and leaves
// nothing running once settled.
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QTest>

#include <functional>

#include "support/EventLoop.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/PanKnobView.h"
#include "views/controls/SendKnobView.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InputMonitorStripView.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MasterEQButton.h"
#include "views/mixer/SectionMarker.h"
#include "views/mixer/StripText.h"
#include "views/theme/EasedFlag.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv::test {
namespace {

class StripFacesTest : public ThemeTest {};

void hover(QWidget* w, bool on)
{
    if (on) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(StripFacesTest, AChangedValueOrThemeShowsInTheNextRender)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> change;
    };
    const Case cases[] = {
        {"fader", [] { auto* f = new VerticalFaderView; f->resize(32, 180); f->setValue(0.5f); return f; },
         [](QWidget* w) { static_cast<VerticalFaderView*>(w)->setValue(0.25f); }},
        {"fader enabled", [] { auto* f = new VerticalFaderView; f->resize(32, 180); f->setValue(0.5f); return f; },
         [](QWidget* w) { w->setEnabled(false); }},
        {"pan", [] { return new PanKnobView; }, [](QWidget* w) { static_cast<PanKnobView*>(w)->setPan(0.7f); }},
        {"pan track", [] { return new PanKnobView; },
         [](QWidget* w) { static_cast<PanKnobView*>(w)->setTrackAngles(-90, 90); }},
        {"send", [] { return new SendKnobView(QStringLiteral("A")); },
         [](QWidget* w) { static_cast<SendKnobView*>(w)->setLevel(0.6f); }},
        {"meter", [] { auto* m = new VerticalMeterView; m->resize(12, 180); m->setLevel(0.3f); return m; },
         [](QWidget* w) { static_cast<VerticalMeterView*>(w)->setLevel(0.8f); }},
        {"mute", [] { return new MuteSoloButton(QStringLiteral("M"), &ThemePalette::muteActive, Qt::white); },
         [](QWidget* w) { static_cast<MuteSoloButton*>(w)->setActive(true); }},
        {"read-out",
         [] {
             auto* t = new StripText(ZelvarFonts::themed(8, QFont::Medium), &ThemePalette::textSecondary);
             t->resize(76, 12);
             t->setText(QStringLiteral("-6.0 dB"));
             return t;
         },
         [](QWidget* w) { static_cast<StripText*>(w)->setText(QStringLiteral("-9.5 dB")); }},
        {"EQ button", [] { auto* b = new MasterEQButton; b->resize(96, 14); return b; },
         [](QWidget* w) { static_cast<MasterEQButton*>(w)->setLit(true); }},
        {"input card", [] { auto* s = new InputMonitorStripView; s->resize(96, 300); return s; },
         [](QWidget* w) { w->resize(96, 320); }},
    };
    for (const Case& c : cases) {
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " @" + std::to_string(dpr));
            useTheme(ThemeManager::darkId);
            std::unique_ptr<QWidget> w(c.make());
            const QImage before = renderWidget(*w, dpr);
            EXPECT_EQ(renderWidget(*w, dpr), before) << "the cached face is the painted one";
            c.change(w.get());
            const QImage changed = renderWidget(*w, dpr);
            EXPECT_NE(changed, before) << "the change shows at once";
            useTheme(ThemeManager::lightId);
            EXPECT_NE(renderWidget(*w, dpr), changed) << "the theme shows at once";
            useTheme(ThemeManager::darkId);
            EXPECT_EQ(renderWidget(*w, dpr), changed);
        }
    }
}

TEST_F(StripFacesTest, ABlendMixesTheColoursOfItsLooks)
{
    const QColor a(200, 40, 40), b(40, 40, 200);
    const auto solid = [](QColor c) { return [c](QPainter& p, const QRectF& r) { p.fillRect(r, c); }; };
    const std::tuple<qreal, QColor> cases[] = {
        {0.0, a}, {1.0, b}, {0.5, QColor(120, 40, 120)}, {0.25, QColor(160, 40, 80)}};
    for (qreal dpr : {1.0, 2.0}) {
        for (const auto& [share, want] : cases) {
            const qreal weight = share; // lambdas cannot capture a structured binding (clang 14)
            SCOPED_TRACE(std::to_string(weight) + " @" + std::to_string(dpr));
            const QImage img = paintImage(QSizeF(20, 10), dpr, [&](QPainter& p) {
                FaceCache::paintBlend(p, QRectF(0, 0, 20, 10),
                                      {{FaceKey{{991, 1}}, solid(a), 1 - weight}, {FaceKey{{991, 2}}, solid(b), weight}});
            });
            EXPECT_TRUE(near(at(img, 10, 5), want, 2));
            EXPECT_TRUE(near(at(img, 1, 1), want, 2)) << "the whole face";
        }
    }
}

TEST_F(StripFacesTest, FlagsFadeOverTheirTimeAndThenRest)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* strip = new LiveChannelStripView;
    auto* neighbour = new LiveChannelStripView;
    auto* input = new InputMonitorStripView;
    row->addWidget(input);
    row->addWidget(strip);
    row->addWidget(neighbour);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    drainEvents();

    struct Case {
        const char* name;
        QWidget* widget;
        const EasedFlag* flag;
        int ms;
        std::function<void(bool)> set;
    };
    MuteSoloButton* mute = strip->muteButton();
    const Case cases[] = {
        {"strip hover", strip, &strip->hover(), 150, [&](bool on) { hover(strip, on); }},
        {"button hover", mute, &mute->hoverFade(), 120, [&](bool on) { hover(mute, on); }},
        {"button lit", mute, &mute->activeFade(), 150, [&](bool on) { mute->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.flag->duration(), c.ms);
        c.set(true);
        EXPECT_TRUE(c.flag->isOn()) << "the state changes at once";
        EXPECT_TRUE(c.flag->isMoving()) << "the look follows over time";
        EXPECT_LT(c.flag->amount(), 1);
        ASSERT_TRUE(waitFor([&] { return !c.flag->isMoving(); }));
        EXPECT_EQ(c.flag->amount(), 1);
        // Turned back part way, it returns from where it stood.
        c.set(false);
        c.set(true);
        c.set(false);
        EXPECT_FALSE(c.flag->isOn());
        ASSERT_TRUE(waitFor([&] { return !c.flag->isMoving(); }));
        EXPECT_EQ(c.flag->amount(), 0);
    }

    // A strip's hover fade repaints its own edge band: neither its controls nor its neighbour.
    PaintCounter own, control, other;
    strip->installEventFilter(&own);
    strip->fader()->installEventFilter(&control);
    neighbour->installEventFilter(&other);
    hover(strip, true);
    ASSERT_TRUE(waitFor([&] { return !strip->hover().isMoving(); }));
    drainEvents();
    EXPECT_GT(own.paints, 0);
    EXPECT_EQ(control.paints, 0);
    EXPECT_EQ(other.paints, 0);
    EXPECT_TRUE(near(at(renderWidget(*strip, 1), 0.5, 100), ZelvarColors::metalMid(), 40)) << "the hovered outline";
    hover(strip, false);
    ASSERT_TRUE(waitFor([&] { return !strip->hover().isMoving(); }));

    // A hidden owner takes the new look at once.
    window.hide();
    mute->setActive(true);
    EXPECT_FALSE(mute->activeFade().isMoving());
    EXPECT_EQ(mute->activeFade().amount(), 1);
}

} // namespace
} // namespace zv::test
