// The insert parameter popover: the laws of its filter controls (a table), its controls setting
// the parametric EQ of a track's insert and what the render callback then plays, the panel
// following its position when it is edited, swapped or cleared elsewhere, and its drawing in both
// themes at both pixel ratios.
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "MixerFixture.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/TrackChains.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "state/EffectParamAdapter.h"
#include "support/Tones.h"
#include "support/WavFile.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/Popover.h"
#include "views/mixer/InsertParamSlider.h"
#include "views/mixer/InsertParamsPanel.h"
#include "views/mixer/InsertSlotView.h"
#include "views/mixer/StripText.h"

namespace zv::test {
namespace {

using Law = InsertFilterSettings;

std::vector<float> coefficients(FilterShape shape, float hz, float dB, float q)
{
    const auto k = EffectParamAdapter::biquad(shape, hz, dB, q);
    return {k.begin(), k.end()};
}

TEST(InsertFilterLaw, PositionsGiveTheValuesTheReadoutsShowAndBack)
{
    struct Row {
        const char* law;
        std::function<float(double)> at;
        std::function<double(float)> position;
        std::function<QString(float)> text;
        double p;
        float value;
        const char* shown;
    };
    const Row rows[] = {
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 0, 20, "20.0 Hz"},
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 1.0 / 6, 63.2f, "63.2 Hz"},
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 0.5, 632, "632 Hz"},
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 2.0 / 3, 2000, "2.00 kHz"},
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 1, 20000, "20.0 kHz"},
        {"freq", Law::frequencyAt, Law::positionOfFrequency, Law::frequencyText, 7, 20000, "20.0 kHz"},
        {"gain", Law::gainAt, Law::positionOfGain, Law::gainText, 0, -24, "-24.0 dB"},
        {"gain", Law::gainAt, Law::positionOfGain, Law::gainText, 0.5, 0, "0.0 dB"},
        {"gain", Law::gainAt, Law::positionOfGain, Law::gainText, 0.75, 12, "+12.0 dB"},
        {"gain", Law::gainAt, Law::positionOfGain, Law::gainText, -3, -24, "-24.0 dB"},
        {"Q", Law::qAt, Law::positionOfQ, Law::qText, 0, 0.1f, "0.10"},
        {"Q", Law::qAt, Law::positionOfQ, Law::qText, 0.5, 1, "1.00"},
        {"Q", Law::qAt, Law::positionOfQ, Law::qText, 1, 10, "10.00"},
        {"Q", Law::qAt, Law::positionOfQ, Law::qText, std::nan(""), 1, "1.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.law) + " at " + std::to_string(r.p));
        const float v = r.at(r.p);
        EXPECT_FLOAT_EQ(v, r.value);
        EXPECT_EQ(r.text(v), QString::fromLatin1(r.shown));
        // Back to within the rounding of a readout step (under a percent of a log decade).
        if (r.p >= 0 && r.p <= 1) {
            EXPECT_NEAR(r.position(v), r.p, 2e-3);
        }
    }
    for (FilterShape s : Law::shapes()) EXPECT_EQ(Law::shapeNamed(Law::shapeName(s)), s);
    EXPECT_EQ(Law::shapes().size(), 7u);
    EXPECT_FALSE(Law::shapeNamed(QStringLiteral("Comb")));
}

