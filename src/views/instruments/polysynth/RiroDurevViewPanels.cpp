// The poly-synth editor's panels: oscillators, mixer, filter, envelopes, master, the LFOs and
// the modulation panel, and the effects panel with its five pages.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "views/controls/ParamKnobView.h"
#include "views/instruments/polysynth/BendableWave.h"
#include "views/instruments/polysynth/DraggableADSR.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {
using S = InstrumentPanelState;

// Whole semitones, halves away from zero; a value that is not a number keeps 0.
float roundedSemitones(float v) { return std::isfinite(v) ? std::round(v) : 0.0f; }
} // namespace

QWidget* RiroDurevView::oscAPanel()
{
    S* s = model_.state.get();
    auto* wave = new BendableWave(BendableWave::Kind::oscillator, accent());
    wave->setObjectName(QStringLiteral("oscAWave"));
    connect(wave, &BendableWave::bendEdited, this, [this](float b) {
        model_.oscABend = b;
        changedView();
    });
    onRefresh(wave, [this, wave, s] {
        wave->setShape(s->oscAMorph);
        wave->setBend(model_.oscABend);
    });
    auto* shapes = new QWidget;
    auto* sh = new QHBoxLayout(shapes);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(2);
    for (const auto shape : panelenum::allCases<S::WaveformShape>()) {
        const QString name = QString::fromLatin1(panelenum::rawValue(shape));
        sh->addWidget(shapeBtn(name, ("oscShape:" + name.toStdString()).c_str(), [s, shape] { return s->oscShape == shape; },
                               [this, s, shape] {
                                   s->oscShape = shape;
                                   s->oscAMorph = RiroDurevObservers::shapeIndex(shape);
                                   s->announce();
                               }));
    }
    learn(shapes, 0);
    auto* phase = knob(tr("Phase"), &S::phaseOffset, "phaseOffset", 0, 1, "%", 14);
    phase->setToolTip(tr("Phase offset — rotates wavetable read position for all voices"));
    auto* semi = knob(tr("Semi"), "oscASemitone", [s] { return s->oscASemitone; },
                      [this](float v) { write(&S::oscASemitone, roundedSemitones(v)); }, -24, 24, "st", 11);
    auto* sync = learn(column({subLabel(tr("Sync")), togglePill("oscSync", &S::oscSync, std::nullopt)}, 2), 14);
    return panelCell(column({sectionHead(tr("OSC A")), wave, shapes,
                             knob(tr("Morph"), &S::oscAMorph, "oscAMorph", 0, 3, "", 10),
                             row({knob(tr("Drive"), &S::oscALevel, "oscALevel", 0, 1, "%", 9), phase, semi,
                                  knob(tr("Fine"), &S::oscAFineCents, "oscAFineCents", -100, 100, "ct", 12)},
                                 6),
                             row({knob(tr("PW"), &S::pulseWidth, "pulseWidth", 0.01f, 0.99f, "%", 13), sync}, 6),
                             nullptr},
                            4));
}

QWidget* RiroDurevView::oscBPanel()
{
    S* s = model_.state.get();
    auto* wave = new BendableWave(BendableWave::Kind::oscillator, accent());
    wave->setObjectName(QStringLiteral("oscBWave"));
    connect(wave, &BendableWave::bendEdited, this, [this](float b) {
        model_.oscBBend = b;
        changedView();
    });
    onRefresh(wave, [this, wave, s] {
        wave->setShape(s->oscBMorph);
        wave->setBend(model_.oscBBend);
    });
    auto* shapes = new QWidget;
    auto* sh = new QHBoxLayout(shapes);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(2);
    for (const auto shape : panelenum::allCases<S::OscShape>()) {
        const QString name = QString::fromLatin1(panelenum::rawValue(shape)).left(3);
        sh->addWidget(shapeBtn(name, ("oscBShape:" + name.toStdString()).c_str(), [s, shape] { return s->oscBShape == shape; },
                               [this, s, shape] {
                                   s->oscBShape = shape;
                                   s->oscBMorph = RiroDurevObservers::shapeIndex(shape);
                                   s->announce();
                               }));
    }
    learn(shapes, 1);
    auto* modes = new QWidget;
    auto* mh = new QHBoxLayout(modes);
    mh->setContentsMargins(0, 0, 0, 0);
    mh->setSpacing(2);
    for (const auto mode : panelenum::allCases<S::ModMode>()) {
        const QString name = QString::fromLatin1(panelenum::rawValue(mode));
        mh->addWidget(shapeBtn(name, ("oscModMode:" + name.toStdString()).c_str(), [s, mode] { return s->oscModMode == mode; },
                               [this, mode] { write(&S::oscModMode, mode); }));
    }
    auto* semi = knob(tr("Semi"), "oscBSemitone", [s] { return s->oscBSemitone; },
                      [this](float v) { write(&S::oscBSemitone, roundedSemitones(v)); }, -24, 24, "st", 39);
    QWidget* content = column({wave, shapes, knob(tr("Morph"), &S::oscBMorph, "oscBMorph", 0, 3, "", 16),
                               row({knob(tr("Level"), &S::oscBLevel, "oscBLevel", 0, 1, "%", 28), semi}, 6),
                               row({learn(column({subLabel(tr("Mod")), modes}, 2), 17),
                                    knob(tr("Depth"), &S::oscModDepth, "oscModDepth", 0, 1, "%", 18)},
                                   4)},
                              4);
    onRefresh(content, [content, s] { content->setVisible(s->oscBEnabled); });
    return panelCell(column({row({sectionHead(tr("OSC B")), nullptr, togglePill("oscBEnabled", &S::oscBEnabled, 15)}, 6),
                             content, nullptr},
                            4));
}

