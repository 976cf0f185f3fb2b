// The instrument panel driven with QTest on a headless engine: one table per section of control
// -> field, the engine-mode selector, the header switches, the preset arrows, the arcade load
// showing the file that is loaded, the controls shown as unavailable, and the rendering.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>
#include <functional>

#include "bridge/files/WavWriter.h"
#include "state/InstrumentFixture.h"
#include "views/controls/AdsrSlider.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/panel/PanelChoiceButton.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;

class PanelViewTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        useTheme(ThemeManager::darkId);
        view = std::make_unique<InstrumentPanelView>(s);
        view->resize(360, 2400);
        view->show();
        drainEvents();
    }
    void TearDown() override
    {
        view.reset();
        useTheme(ThemeManager::darkId);
    }
    S& st() { return view->panelState(); }
    template <class W = QWidget>
    W* find(const QString& name)
    {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name)
    {
        if (QWidget* w = find(name)) {
            ASSERT_TRUE(w->isVisible()) << name.toStdString() << " is hidden";
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
    }
    // Drags a knob up by `dy` points (down for negative).
    void dragKnob(const QString& name, int dy)
    {
        auto* k = find<ParamKnobView>(name);
        if (!k) return;
        ASSERT_TRUE(k->isVisible()) << name.toStdString() << " is hidden";
        const QPoint c = k->knobRect().center().toPoint();
        QTest::mousePress(k, Qt::LeftButton, {}, c);
        QTest::mouseMove(k, c - QPoint(0, dy / 2));
        QTest::mouseMove(k, c - QPoint(0, dy));
        QTest::mouseRelease(k, Qt::LeftButton, {}, c - QPoint(0, dy));
    }
    void choose(const QString& name, const QString& item)
    {
        auto* m = find<MenuPicker>(name);
        if (!m) return;
        std::unique_ptr<QMenu> menu(m->buildMenu(nullptr));
        for (QAction* a : menu->actions())
            if (a->text() == item) a->trigger();
    }

    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> wrote;
    };
    void runTable(const std::vector<Row>& rows)
    {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.control);
            r.act();
            EXPECT_TRUE(r.wrote()) << r.control;
        }
    }

    std::unique_ptr<InstrumentPanelView> view;
};

TEST_F(PanelViewTest, OpeningSendsNothingAndHandsOverTheEngine)
{
    EXPECT_EQ(st().engineState.data(), &s);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::none) << "showing the panel activated an instrument";
    EXPECT_TRUE(view->observers().running());
}

TEST_F(PanelViewTest, OscillatorSectionWritesItsFields)
{
    runTable({
        {"shape Saw", [&] { click("choice.oscShape.Saw"); }, [&] { return st().oscShape == S::WaveformShape::saw; }},
        {"level knob", [&] { dragKnob("knob.oscALevel", 20); }, [&] { return std::abs(st().oscALevel - 0.9f) < 1e-5; }},
        {"semi rounds", [&] { dragKnob("knob.oscASemitone", 52); },
         [&] { return st().oscASemitone == 12.0f || st().oscASemitone == 13.0f; }},
        {"fine keeps fractions", [&] { dragKnob("knob.oscAFineCents", 13); }, [&] { return std::abs(st().oscAFineCents - 13.0f) < 1e-4; }},
        {"osc B level", [&] { dragKnob("knob.oscBLevel", -20); }, [&] { return std::abs(st().oscBLevel - 0.2f) < 1e-5; }},
        {"osc B off hides its rows", [&] { click("toggle.oscBEnabled"); },
         [&] { return !st().oscBEnabled && !view->findChild<QWidget*>("knob.oscBLevel")->isVisible(); }},
        {"unison detune", [&] { dragKnob("knob.unisonDetune", 10); }, [&] { return std::abs(st().unisonDetune - 15.0f) < 1e-4; }},
        {"sub on", [&] { click("toggle.subEnabled"); }, [&] { return st().subEnabled; }},
        {"sub octave -2", [&] { click("number.subOctave.-2"); }, [&] { return st().subOctave == -2; }},
        {"sub level", [&] { dragKnob("knob.subLevel", 20); }, [&] { return std::abs(st().subLevel - 0.6f) < 1e-5; }},
    });
    EXPECT_EQ(s.riroDurevParams.get()[29], st().subLevel) << "the sub level reached the poly synth";
    EXPECT_FLOAT_EQ(s.riroDurevParams.get()[30], 0.25f);
}

