// The sections of the instrument panel below its header and engine selector.
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "state/EngineState.h"
#include "views/controls/AdsrSlider.h"
#include "views/controls/ParamKnobView.h"
#include "views/controls/ToggleButton.h"
#include "views/controls/WaveformPreview.h"
#include "views/instruments/panel/EnvelopeCanvas.h"
#include "views/instruments/panel/InstrumentPanelBuilders.h"
#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/panel/PanelWidgets.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

float roundedHalfAway(float v) { return std::round(v); }

QWidget* column(int spacing, std::initializer_list<QWidget*> items)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget* i : items) l->addWidget(i);
    return w;
}

// A block of a mode section: its rows, 6 points of space and a faint rule along the bottom.
QWidget* subSection(std::initializer_list<QWidget*> items)
{
    auto* f = new PanelSectionFrame(PanelSectionFrame::Kind::subSection, 6);
    for (QWidget* i : items) f->layout()->addWidget(i);
    return f;
}

PanelSectionFrame* section(int spacing) { return new PanelSectionFrame(PanelSectionFrame::Kind::section, spacing); }

// A flat text button with the panel's chrome (load sample, auto-slice).
PaintedButton* textButton(const QString& text, qreal size, qreal hPad, qreal vPad)
{
    const QFont f = ZelvarFonts::themed(size, QFont::DemiBold);
    const QSize hint(int(QFontMetricsF(f).horizontalAdvance(text) + 2 * hPad + 1), int(QFontMetricsF(f).height() + 2 * vPad));
    return new PaintedButton(hint, [text, f](QPainter& p, const QRectF& r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(continuousRoundedRect(face, 3), ZelvarColors::bgElevated());
        ZelvarEffects::chromeStroke(p, face, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 3, 1);
        p.setFont(f);
        p.setPen(ZelvarColors::textSecondary());
        p.drawText(r, Qt::AlignCenter, text);
    });
}

} // namespace

// ---- wavetable ----------------------------------------------------------------------------------

