// The poly-synth editor's hero panel: the bendable hero wave, three rows of knobs (sound,
// envelope, eight bend points) and two rows of choice buttons (oscillator shapes, bend material
// and bend kernel).
#include <QVBoxLayout>

#include "state/ControllerProfile.h"
#include "state/EngineState.h"
#include "views/controls/ControllerAccent.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/RiroDurevEditorLink.h"
#include "views/instruments/polysynth/BendableHeroWave.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevObservers.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {
using S = InstrumentPanelState;

QColor qcolor(const Color& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)); }

// Every control in the row shows the row's colour.
QWidget* tinted(QWidget* row, const QColor& color)
{
    ControllerAccent::setOverride(row, color);
    ControllerAccent::setColor(row, color);
    return row;
}
} // namespace

RiroDurevButton* RiroDurevView::gridBtn(const QString& caption, const QString& desc, const QString& name,
                                         std::function<bool()> selected, QColor tint, std::function<void()> action)
{
    RiroDurevButton::Look look;
    look.fontSize = 9;
    look.padding = {4, 5, 4, 5};
    look.radius = 4;
    look.border = 0.5;
    look.stretch = true;
    look.minScale = 0.7;
    look.face = [tint](bool on) {
        if (on) return RiroDurevButton::Face{withOpacity(tint, 0.25), withOpacity(tint, 0.5), tint};
        return RiroDurevButton::Face{ZelvarColors::bgElevated(), withOpacity(ZelvarColors::metalDark(), 0.4),
                                     ZelvarColors::textSecondary()};
    };
    auto* b = new RiroDurevButton(caption, look);
    b->setObjectName(name);
    b->setToolTip(desc);
    connect(b, &QAbstractButton::clicked, this, [action] { action(); });
    onRefresh(b, [b, selected] { b->setSelected(selected()); });
    return b;
}

void RiroDurevView::sendBend(const std::vector<float>& points) { state_.setRiroDurevVuzuVeda(points); }

void RiroDurevView::writeBendPoint(int index, float value)
{
    S& s = *model_.state;
    s.vuzuVedaPoints.resize(BendableHeroWave::kPoints, 0.0f);
    RiroDurevEditorLink::spreadBend(s.vuzuVedaPoints, index, value);
    s.announce();
    sendBend(s.vuzuVedaPoints);
}

void RiroDurevView::auditionStart()
{
    const auto& notes = state_.riroDurevVoiceNotes.get();
    for (std::size_t l = 0; l < std::min<std::size_t>(4, notes.size()); ++l)
        if (notes[l] != 0) return; // a voice plays: the user hears the bend on it
    state_.riroDurevNoteOn(60, 80);
}

void RiroDurevView::auditionEnd()
{
    const auto& notes = state_.riroDurevVoiceNotes.get();
    for (std::size_t l = 0; l < std::min<std::size_t>(4, notes.size()); ++l)
        if (notes[l] == 60) {
            state_.riroDurevNoteOff(60);
            return;
        }
}

QWidget* RiroDurevView::heroPanel()
{
    S* s = model_.state.get();
    auto* wave = new BendableHeroWave(state_, accent());
    wave->setObjectName(QStringLiteral("heroWave"));
    connect(wave, &BendableHeroWave::bendChanged, this, [this, s](const std::vector<float>& points) {
        s->vuzuVedaPoints = points;
        s->announce();
        sendBend(points);
    });
    connect(wave, &BendableHeroWave::dragStarted, this, [this] { auditionStart(); });
    connect(wave, &BendableHeroWave::dragEnded, this, [this] { auditionEnd(); });
    onRefresh(wave, [this, wave, s] {
        wave->setMix({s->oscAMorph, s->oscBMorph, s->oscBEnabled, s->oscALevel, s->oscBLevel, s->subEnabled, s->subLevel});
        wave->setBendPoints(s->vuzuVedaPoints);
        wave->setAlgo(model_.bendAlgo);
    });

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("heroPanel"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);
    v->addWidget(sectionHead(tr("WAVEFORM")));
    v->addWidget(wave, 1);
    v->addWidget(heroKnobs());
    v->addWidget(hDiv(0.3));
    v->addWidget(heroButtons());
    // Where the room is short the panel scrolls; its knobs never squeeze into one another.
    w->setMinimumHeight(w->sizeHint().height());
    return w;
}