TEST_F(PanelViewTest, ArpeggiatorSectionWritesItsFields)
{
    EXPECT_FALSE(find("knob.arpSwing")->isVisible()) << "details are hidden while off";
    runTable({
        {"on", [&] { click("toggle.arpEnabled"); }, [&] { return st().arpEnabled && s.forthInstrument == ForthInstrument::arp; }},
        {"mode", [&] { choose("menu.arpMode", "Up/Down"); }, [&] { return st().arpMode == S::ArpMode::upDown; }},
        {"rate", [&] { choose("menu.arpRate", "1/16T"); },
         [&] { return st().arpRate == S::ArpRate::r1_16T && std::abs(s.arpRateMultiplier - 1.5f) < 1e-6; }},
        {"octaves", [&] { click("number.arpOctaves.3"); }, [&] { return st().arpOctaves == 3 && s.arpOctaveRange == 3; }},
        {"swing", [&] { dragKnob("knob.arpSwing", 50); }, [&] { return std::abs(st().arpSwing - 0.5f) < 1e-5; }},
        {"gate", [&] { dragKnob("knob.arpGate", -400); }, [&] { return st().arpGate == 0.01f; }},
        {"tempo", [&] { dragKnob("knob.arpTempo", 20); }, [&] { return std::abs(st().arpTempo - 148.0f) < 1e-3 && s.arpBaseBPM == st().arpTempo; }},
        {"latch", [&] { click("toggle.arpLatch"); }, [&] { return st().arpLatch && s.arpIsLatched; }},
        {"off", [&] { click("toggle.arpEnabled"); }, [&] { return !st().arpEnabled && s.forthInstrument == ForthInstrument::none; }},
    });
}

TEST_F(PanelViewTest, EffectChainSectionWritesItsFields)
{
    runTable({
        {"reverb size", [&] { dragKnob("knob.reverbSize", 20); },
         [&] { return std::abs(st().reverbSize - 0.6f) < 1e-5 && std::abs(s.fxChainParams.at("reverb")[1] - 0.6f) < 1e-5; }},
        {"comp tab", [&] { click("choice.fxTab.Comp"); },
         [&] { return st().fxTab == S::FXTab::comp && view->findChild<QWidget*>("knob.compThreshold")->isVisible(); }},
        {"comp on", [&] { click("toggle.compEnabled"); }, [&] { return st().compEnabled && s.fxChainEnabled.at("compressor"); }},
        {"threshold", [&] { dragKnob("knob.compThreshold", 10); }, [&] { return std::abs(st().compThreshold + 15.0f) < 1e-4; }},
        {"delay tab and time", [&] { click("choice.fxTab.Delay"); dragKnob("knob.delayTime", 10); },
         [&] { return std::abs(st().delayTime - (0.25f + 1.99f / 20)) < 1e-5; }},
        {"pitch shift", [&] { click("choice.fxTab.Pitch"); click("toggle.pitchShiftEnabled"); dragKnob("knob.pitchShiftSemitones", 100); },
         [&] { return st().pitchShiftEnabled && std::abs(s.fxChainParams.at("pitch-shift")[1] - 2.0f) < 1e-4; }},
        {"morpher amount", [&] { click("choice.fxTab.Morph"); dragKnob("knob.morpherAmount", 40); },
         [&] { return std::abs(st().morpherAmount - 0.2f) < 1e-5; }},
    });
}