QWidget* InstrumentPanelView::wavetableParams()
{
    auto* preview = new WaveformPreview;
    preview->setObjectName(QStringLiteral("preview.oscShape"));
    refreshers_.push_back([this, preview] { preview->setShape(static_cast<WaveformPreview::Shape>(state_.oscShape)); });
    auto* previewWell = new PaintedButton(QSize(100, 48), [](QPainter& p, const QRectF& r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(continuousRoundedRect(face, 4), ZelvarColors::bgInset());
        ZelvarEffects::lcdInset(p, face, 4);
        ZelvarEffects::chromeStroke(p, face, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 4, 1);
    });
    previewWell->setFocusPolicy(Qt::NoFocus);
    previewWell->setCursor(Qt::ArrowCursor);
    previewWell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* pl = new QVBoxLayout(previewWell);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(preview);
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);

    const auto semi = [](float v) { return roundedHalfAway(v); };
    QWidget* shapes = choiceRow(&S::oscShape, "oscShape", 3, &ZelvarColors::accentPrimary, QFont::DemiBold, 5);
    // A shape button also moves the poly synth's shape position to that shape, so the two
    // never disagree about what plays (saw 0, square 1, triangle 2, sine 3).
    for (S::WaveformShape shape : panelenum::allCases<S::WaveformShape>()) {
        static constexpr float kPosition[] = {3, 0, 1, 2};
        auto* b = shapes->findChild<QAbstractButton*>(QStringLiteral("choice.oscShape.") +
                                                      QLatin1String(panelenum::rawValue(shape)));
        connect(b, &QAbstractButton::clicked, this,
                [this, shape] { write(&S::oscAMorph, kPosition[static_cast<std::size_t>(shape)]); });
    }
    QWidget* oscA = subSection({
        subLabel(QStringLiteral("Osc A")),
        shapes,
        row({knob("oscALevel", QStringLiteral("Level"), &S::oscALevel, 0, 1, QString()),
             knob("oscASemitone", QStringLiteral("Semi"), &S::oscASemitone, -24, 24, QStringLiteral("st"), semi),
             knob("oscAFineCents", QStringLiteral("Fine"), &S::oscAFineCents, -100, 100, QStringLiteral("ct"))}),
        previewWell,
    });

    MenuPicker* oscBShape = menu("oscBShape", &S::oscBShape);
    unavailable(oscBShape, QStringLiteral("both oscillators play oscillator A's wave"));
    MenuPicker* mod = menu("oscModMode", &S::oscModMode);
    unavailable(mod, QStringLiteral("the poly synth has no cross-modulation"));
    ParamKnobView* depth = knob("oscModDepth", QStringLiteral("Depth"), &S::oscModDepth, 0, 1, QString());
    unavailable(depth, QStringLiteral("the poly synth has no cross-modulation"));
    QWidget* bRow1 = row({captioned(QStringLiteral("Shape"), oscBShape),
                          knob("oscBLevel", QStringLiteral("Level"), &S::oscBLevel, 0, 1, QString()),
                          knob("oscBSemitone", QStringLiteral("Semi"), &S::oscBSemitone, -24, 24, QStringLiteral("st"), semi)});
    QWidget* bRow2 = row({captioned(QStringLiteral("Mod"), mod), depth});
    visibleWhen(bRow1, [this] { return state_.oscBEnabled; });
    visibleWhen(bRow2, [this] { return state_.oscBEnabled; });
    QWidget* oscB = subSection({headerRow(subLabel(QStringLiteral("Osc B")), toggle("oscBEnabled", &S::oscBEnabled)), bRow1, bRow2});

    QWidget* voices = numberRow(&S::unisonVoices, "unisonVoices", {1, 2, 4, 8}, QSize(22, 22),
                                &ZelvarColors::selectionPurple, Qt::white, false);
    unavailable(voices, QStringLiteral("the poly synth fills its four lanes by itself"));
    ParamKnobView* width = knob("unisonWidth", QStringLiteral("Width"), &S::unisonWidth, 0, 1, QString());
    unavailable(width, QStringLiteral("the poly synth's voices are not spread in stereo"));
    QWidget* unison = subSection({subLabel(QStringLiteral("Unison")),
                                  row({captioned(QStringLiteral("Voices"), voices),
                                       knob("unisonDetune", QStringLiteral("Detune"), &S::unisonDetune, 0, 100, QStringLiteral("ct")),
                                       width})});

    MenuPicker* subShape = menu("subShape", &S::subShape);
    unavailable(subShape, QStringLiteral("the sub oscillator is a sine"));
    QWidget* subRow = row({captioned(QStringLiteral("Shape"), subShape),
                           captioned(QStringLiteral("Oct"), numberRow(&S::subOctave, "subOctave", {-1, -2}, QSize(28, 22),
                                                                      &ZelvarColors::selectionPurple, Qt::white, false)),
                           knob("subLevel", QStringLiteral("Level"), &S::subLevel, 0, 1, QString())});
    visibleWhen(subRow, [this] { return state_.subEnabled; });
    QWidget* sub = subSection({headerRow(subLabel(QStringLiteral("Sub")), toggle("subEnabled", &S::subEnabled)), subRow});

    ToggleButton* noiseOn = toggle("noiseEnabled", &S::noiseEnabled);
    unavailable(noiseOn, QStringLiteral("the poly synth has no noise source"));
    QWidget* noiseRow = row({knob("noiseLevel", QStringLiteral("Level"), &S::noiseLevel, 0, 1, QString()),
                             knob("noiseColor", QStringLiteral("Color"), &S::noiseColor, 0, 1, QString())});
    visibleWhen(noiseRow, [this] { return state_.noiseEnabled; });
    QWidget* noise = subSection({headerRow(subLabel(QStringLiteral("Noise")), noiseOn), noiseRow});

    return column(8, {sectionLabel(QStringLiteral("WAVETABLE")), column(6, {oscA, oscB, unison, sub, noise})});
}

// ---- sampler, AI and modular: held in the panel only -------------------------------------------