QWidget* RiroDurevView::mixerPanel()
{
    S* s = model_.state.get();
    auto* voices = new QWidget;
    auto* vh = new QHBoxLayout(voices);
    vh->setContentsMargins(0, 0, 0, 0);
    vh->setSpacing(2);
    vh->addWidget(subLabel(tr("Uni")));
    vh->addStretch(1);
    for (int64_t n = 1; n <= 8; ++n) {
        auto* b = shapeBtn(QString::number(n), ("unisonVoices:" + std::to_string(n)).c_str(),
                           [s, n] { return s->unisonVoices == n; }, [this, n] { write(&S::unisonVoices, n); }, false);
        b->setFixedWidth(16);
        vh->addWidget(b);
    }
    auto* octave = knob(tr("Oct"), "subOctave", [s] { return static_cast<float>(s->subOctave); },
                        [this](float v) { write(&S::subOctave, int64_t{v < -1.5f ? -2 : -1}); }, -2, -1, "", std::nullopt);
    QWidget* subKnobs = row({knob(tr("Level"), &S::subLevel, "subLevel", 0, 1, "%", 29), octave}, 6);
    onRefresh(subKnobs, [subKnobs, s] { subKnobs->setVisible(s->subEnabled); });
    QWidget* noiseKnobs = row({knob(tr("Level"), &S::noiseLevel, "noiseLevel", 0, 1, "%", 24),
                               knob(tr("Color"), &S::noiseColor, "noiseColor", 0, 1, "%", 25)},
                              6);
    onRefresh(noiseKnobs, [noiseKnobs, s] { noiseKnobs->setVisible(s->noiseEnabled); });
    return panelCell(column(
        {sectionHead(tr("MIXER")),
         column({voices, row({knob(tr("Detune"), &S::unisonDetune, "unisonDetune", 0, 25, "ct", 19),
                              knob(tr("Width"), &S::unisonWidth, "unisonWidth", 0, 1, "%", 20)},
                             6)},
                3),
         hDiv(), column({row({subLabel(tr("SUB")), nullptr, togglePill("subEnabled", &S::subEnabled, 21)}, 6), subKnobs}, 3),
         hDiv(),
         column({row({subLabel(tr("NOISE")), nullptr, togglePill("noiseEnabled", &S::noiseEnabled, 22)}, 6), noiseKnobs}, 3),
         hDiv(), knob(tr("Drift"), &S::analogDrift, "analogDrift", 0, 1, "%", 23), nullptr},
        4));
}