QWidget* RiroDurevView::heroKnobs()
{
    S* s = model_.state.get();
    auto named = [](ParamKnobView* k, const QString& tip) {
        k->setObjectName(QStringLiteral("hero:") + k->objectName());
        k->setToolTip(tip);
        return k;
    };
    auto* cutoff = knob(tr("Cutoff"), "filterCutoff", [s] { return s->filterCutoff * 20000.0f; },
                        [this](float hz) { write(&S::filterCutoff, hz / 20000.0f); }, 20, 20000, "Hz", 2);
    auto* sub = knob(tr("Sub"), "subLevel", [s] { return s->subLevel; },
                     [s](float x) {
                         // Raising the level switches the sub oscillator on, lowering it off.
                         s->subLevel = x;
                         if (x > 0.01f && !s->subEnabled) s->subEnabled = true;
                         else if (x < 0.01f && s->subEnabled) s->subEnabled = false;
                         s->announce();
                     },
                     0, 1, "%", 29);
    QWidget* row1 = row({named(knob(tr("Wave"), &S::oscAMorph, "oscAMorph", 0, 3, "", 0),
                               tr("Waveform shape: Saw → Square → Triangle → Sine")),
                         named(knob(tr("Osc B"), &S::oscBMorph, "oscBMorph", 0, 3, "", 1), tr("Oscillator B waveform shape")),
                         named(cutoff, tr("Filter cutoff frequency — lower = darker")),
                         named(knob(tr("Reso"), &S::filterResonance, "filterResonance", 0, 0.95f, "%", 4),
                               tr("Filter resonance — adds peak at cutoff")),
                         named(knob(tr("Drive"), &S::oscALevel, "oscALevel", 0, 1, "%", 9),
                               tr("Signal drive — pushes harmonics and electrical energy")),
                         named(knob(tr("Detune"), &S::unisonDetune, "unisonDetune", 0, 25, "ct", 3),
                               tr("Voice detuning in cents — adds width")),
                         named(knob(tr("LFO Spd"), &S::lfoRate, "lfoRate", 0.1f, 20, "Hz", 31),
                               tr("LFO speed — modulates filter/pitch/amp")),
                         named(knob(tr("LFO Amt"), &S::lfoDepth, "lfoDepth", 0, 1, "%", 32),
                               tr("LFO amount — how much modulation"))},
                        12);
    QWidget* row2 = row({named(knob(tr("Attack"), &S::ampAttack, "ampAttack", 0.001f, 2, "s", 5), tr("How fast the note fades in")),
                         named(knob(tr("Decay"), &S::ampDecay, "ampDecay", 0.001f, 2, "s", 6),
                               tr("How fast it drops to sustain level")),
                         named(knob(tr("Sustain"), &S::ampSustain, "ampSustain", 0, 1, "%", 7), tr("Volume while key is held")),
                         named(knob(tr("Release"), &S::ampRelease, "ampRelease", 0.001f, 4, "s", 8),
                               tr("How fast the note fades out after release")),
                         named(knob(tr("Flt Env"), &S::filterEnvAmount, "filterEnvAmount", 0, 1, "%", 33),
                               tr("How much the envelope opens the filter")),
                         named(knob(tr("Glide"), &S::glideTime, "glideTime", 0, 1, "s", 38), tr("Pitch slides between notes")),
                         named(sub, tr("Sub oscillator level — auto-enables when raised")),
                         named(knob(tr("B Tune"), &S::oscBSemitone, "oscBSemitone", -24, 24, "st", 39),
                               tr("Oscillator B pitch offset in semitones"))},
                        12);
    static const char* const points[8][2] = {
        {"0°", "Rise — wave start"},         {"45°", "Peak — first crest"},
        {"90°", "Fall — descending"},        {"135°", "Zero — crossing down"},
        {"180°", "Dip — wave trough"},       {"225°", "Valley — deepest point"},
        {"270°", "Climb — ascending"},       {"315°", "Return — crossing up"},
    };
    auto* row3 = new QWidget;
    auto* h3 = new QHBoxLayout(row3);
    h3->setContentsMargins(0, 0, 0, 0);
    h3->setSpacing(12);
    for (int n = 0; n < 8; ++n) {
        const int index = 16 * n;
        auto* k = knob(QString::fromUtf8(points[n][0]), ("bendPoint" + std::to_string(n)).c_str(),
                       [s, index] {
                           return std::size_t(index) < s->vuzuVedaPoints.size() ? s->vuzuVedaPoints[std::size_t(index)] : 0.0f;
                       },
                       [this, index](float v) { writeBendPoint(index, v); }, -1, 1, "", uint32_t(40 + n));
        h3->addWidget(named(k, QString::fromUtf8(points[n][1])), 0, Qt::AlignVCenter);
    }
    return column({tinted(row1, QColor::fromRgbF(0.95f, 0.3f, 0.25f)), tinted(row2, QColor::fromRgbF(1.0f, 0.6f, 0.15f)),
                   tinted(row3, QColor::fromRgbF(1.0f, 0.85f, 0.15f))},
                  6);
}