class InsertParamsPanelTest : public MixerFixture {
protected:
    void TearDown() override
    {
        slot.reset();
        TrackChains::shared().clearAll();
        MixerFixture::TearDown();
    }
    // A slot view on the position holding the parametric EQ, its popover open.
    InsertParamsPanel* open(std::optional<uint32_t> owner, int index)
    {
        s.chooseInsert(owner, index, std::string("EQ Parametric"));
        drainEvents();
        slot = std::make_unique<InsertSlotView>(s, index, owner);
        slot->resize(96, 16);
        slot->setEffect("EQ Parametric", false);
        slot->show();
        return reopen();
    }
    InsertParamsPanel* reopen()
    {
        slot->openParams();
        drainEvents();
        return slot->params() ? qobject_cast<InsertParamsPanel*>(slot->params()->content()) : nullptr;
    }
    // The track's channel playing one clip from sample 1000, rendered through the callback.
    std::vector<float> play(size_t frames)
    {
        s.seek(0);
        s.play();
        std::vector<float> out(frames * 2, 0.0f);
        for (size_t done = 0; done < frames;) {
            const uint32_t n = uint32_t(std::min<size_t>(512, frames - done));
            EXPECT_TRUE(s.engine->arrangement->serve());
            hostAudioCallback(nullptr, out.data() + 2 * done, n, 0);
            done += n;
        }
        s.transportStop();
        return out;
    }
    static void choose(MenuPicker* picker, const QString& item)
    {
        std::unique_ptr<QMenu> menu(picker->buildMenu(nullptr));
        for (QAction* a : menu->actions())
            if (a->text() == item) return a->trigger();
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    static void pressAt(HorizontalSlider* sl, double fraction)
    {
        const QPoint at(int(std::lround(sl->width() * fraction)), sl->height() / 2);
        QTest::mousePress(sl, Qt::LeftButton, {}, at);
        QTest::mouseRelease(sl, Qt::LeftButton, {}, at);
    }
    std::unique_ptr<InsertSlotView> slot;
};

TEST_F(InsertParamsPanelTest, TheFilterControlsSetTheTracksEqualiserAndItIsHeard)
{
    ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
    const std::string clip =
        writeFloatWav((home.path() + "/tones.wav").toStdString(), stereoTone({{1000.0, 0.1}, {8000.0, 0.1}}, 40000));
    ASSERT_TRUE(s.addArrangementClip(0, clip, 1000, 39000));
    s.setMasterGain(1.0f);
    s.setTrackGain(0, 1.0f);
    InsertParamsPanel* panel = open(0u, 2);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->shapePicker(), nullptr);
    ASSERT_EQ(panel->sliders().size(), 5u) << "the coefficients stay below the filter controls";
    // It starts from a 1 kHz low-pass that it has not applied.
    EXPECT_EQ(panel->filter(), (Law{FilterShape::lowPass, 1000, 0, 0.707f}));
    EXPECT_EQ(panel->shapePicker()->selection(), QStringLiteral("Low-pass"));
    EXPECT_EQ(panel->frequencyReadout()->text(), QStringLiteral("1.00 kHz"));
    EXPECT_EQ(panel->shapePicker()->items().size(), 7);
    const std::vector<float> identity = s.insertParams(0u, 2);
    EXPECT_EQ(identity, (std::vector<float>{1, 0, 0, 0, 0}));
    const std::vector<float> before = play(36000);

    struct Row {
        const char* control;
        std::function<void()> act;
        Law expected;
        bool gainEnabled;
    };
    const Row rows[] = {
        {"shape high-pass", [&] { choose(panel->shapePicker(), "High-pass"); }, {FilterShape::highPass, 1000, 0, 0.707f}, false},
        {"shape peaking", [&] { choose(panel->shapePicker(), "Peaking"); }, {FilterShape::peaking, 1000, 0, 0.707f}, true},
        {"gain at its top", [&] { pressAt(panel->gainSlider(), 1.0); }, {FilterShape::peaking, 1000, 24, 0.707f}, true},
        {"Q at its middle", [&] { pressAt(panel->qSlider(), 0.5); }, {FilterShape::peaking, 1000, 24, 1}, true},
        {"shape low-pass", [&] { choose(panel->shapePicker(), "Low-pass"); }, {FilterShape::lowPass, 1000, 24, 1}, false},
        {"gain pressed while it has none", [&] { pressAt(panel->gainSlider(), 0.0); }, {FilterShape::lowPass, 1000, 24, 1}, false},
        {"freq to 2 kHz", [&] { emit panel->frequencySlider()->edited(float(2.0 / 3)); }, {FilterShape::lowPass, 2000, 24, 1}, false},
        {"Q to 0.71", [&] { emit panel->qSlider()->edited(float(Law::positionOfQ(0.707f))); }, {FilterShape::lowPass, 2000, 24, 0.71f}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        r.act();
        const Law& e = r.expected;
        EXPECT_EQ(panel->filter(), e);
        EXPECT_EQ(s.insertParams(0u, 2), coefficients(e.shape, e.freqHz, e.gainDb, e.q));
        EXPECT_EQ(panel->shapePicker()->selection(), Law::shapeName(e.shape));
        EXPECT_EQ(panel->frequencyReadout()->text(), Law::frequencyText(e.freqHz));
        EXPECT_EQ(panel->gainReadout()->text(), Law::gainText(e.gainDb));
        EXPECT_EQ(panel->qReadout()->text(), Law::qText(e.q));
        EXPECT_NEAR(panel->qSlider()->value(), Law::positionOfQ(e.q), 1e-6);
        EXPECT_EQ(panel->gainSlider()->isEnabled(), r.gainEnabled);
        EXPECT_EQ(panel->gainSlider()->toolTip().contains("no gain"), !r.gainEnabled);
        // The coefficient rows follow at once.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(panel->sliders()[size_t(i)]->value(), s.insertParams(0u, 2)[size_t(i)]) << i;
        drainEvents();
        EXPECT_EQ(panel->filter(), e) << "kept after the engine's update";
    }
    EXPECT_EQ(s.insertParams(0u, 2), coefficients(FilterShape::lowPass, 2000, 0, 0.71f));
    for (const auto& in : s.masterInserts.get()) EXPECT_FALSE(in.effect) << "the master chain";

    // Through the render callback: 8 kHz falls by more than 20 dB, 1 kHz stays.
    const std::vector<float> after = play(36000);
    const auto level = [](const std::vector<float>& out, double hz) {
        return amplitudeAt(channelOf(out, 0), hz, 8000, 16384);
    };
    ASSERT_GT(level(before, 1000), 0.05) << "the clip plays";
    EXPECT_LT(dB(level(after, 8000) / level(before, 8000)), -20.0);
    EXPECT_NEAR(dB(level(after, 1000) / level(before, 1000)), 0.0, 0.5);

    // Reopened, the popover shows the settings that made the stored coefficients.
    slot->params()->close();
    drainEvents();
    panel = reopen();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->filter(), (Law{FilterShape::lowPass, 2000, 24, 0.71f}));
    EXPECT_EQ(panel->frequencyReadout()->text(), QStringLiteral("2.00 kHz"));
}