QWidget* RiroDurevView::filterPanel()
{
    S* s = model_.state.get();
    auto* types = new QWidget;
    auto* th = new QHBoxLayout(types);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(2);
    for (const auto type : panelenum::allCases<S::FilterType>()) {
        const QString name = QString::fromLatin1(panelenum::rawValue(type));
        th->addWidget(shapeBtn(name, ("filterType:" + name.toStdString()).c_str(), [s, type] { return s->filterType == type; },
                               [this, type] { write(&S::filterType, type); }));
    }
    learn(types, 26);
    auto* slopes = new QWidget;
    auto* slh = new QHBoxLayout(slopes);
    slh->setContentsMargins(0, 0, 0, 0);
    slh->setSpacing(2);
    slh->addWidget(subLabel(tr("Slope")));
    slh->addStretch(1);
    for (const int64_t step : {1, 2, 4}) {
        const QString name = QStringLiteral("%1dB").arg(6 * step);
        slh->addWidget(shapeBtn(name, ("filterSlope:" + std::to_string(step)).c_str(),
                                [s, step] { return s->filterSlope == step; }, [this, step] { write(&S::filterSlope, step); },
                                false));
    }
    learn(slopes, 27);
    return panelCell(column(
        {sectionHead(tr("FILTER")), types, slopes,
         column({row({knob(tr("Cutoff"), &S::filterCutoff, "filterCutoff", 0, 1, "%", 2),
                      knob(tr("Reso"), &S::filterResonance, "filterResonance", 0, 1, "%", 4),
                      knob(tr("Env"), &S::filterEnvAmount, "filterEnvAmount", 0, 1, "%", 33)},
                     6),
                 row({knob(tr("Drive"), &S::filterDrive, "filterDrive", 0, 1, "%", 30),
                      knob(tr("Key"), &S::keyTracking, "keyTracking", 0, 1, "%", 34),
                      knob(tr("Vel"), &S::velSensitivity, "velSensitivity", 0, 1, "%", 35)},
                     6)},
                4),
         nullptr},
        4));
}

QWidget* RiroDurevView::envPanel(bool amp)
{
    S* s = model_.state.get();
    float S::*a = amp ? &S::ampAttack : &S::filterAttack;
    float S::*d = amp ? &S::ampDecay : &S::filterDecay;
    float S::*su = amp ? &S::ampSustain : &S::filterSustain;
    float S::*r = amp ? &S::ampRelease : &S::filterRelease;
    auto* env = new DraggableADSR(amp ? accent() : withOpacity(accent(), 0.7));
    env->setObjectName(amp ? QStringLiteral("ampEnvelope") : QStringLiteral("filterEnvelope"));
    connect(env, &DraggableADSR::edited, this, [s, a, d, su, r](DraggableADSR::Values v) {
        s->*a = v.attack;
        s->*d = v.decay;
        s->*su = v.sustain;
        s->*r = v.release;
        s->announce();
    });
    onRefresh(env, [env, s, a, d, su, r] { env->setValues({s->*a, s->*d, s->*su, s->*r}); });
    const uint32_t ids[4] = {amp ? 5u : 36u, amp ? 6u : 37u, amp ? 7u : 38u, amp ? 8u : 40u};
    const char* prefix = amp ? "amp" : "filter";
    auto name = [prefix](const char* part) { return std::string(prefix) + part; };
    QWidget* readouts = row({dragText(QStringLiteral("A"), a, name("Attack").c_str(), 0.001f, 2, "t", ids[0]),
                             dragText(QStringLiteral("D"), d, name("Decay").c_str(), 0.001f, 2, "t", ids[1]),
                             dragText(QStringLiteral("S"), su, name("Sustain").c_str(), 0, 1, "%", ids[2]),
                             dragText(QStringLiteral("R"), r, name("Release").c_str(), 0.001f, 5, "t", ids[3])},
                            2);
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(sectionHead(amp ? tr("AMP ENV") : tr("FLT ENV")));
    v->addWidget(env, 1);
    v->addWidget(readouts);
    return panelCell(col);
}

QWidget* RiroDurevView::masterPanel(bool limited)
{
    QWidget* cell = panelCell(column(
        {sectionHead(tr("MASTER")),
         row({knob(tr("Drive"), &S::oscALevel, "masterDrive", 0, 1, "%", std::nullopt),
              knob(tr("Phase"), &S::phaseOffset, "masterPhase", 0, 1, "%", std::nullopt),
              knob(tr("Pan"), &S::masterPan, "masterPan", -1, 1, "", std::nullopt)},
             6),
         hDiv(),
         row({knob(tr("Glide"), &S::glideTime, "glideTime", 0, 1, "s", 41),
              knob(tr("Bend"), &S::pitchBendRange, "pitchBendRange", 0, 24, "st", 42)},
             6),
         nullptr},
        4));
    if (limited) cell->setMaximumWidth(160);
    return cell;
}