QWidget* RiroDurevView::heroButtons()
{
    S* s = model_.state.get();
    const QColor lcxl = qcolor(MIDIControllerRegistry::lcxlAccent());
    const QColor launchkey = qcolor(MIDIControllerRegistry::launchkeyAccent());

    auto* shapes = new QWidget;
    auto* h1 = new QHBoxLayout(shapes);
    h1->setContentsMargins(0, 0, 0, 0);
    h1->setSpacing(12);
    int i = 0;
    for (const auto shape : panelenum::allCases<S::WaveformShape>()) {
        const QString text = QString::fromLatin1(panelenum::rawValue(shape));
        auto* b = gridBtn(QStringLiteral("A: ") + text, QStringLiteral("Oscillator A — ") + text + QStringLiteral(" wave"),
                          QStringLiteral("heroOscA:") + text, [s, shape] { return s->oscShape == shape; }, lcxl,
                          [s, shape] {
                              s->oscShape = shape;
                              s->oscAMorph = RiroDurevObservers::shapeIndex(shape);
                              s->announce();
                          });
        h1->addWidget(learn(b, uint32_t(200 + i++)));
    }
    i = 0;
    for (const auto shape : panelenum::allCases<S::OscShape>()) {
        if (i == 4) break;
        const QString text = QString::fromLatin1(panelenum::rawValue(shape));
        auto* b = gridBtn(QStringLiteral("B: ") + text, QStringLiteral("Oscillator B — ") + text + QStringLiteral(" wave"),
                          QStringLiteral("heroOscB:") + text, [s, shape] { return s->oscBShape == shape; }, lcxl,
                          [s, shape] {
                              s->oscBShape = shape;
                              s->oscBMorph = RiroDurevObservers::shapeIndex(shape);
                              if (!s->oscBEnabled) s->oscBEnabled = true;
                              s->announce();
                          });
        h1->addWidget(learn(b, uint32_t(204 + i++)));
    }

    auto* kinds = new QWidget;
    auto* h2 = new QHBoxLayout(kinds);
    h2->setContentsMargins(0, 0, 0, 0);
    h2->setSpacing(12);
    i = 0;
    for (const auto& m : BendAlgos::materials()) {
        const VuzuVedaMaterial material = m.material;
        auto* b = gridBtn(QString::fromUtf8(m.fullName), QString::fromUtf8(m.desc), QStringLiteral("material:") + m.raw,
                          [this, material] { return state_.vuzuVedaMaterial.get() == material; }, launchkey,
                          [this, material] { state_.setVuzuVedaMaterial(material); });
        h2->addWidget(learn(b, uint32_t(208 + i++)));
    }
    i = 0;
    for (const auto& a : BendAlgos::all()) {
        if (i == 3) break; // soft and chisel have no button
        const BendAlgo algo = a.algo;
        auto* b = gridBtn(QString::fromUtf8(a.fullName), QString::fromUtf8(a.desc), QStringLiteral("bendAlgo:") + a.raw,
                          [this, algo] { return model_.bendAlgo == algo; }, launchkey, [this, algo] {
                              model_.bendAlgo = algo;
                              changedView();
                          });
        h2->addWidget(learn(b, uint32_t(213 + i++)));
    }
    return column({shapes, kinds}, 4);
}

} // namespace zv