QWidget* InstrumentPanelView::samplerParams()
{
    const QString why = QStringLiteral("the sampler mode plays the poly synth");
    std::vector<QWidget*> all;
    auto take = [&](QWidget* w) { all.push_back(w); return w; };
    QWidget* grains = row({take(knob("granularPosition", QStringLiteral("Pos"), &S::granularPosition, 0, 1, QString())),
                           take(knob("granularGrainSize", QStringLiteral("Size"), &S::granularGrainSize, 0.01f, 0.5f, QStringLiteral("s"))),
                           take(knob("granularDensity", QStringLiteral("Density"), &S::granularDensity, 0, 1, QString())),
                           take(knob("granularScatter", QStringLiteral("Scatter"), &S::granularScatter, 0, 1, QString()))});
    visibleWhen(grains, [this] { return state_.granularEnabled; });
    QWidget* w = column(8, {
        sectionLabel(QStringLiteral("SAMPLER")),
        row({take(knob("sampleStart", QStringLiteral("Start"), &S::sampleStart, 0, 1, QString())),
             take(knob("sampleEnd", QStringLiteral("End"), &S::sampleEnd, 0, 1, QString()))}),
        row({take(toggle("sampleLoop", &S::sampleLoop, QStringLiteral("LOOP"))), take(toggle("sampleReverse", &S::sampleReverse, QStringLiteral("REV")))}),
        subSection({headerRow(subLabel(QStringLiteral("Granular")), take(toggle("granularEnabled", &S::granularEnabled))), grains}),
    });
    for (QWidget* c : all) unavailable(c, why);
    return w;
}

QWidget* InstrumentPanelView::aiParams()
{
    const QString why = QStringLiteral("the AI engine is not built");
    MenuPicker* stem = menu("aiStemMode", &S::aiStemMode);
    ToggleButton* correct = toggle("aiPitchCorrect", &S::aiPitchCorrect);
    ParamKnobView* speed = knob("aiPitchSpeed", QStringLiteral("Speed"), &S::aiPitchSpeed, 0, 1, QString());
    ParamKnobView* formant = knob("aiFormantShift", QStringLiteral("Formant"), &S::aiFormantShift, -12, 12, QStringLiteral("st"));
    for (QWidget* c : std::initializer_list<QWidget*>{stem, correct, speed, formant}) unavailable(c, why);
    QWidget* knobs = row({speed, formant});
    visibleWhen(knobs, [this] { return state_.aiPitchCorrect; });
    return column(8, {sectionLabel(QStringLiteral("AI PROCESSOR")), captioned(QStringLiteral("Stem"), stem),
                      subSection({headerRow(subLabel(QStringLiteral("Pitch Correct")), correct), knobs})});
}

QWidget* InstrumentPanelView::modularParams()
{
    const QString why = QStringLiteral("the modular engine is not built");
    ParamKnobView* fold = knob("modWavefold", QStringLiteral("Fold"), &S::modWavefold, 0, 1, QString());
    ParamKnobView* ring = knob("modRingMod", QStringLiteral("Ring"), &S::modRingMod, 0, 1, QString());
    ParamKnobView* decay = knob("modLpgDecay", QStringLiteral("Decay"), &S::modLpgDecay, 0.01f, 2, QStringLiteral("s"));
    MenuPicker* func = menu("modFuncMode", &S::modFuncMode);
    ParamKnobView* rate = knob("modFuncRate", QStringLiteral("Rate"), &S::modFuncRate, 0.01f, 20, QStringLiteral("Hz"));
    for (QWidget* c : std::initializer_list<QWidget*>{fold, ring, decay, func, rate}) unavailable(c, why);
    return column(8, {sectionLabel(QStringLiteral("MODULAR")),
                      subSection({subLabel(QStringLiteral("Complex Osc")), row({fold, ring})}),
                      subSection({subLabel(QStringLiteral("Low-Pass Gate")), row({decay})}),
                      subSection({subLabel(QStringLiteral("Function Gen")), row({captioned(QStringLiteral("Mode"), func), rate})})});
}