QWidget* RiroDurevView::lfoPanel(int lfo)
{
    S* s = model_.state.get();
    RiroDurevEditorModel* m = &model_;
    static const char* words[] = {"PITCH", "FILTER", "AMP", "PAN"};
    const QString title = QStringLiteral("LFO → ") + QString::fromLatin1(words[lfo - 1]);
    std::function<float()> rate, depth;
    std::function<void(float)> setRate, setDepth;
    std::function<LFOShape()> shape;
    std::function<void(LFOShape)> setShape;
    float* bend = lfo == 1 ? &m->lfo1Bend : lfo == 2 ? &m->lfo2Bend : lfo == 3 ? &m->lfo3Bend : &m->lfo4Bend;
    if (lfo <= 2) {
        float S::*r = lfo == 1 ? &S::lfoRate : &S::lfo2Rate;
        float S::*d = lfo == 1 ? &S::lfoDepth : &S::lfo2Depth;
        LFOShape S::*sh = lfo == 1 ? &S::lfoShape : &S::lfo2Shape;
        rate = [s, r] { return s->*r; };
        depth = [s, d] { return s->*d; };
        setRate = [this, r](float v) { write(r, v); };
        setDepth = [this, d](float v) { write(d, v); };
        shape = [s, sh] { return s->*sh; };
        setShape = [this, sh](LFOShape v) { write(sh, v); };
    } else {
        rate = [m, lfo] { return lfo == 3 ? m->lfo3Rate : m->lfo4Rate; };
        depth = [m, lfo] { return lfo == 3 ? m->lfo3Depth : m->lfo4Depth; };
        shape = [m, lfo] { return lfo == 3 ? m->lfo3Shape : m->lfo4Shape; };
        setRate = [this, lfo](float v) { setLFO(lfo, v, std::nullopt, std::nullopt); };
        setDepth = [this, lfo](float v) { setLFO(lfo, std::nullopt, v, std::nullopt); };
        setShape = [this, lfo](LFOShape v) { setLFO(lfo, std::nullopt, std::nullopt, v); };
    }
    const std::string key = "lfo" + std::to_string(lfo);
    auto* wave = new BendableWave(BendableWave::Kind::lfo, accent());
    wave->setObjectName(QString::fromStdString(key + "Wave"));
    connect(wave, &BendableWave::bendEdited, this, [this, bend](float b) {
        *bend = b;
        changedView();
    });
    connect(wave, &BendableWave::depthEdited, this, [setDepth](float v) { setDepth(v); });
    onRefresh(wave, [wave, shape, depth, bend] {
        wave->setShape(static_cast<double>(shape()));
        wave->setDepth(depth());
        wave->setBend(*bend);
    });
    auto* shapes = new QWidget;
    auto* sh = new QHBoxLayout(shapes);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(2);
    for (const auto c : panelenum::allCases<LFOShape>()) {
        const QString name = QString::fromLatin1(panelenum::rawValue(c));
        sh->addWidget(shapeBtn(name, (key + "Shape:" + name.toStdString()).c_str(), [shape, c] { return shape() == c; },
                               [setShape, c] { setShape(c); }));
    }
    return panelCell(column({sectionHead(title), wave, shapes,
                             row({knob(tr("Rate"), (key + "Rate").c_str(), rate, setRate, 0.1f, 20, "Hz", 31),
                                  knob(tr("Depth"), (key + "Depth").c_str(), depth, setDepth, 0, 1, "%", 32)},
                                 6),
                             nullptr},
                            4));
}

QWidget* RiroDurevView::modPanel()
{
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(8);
    for (int lfo = 1; lfo <= 4; ++lfo) g->addWidget(lfoPanel(lfo), (lfo - 1) / 2, (lfo - 1) % 2);
    return column({sectionHead(tr("MODULATION")), grid, nullptr}, 4);
}