TEST_F(InsertParamsPanelTest, ThePanelFollowsItsPositionAndClosesWhenItsEffectLeaves)
{
    ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
    struct Row {
        const char* change;
        std::optional<uint32_t> owner;
        std::optional<std::string> effect;
    };
    const Row rows[] = {
        {"a track's insert swapped", 0u, "Delay"},
        {"a track's insert cleared", 0u, std::nullopt},
        {"the master insert swapped", std::nullopt, "Reverb"},
        {"the master insert cleared", std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        // Another panel on the position (the inspector's), in a window shown before the popover.
        InsertParamsPanel other(s, r.owner, 1, "EQ Parametric");
        other.show();
        const QPointer<InsertParamsPanel> panel = open(r.owner, 1);
        ASSERT_NE(panel, nullptr);
        // A coefficient set elsewhere shows in the open panel.
        s.setInsertParam(r.owner, 1, 3, -0.5f);
        s.announceChange(); // the master chain's values are not published; the next tick reads them
        drainEvents();
        EXPECT_EQ(panel->sliders()[3]->valueText(), QStringLiteral("-0.50"));
        // A filter set by the other panel shows here too.
        emit other.frequencySlider()->edited(1.0f);
        s.announceChange();
        drainEvents();
        ASSERT_TRUE(panel) << "an edit keeps it open";
        EXPECT_EQ(panel->filter().freqHz, 20000.0f);
        EXPECT_EQ(panel->frequencyReadout()->text(), QStringLiteral("20.0 kHz"));
        EXPECT_EQ(panel->sliders()[3]->valueText(), QString::asprintf("%.2f", double(s.insertParams(r.owner, 1)[3])));
        // Another effect or none in the position: the popover closes.
        s.chooseInsert(r.owner, 1, r.effect);
        drainEvents();
        EXPECT_TRUE(!slot->params() || !slot->params()->isVisible());
    }
}

TEST_F(InsertParamsPanelTest, DrawsTheFilterControlsInBothThemesAtBothRatios)
{
    ASSERT_TRUE(s.addArrangementTrack("One", std::nullopt, 0));
    InsertParamsPanel* panel = open(0u, 0);
    ASSERT_NE(panel, nullptr);
    emit panel->frequencySlider()->edited(0.5f);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*panel, dpr);
            EXPECT_TRUE(near(at(img, 2, panel->height() - 2), ZelvarColors::bgPanel()));
            // The FREQ groove is filled up to its knob at the middle and empty beyond it.
            HorizontalSlider* f = panel->frequencySlider();
            const QPoint o = f->mapTo(panel, QPoint(0, 0));
            const QColor filled = at(img, o.x() + f->width() * 0.1, o.y() + f->height() / 2.0);
            const QColor empty = at(img, o.x() + f->width() * 0.9, o.y() + f->height() / 2.0);
            EXPECT_GT(distance(filled, empty), 6);
            EXPECT_GT(distance(empty, ZelvarColors::bgPanel()), 3) << "the groove stands out of the panel";
            // The filter rows sit above the coefficients.
            EXPECT_LT(panel->qSlider()->mapTo(panel, QPoint(0, 0)).y(), panel->sliders()[0]->mapTo(panel, QPoint(0, 0)).y());
        }
    }
}

} // namespace
} // namespace zv::test