// ---- arcade sample player -----------------------------------------------------------------------

QWidget* InstrumentPanelView::arcadeParams()
{
    const QFont f = ZelvarFonts::themed(10, QFont::DemiBold);
    auto* load = new PaintedButton(QSize(120, int(QFontMetricsF(f).height() + 12)), [this, f](QPainter& p, const QRectF& r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(continuousRoundedRect(face, 3), ZelvarColors::bgElevated());
        ZelvarEffects::chromeStroke(p, face, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 3, 1);
        p.setFont(f);
        p.setPen(ZelvarColors::textSecondary());
        const QString text = state_.arcadeSampleLoaded ? QString::fromStdString(state_.arcadeSampleName)
                                                       : QStringLiteral("Load Sample");
        p.drawText(r, Qt::AlignCenter, QFontMetrics(f).elidedText(text, Qt::ElideMiddle, int(r.width()) - 8));
    });
    load->setObjectName(QStringLiteral("arcade.load"));
    load->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(load, &QAbstractButton::clicked, this, &InstrumentPanelView::openArcadeSamplePicker);
    refreshers_.push_back([load] { load->update(); });

    // The player takes its mode, gain and loop region; it has no tempo, root, reverse, lo-fi or
    // grain stage.
    const QString noStage = QStringLiteral("the sample player has no such stage");
    ParamKnobView* beats = knob("arcadeSampleBeats", QStringLiteral("Beats"), &S::arcadeSampleBeats, 0.25f, 32, QString());
    ParamKnobView* root = knob("arcadeRootNote", QStringLiteral("Root"), &S::arcadeRootNote, 24, 96, QString());
    ToggleButton* rev = toggle("arcadeReverse", &S::arcadeReverse, QStringLiteral("REV"));
    ParamKnobView* vintage = knob("arcadeVintage", QStringLiteral("Vintage"), &S::arcadeVintage, 0, 1, QString());
    for (QWidget* c : std::initializer_list<QWidget*>{beats, root, rev, vintage}) unavailable(c, noStage);

    std::vector<ParamKnobView*> grains{
        knob("arcadeGrainSize", QStringLiteral("Size"), &S::arcadeGrainSize, 1, 500, QStringLiteral("ms")),
        knob("arcadeGrainDensity", QStringLiteral("Density"), &S::arcadeGrainDensity, 1, 100, QString()),
        knob("arcadeGrainPosition", QStringLiteral("Pos"), &S::arcadeGrainPosition, 0, 1, QString()),
        knob("arcadeGrainPositionRandom", QStringLiteral("Random"), &S::arcadeGrainPositionRandom, 0, 1, QString()),
        knob("arcadeGrainPitch", QStringLiteral("Pitch"), &S::arcadeGrainPitch, 0.25f, 4, QString()),
        knob("arcadeGrainPitchRandom", QStringLiteral("P.Rnd"), &S::arcadeGrainPitchRandom, 0, 1, QString()),
    };
    for (QWidget* c : grains) unavailable(c, noStage);
    QWidget* granular = subSection({subLabel(QStringLiteral("Granular")), row({grains[0], grains[1]}),
                                    row({grains[2], grains[3]}), row({grains[4], grains[5]})});
    visibleWhen(granular, [this] { return state_.arcadePlayMode == S::ArcadePlayMode::granular; });

    PaintedButton* autoSlice = textButton(QStringLiteral("Auto-Slice"), 9, 10, 5);
    autoSlice->setObjectName(QStringLiteral("arcade.autoSlice"));
    connect(autoSlice, &QAbstractButton::clicked, this, [this] {
        engineState().arcadeAutoSlice(static_cast<uint32_t>(std::clamp(state_.arcadeSliceCount, 0.0f, 64.0f)));
    });
    QWidget* slices = subSection({subLabel(QStringLiteral("Slices")),
                                  row({knob("arcadeSliceCount", QStringLiteral("Count"), &S::arcadeSliceCount, 2, 64, QString(),
                                            [](float v) { return std::round(v); }),
                                       autoSlice})});
    visibleWhen(slices, [this] { return state_.arcadePlayMode == S::ArcadePlayMode::slice; });

    return column(8, {
        sectionLabel(QStringLiteral("ARCADE")), load, captioned(QStringLiteral("Mode"), menu("arcadePlayMode", &S::arcadePlayMode)),
        row({beats, root, rev}), row({knob("arcadeGain", QStringLiteral("Gain"), &S::arcadeGain, 0, 2, QString()), vintage}),
        subSection({subLabel(QStringLiteral("Loop Region")),
                    row({knob("arcadeLoopStart", QStringLiteral("Start"), &S::arcadeLoopStart, 0, 1, QString()),
                         knob("arcadeLoopEnd", QStringLiteral("End"), &S::arcadeLoopEnd, 0, 1, QString())})}),
        granular, slices,
    });
}