QWidget* RiroDurevView::fxPanel()
{
    S* s = model_.state.get();
    auto* tabs = new QWidget;
    auto* th = new QHBoxLayout(tabs);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(2);
    struct Tab {
        const char* label;
        S::FXTab tab;
        bool S::*on;
    };
    static const Tab table[] = {{"Rev", S::FXTab::reverb, &S::reverbEnabled},
                                {"Dly", S::FXTab::delay, &S::delayEnabled},
                                {"Comp", S::FXTab::comp, &S::compEnabled},
                                {"Morph", S::FXTab::morpher, &S::morpherEnabled},
                                {"Pitch", S::FXTab::pitch, &S::pitchShiftEnabled}};
    for (const Tab& t : table) {
        RiroDurevButton::Look look;
        look.fontSize = 8;
        look.padding = {5, 3, 5, 3};
        look.face = [](bool on) {
            return RiroDurevButton::Face{on ? accentBg() : QColor(Qt::transparent), {},
                                         on ? accent() : ZelvarColors::textSecondary()};
        };
        auto* tab = new RiroDurevButton(QString::fromLatin1(t.label), look);
        tab->setObjectName(QStringLiteral("fxTab:") + QString::fromLatin1(t.label));
        const S::FXTab which = t.tab;
        connect(tab, &QAbstractButton::clicked, this, [this, which] { write(&S::fxTab, which); });
        onRefresh(tab, [tab, s, which] { tab->setSelected(s->fxTab == which); });
        RiroDurevButton::Look dotLook;
        dotLook.fixed = QSizeF(6, 6);
        dotLook.padding = {0, 0, 0, 0};
        dotLook.radius = 3;
        dotLook.face = [](bool on) {
            return RiroDurevButton::Face{on ? ZelvarColors::playGreen() : ZelvarColors::metalDark(), {}, {}};
        };
        auto* dot = new RiroDurevButton(QString(), dotLook);
        dot->setObjectName(QStringLiteral("fxOn:") + QString::fromLatin1(t.label));
        bool S::*on = t.on;
        connect(dot, &QAbstractButton::clicked, this, [this, s, on] { write(on, !(s->*on)); });
        onRefresh(dot, [dot, s, on] { dot->setSelected(s->*on); });
        th->addWidget(row({tab, dot}, 3));
    }
    th->addStretch(1);
    auto* host = new QWidget;
    auto* hv = new QVBoxLayout(host);
    hv->setContentsMargins(0, 0, 0, 0);
    fxPageHost_ = host;
    auto shown = std::make_shared<std::optional<S::FXTab>>();
    onRefresh(host, [this, host, hv, s, shown] {
        if (*shown == s->fxTab) return;
        *shown = s->fxTab;
        while (QLayoutItem* item = hv->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        hv->addWidget(fxPage());
        (void)host;
    });
    auto* w = column({sectionHead(tr("FX")), tabs, host, nullptr}, 4);
    return panelCell(w);
}

QWidget* RiroDurevView::fxPage()
{
    switch (model_.state->fxTab) {
    case S::FXTab::reverb:
        return row({knob(tr("Size"), &S::reverbSize, "reverbSize", 0, 1, "%", 50),
                    knob(tr("Damp"), &S::reverbDamping, "reverbDamping", 0, 1, "%", 51),
                    knob(tr("Pre"), &S::reverbPreDelay, "reverbPreDelay", 0, 0.2f, "s", 52),
                    knob(tr("Width"), &S::reverbWidth, "reverbWidth", 0, 1, "%", 53),
                    knob(tr("Mix"), &S::reverbMix, "reverbMix", 0, 1, "%", 54)},
                   6);
    case S::FXTab::delay:
        return column({row({knob(tr("Time"), &S::delayTime, "delayTime", 0, 1, "s", 55),
                            knob(tr("FB"), &S::delayFeedback, "delayFeedback", 0, 1, "%", 56),
                            knob(tr("Mix"), &S::delayMix, "delayMix", 0, 1, "%", 57)},
                           6),
                       row({learn(row({togglePill("delaySync", &S::delaySync, std::nullopt), subLabel(tr("Sync"))}, 3), 58),
                            learn(row({togglePill("delayPingPong", &S::delayPingPong, std::nullopt), subLabel(tr("P/P"))}, 3),
                                  59)},
                           8, true)},
                      4);
    case S::FXTab::comp:
        return row({knob(tr("Thr"), &S::compThreshold, "compThreshold", -48, 0, "dB", 60),
                    knob(tr("Ratio"), &S::compRatio, "compRatio", 1, 20, "", 61),
                    knob(tr("Atk"), &S::compAttack, "compAttack", 0.1f, 100, "ms", 62),
                    knob(tr("Rel"), &S::compRelease, "compRelease", 10, 1000, "ms", 63),
                    knob(tr("Gain"), &S::compMakeup, "compMakeup", 0, 24, "dB", 64)},
                   6);
    case S::FXTab::morpher:
        return row({knob(tr("Amt"), &S::morpherAmount, "morpherAmount", 0, 1, "%", 65),
                    knob(tr("Rate"), &S::morpherRate, "morpherRate", 0.1f, 10, "Hz", 66),
                    knob(tr("Depth"), &S::morpherDepth, "morpherDepth", 0, 1, "%", 67),
                    knob(tr("Fmnt"), &S::morpherFormant, "morpherFormant", -1, 1, "", 68)},
                   6);
    case S::FXTab::pitch:
        return row({knob(tr("Semi"), &S::pitchShiftSemitones, "pitchShiftSemitones", -12, 12, "st", 69),
                    knob(tr("Grain"), &S::pitchShiftGrainSize, "pitchShiftGrainSize", 64, 2048, "", 70),
                    knob(tr("Mix"), &S::pitchShiftMix, "pitchShiftMix", 0, 1, "%", 71)},
                   6);
    }
    return new QWidget;
}

} // namespace zv