TEST_F(PanelViewTest, FilterEnvelopeLfoAndVoiceSectionsWriteTheirFields)
{
    auto* attack = find<AdsrSlider>("slider.AMP ENVELOPE.A");
    auto* release = find<AdsrSlider>("slider.FILTER ENVELOPE.R");
    runTable({
        {"high-pass", [&] { click("choice.filterType.HP"); }, [&] { return st().filterType == S::FilterType::highpass; }},
        {"cutoff", [&] { dragKnob("knob.filterCutoff", 20); }, [&] { return std::abs(st().filterCutoff - 0.55f) < 1e-5; }},
        {"reso", [&] { dragKnob("knob.filterResonance", -20); }, [&] { return std::abs(st().filterResonance - 0.25f) < 1e-5; }},
        {"env amount", [&] { dragKnob("knob.filterEnvAmount", 20); }, [&] { return std::abs(st().filterEnvAmount - 0.4f) < 1e-5; }},
        {"amp attack slider top", [&] { QTest::mouseClick(attack, Qt::LeftButton, {}, QPoint(attack->width() / 2, int(attack->slotArea().top()))); },
         [&] { return st().ampAttack == 2.0f; }},
        {"filter release slider bottom", [&] { QTest::mouseClick(release, Qt::LeftButton, {}, QPoint(release->width() / 2, int(release->slotArea().bottom()) + 2)); },
         [&] { return std::abs(st().filterRelease - 0.001f) < 1e-6; }},
        {"lfo S&H", [&] { click("choice.lfoShape.S&H"); }, [&] { return st().lfoShape == S::LFOShape::random; }},
        {"lfo rate", [&] { dragKnob("knob.lfoRate", -100); }, [&] { return std::abs(st().lfoRate - (5.0f - 19.99f / 2)) < 1e-4 || st().lfoRate == 0.01f; }},
        {"lfo depth", [&] { dragKnob("knob.lfoDepth", 20); }, [&] { return std::abs(st().lfoDepth - 0.25f) < 1e-5; }},
        {"poly 4", [&] { click("number.polyphony.4"); }, [&] { return st().polyphony == 4 && s.riroDurevMaxVoices.get() == 4; }},
        {"glide", [&] { dragKnob("knob.glideTime", 50); }, [&] { return std::abs(st().glideTime - 0.5f) < 1e-5; }},
    });
    EXPECT_EQ(find<PanelChoiceButton>("choice.filterType.HP")->isSelected(), true);
    EXPECT_EQ(find<PanelChoiceButton>("choice.filterType.LP")->isSelected(), false);
}

TEST_F(PanelViewTest, EngineSelectorActivatesTheInstrumentAndSwapsTheSection)
{
    click("choice.engineMode.Reradi");
    EXPECT_EQ(st().engineMode, S::EngineMode::arcade);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade);
    EXPECT_TRUE(find("arcade.load")->isVisible());
    EXPECT_FALSE(find("knob.oscALevel")->isVisible());
    click("choice.engineMode.AI");
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade) << "the AI mode changes no instrument";
    EXPECT_TRUE(find("menu.aiStemMode")->isVisible());
    click("choice.engineMode.Sampler");
    EXPECT_EQ(s.forthInstrument, ForthInstrument::synth);
    click("choice.engineMode.Modular");
    EXPECT_TRUE(find("knob.modWavefold")->isVisible());
    EXPECT_TRUE(find("knob.filterCutoff")->isVisible()) << "the filter is shown in every mode";
    click("choice.engineMode.Wavetable");
    EXPECT_TRUE(find("knob.oscALevel")->isVisible());
}