// ---- arpeggiator --------------------------------------------------------------------------------

QWidget* InstrumentPanelView::arpeggiatorSection()
{
    auto* frame = section(8);
    frame->layout()->addWidget(headerRow(sectionLabel(QStringLiteral("ARPEGGIATOR")), toggle("arpEnabled", &S::arpEnabled)));
    auto* latch = toggle("arpLatch", &S::arpLatch, QStringLiteral("LATCH"));
    // The latch lights orange, not green.
    latch->setOnColors(&ZelvarColors::meterOrange, &ZelvarColors::metalMid);
    QWidget* details = column(8, {
        captioned(QStringLiteral("Mode"), menu("arpMode", &S::arpMode)),
        captioned(QStringLiteral("Rate"), menu("arpRate", &S::arpRate)),
        captioned(QStringLiteral("Oct"), numberRow(&S::arpOctaves, "arpOctaves", {1, 2, 3, 4}, QSize(22, 22),
                                                  &ZelvarColors::selectionPurple, Qt::white, false)),
        row({knob("arpSwing", QStringLiteral("Swing"), &S::arpSwing, -1, 1, QString()),
             knob("arpGate", QStringLiteral("Gate"), &S::arpGate, 0.01f, 1, QString()),
             knob("arpTempo", QStringLiteral("BPM"), &S::arpTempo, 20, 300, QStringLiteral("bpm"))}),
        row({latch}),
    });
    visibleWhen(details, [this] { return state_.arpEnabled; });
    frame->layout()->addWidget(details);
    return frame;
}

// ---- effect chain -------------------------------------------------------------------------------