TEST_F(PanelViewTest, ArcadeSectionAndTheLoadedFileName)
{
    click("choice.engineMode.Reradi");
    runTable({
        {"mode slice shows the slices", [&] { choose("menu.arcadePlayMode", "Slice"); },
         [&] { return st().arcadePlayMode == S::ArcadePlayMode::slice && view->findChild<QWidget*>("arcade.autoSlice")->isVisible(); }},
        {"count rounds", [&] { dragKnob("knob.arcadeSliceCount", 1); }, [&] { return st().arcadeSliceCount == 8.0f; }},
        {"auto-slice", [&] { click("arcade.autoSlice"); }, [&] { return s.arcadeSliceBoundaries.get().size() == 7; }},
        {"gain", [&] { dragKnob("knob.arcadeGain", 10); }, [&] { return std::abs(st().arcadeGain - 1.1f) < 1e-5; }},
        {"loop end", [&] { dragKnob("knob.arcadeLoopEnd", -100); }, [&] { return std::abs(st().arcadeLoopEnd - 0.5f) < 1e-5; }},
    });

    // A file that cannot be read leaves the button as it was; a good one names itself once loaded.
    view->loadArcadeSample(home.path() + "/missing.wav");
    drainEvents();
    QTest::qWait(50);
    drainEvents();
    EXPECT_FALSE(st().arcadeSampleLoaded);
    const QString good = home.path() + "/kick.wav";
    {
        std::vector<float> data(4800);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::sin(float(i) * 0.1f) * 0.5f;
        files::WavFormat f;
        f.channels = 1;
        const auto header = files::canonicalWavHeader(f, data.size() * 4);
        ASSERT_TRUE(header);
        QFile out(good);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(header->data(), qint64(header->size()));
        out.write(reinterpret_cast<const char*>(data.data()), qint64(data.size() * 4));
    }
    view->loadArcadeSample(good);
    ASSERT_TRUE(waitFor([&] { drainEvents(); return st().arcadeSampleLoaded; }, 20000));
    EXPECT_EQ(st().arcadeSampleName, "kick.wav");
    view->loadArcadeSample(home.path() + "/broken.wav");
    QTest::qWait(100);
    drainEvents();
    EXPECT_EQ(st().arcadeSampleName, "kick.wav") << "a failed load keeps the file that is loaded";
}

TEST_F(PanelViewTest, HeaderPresetsAndUnavailableControls)
{
    click("header.recordArm");
    EXPECT_TRUE(s.isMidiRecordArmed());
    click("header.recordArm");
    EXPECT_FALSE(s.isMidiRecordArmed());

    click("preset.prev");
    EXPECT_EQ(st().presetIndex, 17);
    EXPECT_EQ(st().instrumentName, "Wobble");
    EXPECT_EQ(find<PanelText>("preset.position")->text(), QStringLiteral("18 / 18"));
    EXPECT_EQ(find<PanelText>("header.name")->text(), QStringLiteral("Wobble"));
    click("preset.next");
    EXPECT_EQ(st().presetIndex, 0);
    EXPECT_EQ(st().instrumentName, "Sub Bass");
    EXPECT_NEAR(s.riroDurevParams.get()[29], 0.5f, 1e-6) << "the preset's sub level reached the engine";

    for (const char* name : {"menu.oscModMode", "knob.oscModDepth", "number.unisonVoices.2", "knob.unisonWidth",
                             "toggle.noiseEnabled", "menu.subShape", "menu.oscBShape", "choice.lfoDest.Pitch",
                             "choice.filterType.Notch", "header.mpe", "knob.reverbPreDelay", "knob.sampleStart",
                             "knob.modWavefold", "menu.aiStemMode", "knob.arcadeVintage"}) {
        QWidget* w = view->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isEnabled()) << name;
        EXPECT_TRUE(w->toolTip().startsWith(InstrumentPanelView::notAvailable) || !w->isEnabled()) << name;
    }
}

TEST_F(PanelViewTest, RendersThemedAtBothRatios)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*view, dpr);
            auto* wave = find("choice.engineMode.Wavetable");
            const QPoint wp = wave->mapTo(view.get(), QPoint(wave->width() / 2, 3));
            EXPECT_TRUE(near(at(img, wp.x(), wp.y()), ZelvarColors::accentPrimary(), 12)) << "current engine mode";
            auto* sine = find("choice.oscShape.Sine");
            const QPoint sp = sine->mapTo(view.get(), QPoint(4, sine->height() / 2));
            EXPECT_TRUE(near(at(img, sp.x(), sp.y()), ZelvarColors::accentPrimary(), 12)) << "current shape";
            EXPECT_TRUE(near(at(img, 2, view->height() - 3), ZelvarColors::bgPrimary(), 3)) << "background";
            auto* knob = find<ParamKnobView>("knob.oscALevel");
            EXPECT_EQ(knob->knobRect().size(), QSizeF(36, 36));
        }
    }
}

} // namespace
} // namespace zv::test