QWidget* InstrumentPanelView::fxChainSection()
{
    auto* frame = section(8);
    frame->layout()->addWidget(sectionLabel(QStringLiteral("FX CHAIN")));
    auto* tabs = new QWidget;
    auto* tl = new QHBoxLayout(tabs);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(2);
    for (S::FXTab t : panelenum::allCases<S::FXTab>()) {
        PanelChoiceButton::Style st;
        st.tab = true;
        st.radius = 4;
        const QString text = QString::fromLatin1(panelenum::rawValue(t));
        auto* b = new PanelChoiceButton(text, st);
        b->setObjectName(QStringLiteral("choice.fxTab.") + text);
        connect(b, &QAbstractButton::clicked, this, [this, t] { write(&S::fxTab, t); });
        refreshers_.push_back([this, b, t] { b->setSelected(state_.fxTab == t); });
        tl->addWidget(b, 1);
    }
    frame->layout()->addWidget(tabs);

    const auto header = [this](const QString& title, const char* flagName, bool S::*flag) {
        return headerRow(new PanelText(title, ZelvarFonts::themed(11, QFont::DemiBold), &ZelvarColors::textPrimary),
                         toggle(flagName, flag));
    };
    const QString notInChain = QStringLiteral("the effect chain has no such setting");
    ParamKnobView* mRate = knob("morpherRate", QStringLiteral("Rate"), &S::morpherRate, 0.01f, 10, QStringLiteral("Hz"));
    ParamKnobView* mDepth = knob("morpherDepth", QStringLiteral("Depth"), &S::morpherDepth, 0, 1, QString());
    ParamKnobView* mFormant = knob("morpherFormant", QStringLiteral("Formant"), &S::morpherFormant, -12, 12, QStringLiteral("st"));
    ParamKnobView* preDelay = knob("reverbPreDelay", QStringLiteral("Pre-dly"), &S::reverbPreDelay, 0, 0.2f, QStringLiteral("s"));
    ToggleButton* sync = toggle("delaySync", &S::delaySync, QStringLiteral("SYNC"));
    ToggleButton* pingPong = toggle("delayPingPong", &S::delayPingPong, QStringLiteral("PING-PONG"));
    for (QWidget* c : std::initializer_list<QWidget*>{mRate, mDepth, mFormant, preDelay, sync, pingPong})
        unavailable(c, notInChain);

    const std::pair<S::FXTab, QWidget*> boxes[] = {
        {S::FXTab::morpher, column(8, {header(QStringLiteral("Morpher"), "morpherEnabled", &S::morpherEnabled),
                                       row({knob("morpherAmount", QStringLiteral("Amount"), &S::morpherAmount, 0, 1, QString()), mRate,
                                            mDepth, mFormant})})},
        {S::FXTab::comp, column(8, {header(QStringLiteral("Compressor"), "compEnabled", &S::compEnabled),
                                    row({knob("compThreshold", QStringLiteral("Thresh"), &S::compThreshold, -60, 0, QStringLiteral("dB")),
                                         knob("compRatio", QStringLiteral("Ratio"), &S::compRatio, 1, 20, QString()),
                                         knob("compAttack", QStringLiteral("Attack"), &S::compAttack, 0.1f, 100, QStringLiteral("ms")),
                                         knob("compRelease", QStringLiteral("Release"), &S::compRelease, 10, 1000, QStringLiteral("ms")),
                                         knob("compMakeup", QStringLiteral("Makeup"), &S::compMakeup, 0, 24, QStringLiteral("dB"))},
                                        6)})},
        {S::FXTab::delay, column(8, {header(QStringLiteral("Delay"), "delayEnabled", &S::delayEnabled),
                                     row({knob("delayTime", QStringLiteral("Time"), &S::delayTime, 0.01f, 2, QStringLiteral("s")),
                                          knob("delayFeedback", QStringLiteral("Feedback"), &S::delayFeedback, 0, 0.95f, QString()),
                                          knob("delayMix", QStringLiteral("Mix"), &S::delayMix, 0, 1, QString())}),
                                     row({sync, pingPong})})},
        {S::FXTab::reverb, column(8, {header(QStringLiteral("Reverb"), "reverbEnabled", &S::reverbEnabled),
                                      row({knob("reverbSize", QStringLiteral("Size"), &S::reverbSize, 0, 1, QString()),
                                           knob("reverbDamping", QStringLiteral("Damp"), &S::reverbDamping, 0, 1, QString()),
                                           knob("reverbMix", QStringLiteral("Mix"), &S::reverbMix, 0, 1, QString()), preDelay,
                                           knob("reverbWidth", QStringLiteral("Width"), &S::reverbWidth, 0, 1, QString())},
                                          6)})},
        {S::FXTab::pitch, column(8, {header(QStringLiteral("Pitch Shift"), "pitchShiftEnabled", &S::pitchShiftEnabled),
                                     row({knob("pitchShiftSemitones", QStringLiteral("Shift"), &S::pitchShiftSemitones, -12, 12, QStringLiteral("st")),
                                          knob("pitchShiftGrainSize", QStringLiteral("Grain"), &S::pitchShiftGrainSize, 64, 2048, QString()),
                                          knob("pitchShiftMix", QStringLiteral("Mix"), &S::pitchShiftMix, 0, 1, QString())})})},
    };
    auto* box = new PaintedButton(QSize(100, 60), [](QPainter& p, const QRectF& r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(continuousRoundedRect(face, 4), ZelvarColors::bgSurface());
        ZelvarEffects::chromeStroke(p, face, ZelvarColors::metalDark(), ZelvarColors::metalMid(), 4, 1);
    });
    box->setCursor(Qt::ArrowCursor);
    box->setFocusPolicy(Qt::NoFocus);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(8, 8, 8, 8);
    for (const auto& [tab, content] : boxes) {
        bl->addWidget(content);
        visibleWhen(content, [this, t = tab] { return state_.fxTab == t; });
    }
    frame->layout()->addWidget(box);
    return frame;
}

// ---- filter, envelopes, LFO ---------------------------------------------------------------------

QWidget* InstrumentPanelView::filterSection()
{
    auto* frame = section(8);
    QWidget* types = choiceRow(&S::filterType, "filterType", 3, &ZelvarColors::accentPrimary, QFont::DemiBold, 5, 10);
    if (auto* notch = types->findChild<QWidget*>(QStringLiteral("choice.filterType.Notch")))
        unavailable(notch, QStringLiteral("the poly synth's filter has no notch response"));
    for (QWidget* w : {static_cast<QWidget*>(sectionLabel(QStringLiteral("FILTER"))), types,
                       row({knob("filterCutoff", QStringLiteral("Cutoff"), &S::filterCutoff, 0, 1, QString()),
                            knob("filterResonance", QStringLiteral("Reso"), &S::filterResonance, 0, 1, QString()),
                            knob("filterEnvAmount", QStringLiteral("Env"), &S::filterEnvAmount, 0, 1, QString())})})
        frame->layout()->addWidget(w);
    return frame;
}

QWidget* InstrumentPanelView::envelopeSection(const QString& title, float S::*a, float S::*d, float S::*s, float S::*r)
{
    auto* frame = section(8);
    auto* canvas = new EnvelopeCanvas;
    canvas->setObjectName(QStringLiteral("envelope.") + title);
    refreshers_.push_back([this, canvas, a, d, s, r] { canvas->setEnvelope(state_.*a, state_.*d, state_.*s, state_.*r); });
    auto* sliders = new QWidget;
    auto* l = new QHBoxLayout(sliders);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    const std::tuple<const char*, float S::*, float, float> rows[] = {
        {"A", a, 0.001f, 2}, {"D", d, 0.001f, 2}, {"S", s, 0, 1}, {"R", r, 0.001f, 5}};
    for (const auto& [label, field, lower, upper] : rows) {
        auto* slider = new AdsrSlider(QString::fromLatin1(label), lower, upper);
        slider->setObjectName(QStringLiteral("slider.%1.%2").arg(title, QLatin1String(label)));
        connect(slider, &AdsrSlider::edited, this, [this, f = field](float v) { write(f, v); });
        refreshers_.push_back([this, slider, f = field] { slider->setValue(state_.*f); });
        l->addWidget(slider, 1);
    }
    for (QWidget* w : {static_cast<QWidget*>(sectionLabel(title)), static_cast<QWidget*>(canvas), sliders})
        frame->layout()->addWidget(w);
    return frame;
}

QWidget* InstrumentPanelView::lfoSection()
{
    auto* frame = section(8);
    QWidget* dest = choiceRow(&S::lfoDest, "lfoDest", 3, &ZelvarColors::accentWarm, QFont::Medium, 4);
    for (const char* name : {"Pitch", "Amp", "Pan", "PWM"})
        if (auto* b = dest->findChild<QWidget*>(QStringLiteral("choice.lfoDest.") + QLatin1String(name)))
            unavailable(b, QStringLiteral("the poly synth's LFO moves the filter cutoff"));
    for (QWidget* w : {static_cast<QWidget*>(sectionLabel(QStringLiteral("LFO"))),
                       choiceRow(&S::lfoShape, "lfoShape", 3, &ZelvarColors::accentPrimary, QFont::DemiBold, 4), dest,
                       row({knob("lfoRate", QStringLiteral("Rate"), &S::lfoRate, 0.01f, 20, QStringLiteral("Hz")),
                            knob("lfoDepth", QStringLiteral("Depth"), &S::lfoDepth, 0, 1, QString())},
                           12)})
        frame->layout()->addWidget(w);
    return frame;
}

// ---- voice settings and presets -----------------------------------------------------------------

QWidget* InstrumentPanelView::voiceSettingsSection()
{
    auto* frame = section(8);
    frame->layout()->addWidget(sectionLabel(QStringLiteral("VOICE")));
    frame->layout()->addWidget(
        row({captioned(QStringLiteral("Poly"), numberRow(&S::polyphony, "polyphony", {1, 4, 8, 16}, QSize(28, 22),
                                                          &ZelvarColors::accentPrimary, Qt::black, true)),
             knob("glideTime", QStringLiteral("Glide"), &S::glideTime, 0, 2, QStringLiteral("s"))},
            12));
    return frame;
}

QWidget* InstrumentPanelView::presetBrowser()
{
    auto* frame = section(6);
    const auto arrow = [](const QString& symbol) {
        return new PaintedButton(QSize(28, 28), [symbol](QPainter& p, const QRectF& r) {
            ZelvarEffects::raisedButton(p, r.adjusted(0.5, 0.5, -0.5, -0.5), false, false, ZelvarColors::accentPrimary(), 4);
            const qreal side = SymbolImage::sideFor(10);
            SymbolImage::paint(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), symbol,
                               ZelvarColors::textSecondary(), QFont::DemiBold);
        });
    };
    PaintedButton* prev = arrow(QStringLiteral("chevron.left"));
    PaintedButton* next = arrow(QStringLiteral("chevron.right"));
    prev->setObjectName(QStringLiteral("preset.prev"));
    next->setObjectName(QStringLiteral("preset.next"));
    connect(prev, &QAbstractButton::clicked, this, [this] { state_.prevPreset(); });
    connect(next, &QAbstractButton::clicked, this, [this] { state_.nextPreset(); });

    const QFont nameFont = ZelvarFonts::themed(11, QFont::Medium);
    auto* name = new PaintedButton(QSize(120, int(QFontMetricsF(nameFont).height() + 12)), [this, nameFont](QPainter& p, const QRectF& r) {
        const QRectF face = r.adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(continuousRoundedRect(face, 4), ZelvarColors::lcdBg());
        ZelvarEffects::lcdInset(p, face, 4);
        ZelvarEffects::chromeStroke(p, face, ZelvarColors::lcdBorder(), ZelvarColors::metalDark(), 4, 1);
        const auto list = state_.filteredPresets();
        const QString text = state_.presetIndex >= 0 && state_.presetIndex < static_cast<int64_t>(list.size())
                                 ? QString::fromStdString(list[static_cast<std::size_t>(state_.presetIndex)].name)
                                 : QStringLiteral("Init Patch");
        p.setFont(nameFont);
        p.setPen(ZelvarColors::lcdText());
        p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignCenter, QFontMetrics(nameFont).elidedText(text, Qt::ElideRight, int(r.width()) - 16));
    });
    name->setObjectName(QStringLiteral("preset.name"));
    name->setCursor(Qt::ArrowCursor);
    name->setFocusPolicy(Qt::NoFocus);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshers_.push_back([name] { name->update(); });

    auto* position = new PanelText(QString(), ZelvarFonts::themed(8, QFont::Medium), &ZelvarColors::textDisabled, nullptr,
                                   Qt::AlignCenter);
    position->setObjectName(QStringLiteral("preset.position"));
    refreshers_.push_back([this, position] {
        position->setText(QStringLiteral("%1 / %2").arg(state_.presetIndex + 1).arg(state_.filteredPresets().size()));
    });

    auto* browse = new QWidget;
    auto* l = new QHBoxLayout(browse);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(prev);
    l->addWidget(name, 1);
    l->addWidget(next);
    for (QWidget* w : {static_cast<QWidget*>(sectionLabel(QStringLiteral("PRESET"))), browse, static_cast<QWidget*>(position)})
        frame->layout()->addWidget(w);
    return frame;
}

} // namespace zv
