// The five tab panels of the master arpeggiator editor and the step detail of the pattern tab.
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "views/instruments/arp/master/MasterArpCanvases.h"
#include "views/controls/PaintedWidget.h"
#include "views/instruments/arp/master/MasterArpFormat.h"
#include "views/instruments/arp/master/MasterArpView.h"
#include "views/instruments/arp/master/MasterPanelControls.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

using S = ArpPatternEditorState;

namespace {

QWidget* column(QWidget* parent, int spacing = 10)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return w;
}

void add(QWidget* col, QWidget* child) { static_cast<QVBoxLayout*>(col->layout())->addWidget(child); }

// A text row in one font and colour, read at paint time.
class TextRow : public PaintedWidget {
public:
    TextRow(std::function<void(QPainter&, const QRectF&)> paint, int height, QWidget* parent = nullptr)
        : PaintedWidget(std::move(paint), parent)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
};

} // namespace

QWidget* MasterArpView::selectorRow(const QString& label, const std::vector<QString>& labels,
                                    std::function<int64_t()> current, std::function<void(int64_t)> choose)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto* sel = new MasterSelector(labels[i], content);
        sel->setObjectName(label + "." + labels[i]);
        const auto value = static_cast<int64_t>(i);
        connect(sel, &QAbstractButton::clicked, this, [choose, value] { choose(value); });
        onRefresh(sel, [sel, current, value] { sel->setSelected(current() == value); });
        row->addWidget(sel);
    }
    return masterControlRow(label, content);
}

MasterSlider* MasterArpView::slider(const QString& label, double lower, double upper, std::function<double()> get,
                                    std::function<void(double)> set, std::function<QString()> display,
                                    std::function<uint8_t()> cc)
{
    auto* s = new MasterSlider(label, lower, upper);
    s->setObjectName(label);
    connect(s, &MasterSlider::edited, this, [this, set](double v) {
        set(v);
        model_.announce();
    });
    onRefresh(s, [s, get, display, cc] { s->show(get(), display(), cc ? cc() : 0); });
    return s;
}

MasterSlider* MasterArpView::fieldSlider(const QString& label, double S::*field, double lower, double upper,
                                         QString (*format)(double), uint8_t S::*cc)
{
    S& m = model_;
    return slider(
        label, lower, upper, [&m, field] { return m.*field; }, [&m, field](double v) { m.*field = v; },
        [&m, field, format] { return format(m.*field); },
        cc ? std::function<uint8_t()>([&m, cc] { return m.*cc; }) : std::function<uint8_t()>());
}

MasterSlider* MasterArpView::intSlider(const QString& label, int64_t S::*field, double lower, double upper,
                                       std::function<QString()> display)
{
    S& m = model_;
    return slider(
        label, lower, upper, [&m, field] { return double(m.*field); },
        [&m, field](double v) { m.*field = masterarp::truncated(v); }, std::move(display));
}

// ---- pattern -------------------------------------------------------------------------------------

QWidget* MasterArpView::patternPanel()
{
    S& m = model_;
    QWidget* col = column(nullptr);
    std::vector<QString> rates(S::rateNames.begin(), S::rateNames.end());
    add(col, selectorRow("RATE", rates, [&m] { return int64_t(m.rate); },
                         [this](int64_t i) { edit([i](S& s) { s.rate = static_cast<S::Rate>(i); }); }));
    add(col, selectorRow("OCTAVES", {"1", "2", "3", "4"}, [&m] { return m.octaveRange - 1; },
                         [this](int64_t i) { edit([i](S& s) { s.octaveRange = i + 1; }); }));
    add(col, fieldSlider("GATE", &S::gateLength, 10, 100, masterarp::wholePercent, &S::ccGate));
    add(col, fieldSlider("SWING", &S::swing, 0, 100, masterarp::wholePercent, &S::ccSwing));
    std::vector<QString> modes(S::velocityModeNames.begin(), S::velocityModeNames.end());
    QWidget* velocity = selectorRow("VELOCITY", modes, [&m] { return int64_t(m.velocityMode); },
                                    [this](int64_t i) { edit([i](S& s) { s.velocityMode = static_cast<S::VelocityMode>(i); }); });
    // Nothing in the engine reads the mode: shown, but not offered.
    velocity->setEnabled(false);
    ZelvarEffects::tooltip(velocity, tr("Velocity modes are not available yet"));
    add(col, velocity);
    add(col, divider());

    QWidget* euclid = column(nullptr, 6);
    auto* ring = new MasterEuclideanRing(m, euclid);
    ring->setObjectName("euclideanRing");
    add(euclid, ring);
    onRefresh(ring, [ring, &m] {
        ring->setVisible(m.euclideanPulses >= 1);
        ring->update();
    });
    add(euclid, intSlider("STEPS", &S::euclideanSteps, 1, 32, [&m] { return QString::number(m.euclideanSteps); }));
    add(euclid, intSlider("PULSES", &S::euclideanPulses, 0, 32, [&m] {
            return m.euclideanPulses == 0 ? QString("OFF") : QString::number(m.euclideanPulses);
        }));
    add(euclid, intSlider("ROTATE", &S::euclideanRotation, 0, 31, [&m] { return QString::number(m.euclideanRotation); }));
    QWidget* group = masterControlRow("EUCLIDEAN", euclid);
    static_cast<QVBoxLayout*>(group->layout())->setAlignment(euclid, Qt::Alignment());
    add(col, group);
    add(col, divider());
    add(col, stepDetailPanel());
    return col;
}

QWidget* MasterArpView::stepDetailPanel()
{
    S& m = model_;
    auto* holder = column(nullptr, 0);
    holder->setObjectName("stepDetail");

    auto* placeholder = new TextRow(
        [](QPainter& p, const QRectF& r) {
            const QString text = "Tap a step above to edit details";
            const QFont f = ZelvarFonts::themed(10);
            const qreal side = SymbolImage::sideFor(14), tw = QFontMetricsF(f).horizontalAdvance(text);
            const qreal x = r.center().x() - (side + 6 + tw) / 2;
            SymbolImage::paint(p, QRectF(x, r.center().y() - side / 2, side, side), "hand.tap", ZelvarColors::metalLight());
            p.setFont(f);
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(QRectF(x + side + 6, r.top(), tw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        },
        16 + 16 + 16, holder);
    placeholder->setObjectName("detailPlaceholder");
    add(holder, placeholder);

    auto* detail = new TextRow(
        [](QPainter& p, const QRectF& r) {
            const QPainterPath box = continuousRoundedRect(r, 6);
            p.fillPath(box, ZelvarColors::bgPrimary());
            ZelvarEffects::controlInset(p, r, 6);
        },
        0, holder);
    detail->setMinimumHeight(0);
    detail->setMaximumHeight(QWIDGETSIZE_MAX);
    detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    detail->setObjectName("detailBody");
    auto* body = new QVBoxLayout(detail);
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(8);
    auto step = [&m]() -> S::Step* {
        if (!m.selectedStep || *m.selectedStep < 0 || *m.selectedStep >= int64_t(m.steps.size())) return nullptr;
        return &m.steps[static_cast<std::size_t>(*m.selectedStep)];
    };
    auto* head = new TextRow(
        [&m, step](QPainter& p, const QRectF& r) {
            const S::Step* st = step();
            if (!st) return;
            p.setFont(ZelvarFonts::themed(10, QFont::Bold, 1));
            p.setPen(masterGold());
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("STEP %1 DETAIL").arg(*m.selectedStep + 1));
            p.setFont(ZelvarFonts::themed(9));
            p.setPen(st->enabled ? ZelvarColors::playGreen() : ZelvarColors::textDisabled());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, st->enabled ? "ACTIVE" : "OFF");
        },
        16, detail);
    head->setObjectName("detailHead");
    body->addWidget(head);
    auto idx = [&m] { return *m.selectedStep; };
    auto stepSlider = [&](const QString& label, double lo, double hi, std::function<double(const S::Step&)> get,
                          std::function<void(int64_t, S::Step&, double)> set, std::function<QString(const S::Step&)> show) {
        MasterSlider* sl = slider(
            label, lo, hi, [step, get] { return step() ? get(*step()) : 0.0; },
            [step, set, idx](double v) {
                if (S::Step* st = step()) set(idx(), *st, v);
            },
            [step, show] { return step() ? show(*step()) : QString(); });
        sl->setObjectName("step." + label);
        return sl;
    };
    body->addWidget(stepSlider(
        "VEL", 0, 127, [](const S::Step& s) { return double(s.velocity); },
        [this](int64_t i, S::Step& s, double v) {
            s.velocity = masterarp::truncated(v);
            ZV_ARP_CALL(calls_, setArpStepVelocity, i, static_cast<float>(v) / 127.0f);
        },
        [](const S::Step& s) { return QString::number(s.velocity); }));
    body->addWidget(stepSlider(
        "GATE", 1, 100, [](const S::Step& s) { return s.gate * 100; },
        [this](int64_t i, S::Step& s, double v) {
            s.gate = v / 100;
            ZV_ARP_CALL(calls_, setArpStepGate, i, static_cast<float>(v / 100));
        },
        [](const S::Step& s) { return masterarp::gatePercent(s.gate); }));
    body->addWidget(stepSlider(
        "TRANS", -24, 24, [](const S::Step& s) { return double(s.transpose); },
        [this](int64_t i, S::Step& s, double v) {
            s.transpose = masterarp::truncated(v);
            ZV_ARP_CALL(calls_, setArpStepTranspose, i, s.transpose);
        },
        [](const S::Step& s) { return masterarp::transpose(s.transpose, "st"); }));
    body->addWidget(stepSlider(
        "PROB", 0, 100, [](const S::Step& s) { return double(s.probability); },
        [this](int64_t i, S::Step& s, double v) {
            s.probability = masterarp::truncated(v);
            ZV_ARP_CALL(calls_, setArpStepProbability, i, s.probability);
        },
        [](const S::Step& s) { return QString::number(s.probability) + "%"; }));
    body->addWidget(selectorRow(
        "RATCHET", {"1", "2", "3", "4"}, [step] { return step() ? step()->ratchet - 1 : -1; },
        [this, step, idx](int64_t i) {
            if (S::Step* st = step()) {
                st->ratchet = i + 1;
                ZV_ARP_CALL(calls_, setArpStepRatchet, idx(), st->ratchet);
                model_.announce();
            }
        }));
    body->addWidget(selectorRow(
        "SHAPE", {"GLB", "SAW", "SIN", "TRI", "SQR"}, [step] { return step() ? step()->shape + 1 : -2; },
        [this, step, idx](int64_t i) {
            if (S::Step* st = step()) {
                st->shape = i - 1;
                ZV_ARP_CALL(calls_, setArpStepShape, idx(), st->shape);
                model_.announce();
            }
        }));
    add(holder, detail);
    onRefresh(holder, [placeholder, detail, head, step] {
        const bool has = step() != nullptr;
        placeholder->setVisible(!has);
        detail->setVisible(has);
        head->update();
    });
    return holder;
}

// ---- sound, filter, modulation ------------------------------------------------------------------

QWidget* MasterArpView::soundPanel()
{
    S& m = model_;
    QWidget* col = column(nullptr);
    add(col, selectorRow("SHAPE", {"SAW", "SIN", "TRI", "SQR"}, [&m] { return m.selectedShape; },
                         [this](int64_t i) { edit([i](S& s) { s.selectedShape = i; }); }));
    add(col, fieldSlider("WARMTH", &S::saturation, 0, 100, masterarp::wholePercent, &S::ccWarmth));
    add(col, fieldSlider("BREATHE", &S::breatheDepth, 0, 100, masterarp::wholePercent, &S::ccBreathe));
    add(col, fieldSlider("DETUNE", &S::detuneAmount, 0, 50, masterarp::detune));
    add(col, divider());
    add(col, caption("ACCENT"));
    add(col, fieldSlider("AMOUNT", &S::accentAmount, 0, 100, masterarp::wholePercent));
    add(col, fieldSlider("THRESHOLD", &S::accentThreshold, 10, 100, masterarp::wholePercent));
    add(col, fieldSlider("SNAP", &S::accentDecay, 0, 100, masterarp::accentDecay));
    add(col, divider());
    add(col, caption("GLIDE"));
    add(col, fieldSlider("RATE", &S::glideRate, 0, 100, masterarp::percentOrOff));
    add(col, divider());
    add(col, caption("ENVELOPE"));
    add(col, fieldSlider("ATTACK", &S::attackMs, 0.1, 500, masterarp::milliseconds));
    add(col, fieldSlider("DECAY", &S::decayMs, 1, 2000, masterarp::milliseconds));
    add(col, fieldSlider("SUSTAIN", &S::sustainLevel, 0, 100, masterarp::wholePercent));
    add(col, fieldSlider("RELEASE", &S::releaseMs, 1, 2000, masterarp::milliseconds));
    auto* curve = new AdsrCurve(m, col);
    curve->setObjectName("adsrCurve");
    onRefresh(curve, [curve] { curve->update(); });
    add(col, curve);
    return col;
}

QWidget* MasterArpView::filterPanel()
{
    QWidget* col = column(nullptr);
    add(col, fieldSlider("CUTOFF", &S::filterCutoff, 20, 20000, masterarp::cutoff));
    add(col, fieldSlider("RESONANCE", &S::filterResonance, 0, 100, masterarp::wholePercent));
    add(col, divider());
    add(col, caption("FILTER ENVELOPE"));
    add(col, fieldSlider("DEPTH", &S::filterEnvDepth, 0, 100, masterarp::wholePercent));
    add(col, fieldSlider("DECAY", &S::filterEnvDecay, 1, 1000, masterarp::milliseconds));
    add(col, fieldSlider("VEL→FILTER", &S::velToFilterEnv, 0, 100, masterarp::percentOrOff));
    return col;
}

QWidget* MasterArpView::modPanel()
{
    S& m = model_;
    QWidget* col = column(nullptr);
    add(col, caption("MOD MATRIX"));
    add(col, fieldSlider("LFO RATE", &S::modLFORate, 0, 20, masterarp::lfoRate));
    add(col, selectorRow("LFO SHAPE", {"SIN", "SAW↓", "SQR", "SAW↑", "S&H", "TRI"}, [&m] { return m.modLFOShape; },
                         [this](int64_t i) { edit([i](S& s) { s.modLFOShape = i; }); }));
    auto* lfo = new LfoPreview(m, col);
    lfo->setObjectName("lfoPreview");
    onRefresh(lfo, [lfo] { lfo->update(); });
    add(col, lfo);
    add(col, fieldSlider("FILTER", &S::modFilterDepth, 0, 100, masterarp::wholePercent));
    add(col, fieldSlider("TREMOLO", &S::modTremoloDepth, 0, 100, masterarp::wholePercent));
    add(col, divider());
    add(col, caption("ORGANIC"));
    add(col, fieldSlider("CHAOS", &S::chaos, 0, 100, masterarp::wholePercent, &S::ccChaos));
    add(col, fieldSlider("DRIFT", &S::drift, 0, 100, masterarp::wholePercent, &S::ccDrift));
    add(col, fieldSlider("EVOLVE", &S::evolution, 0, 100, masterarp::wholePercent, &S::ccEvolution));
    add(col, divider());
    auto* mpe = new QWidget(col);
    auto* mpeRow = new QHBoxLayout(mpe);
    mpeRow->setContentsMargins(0, 0, 0, 0);
    mpeRow->addWidget(new TextRow(
        [](QPainter& p, const QRectF& r) {
            p.setFont(ZelvarFonts::themed(9, QFont::Medium));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, "MPE EXPRESSION");
        },
        18, mpe));
    auto* toggle = new MasterToggle("OFF", mpe);
    toggle->setObjectName("mpe");
    connect(toggle, &QAbstractButton::clicked, this, [this] { edit([](S& s) { s.mpeEnabled = !s.mpeEnabled; }); });
    onRefresh(toggle, [toggle, &m] { toggle->show(m.mpeEnabled ? "ON" : "OFF", m.mpeEnabled); });
    mpeRow->addWidget(toggle);
    add(col, mpe);
    add(col, selectorRow("CHORD", {"min", "MAJ", "sus4", "dim", "5ths", "OCT"}, [&m] { return m.chordMode; },
                         [this](int64_t i) { edit([i](S& s) { s.chordMode = i; }); }));
    return col;
}

// ---- perform ------------------------------------------------------------------------------------

QWidget* MasterArpView::performPanel()
{
    S& m = model_;
    QWidget* col = column(nullptr);
    add(col, caption("PRESETS"));
    auto* grid = new QWidget(col);
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    QHBoxLayout* row = nullptr;
    for (int i = 0; i < 10; ++i) {
        if (i % 3 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(6);
            rows->addLayout(row);
        }
        const auto preset = static_cast<S::PatternPreset>(i);
        auto* b = new RaisedButton(S::name(preset), grid);
        b->setObjectName(QString("preset.") + S::name(preset));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setCornerRadius(4);
        b->setPadding({4, 8, 4, 8});
        b->setActiveColor(ColorRef(masterGold()));
        b->setForeground(&ThemePalette::chrome);
        b->setActiveForeground(ColorRef(masterGold()));
        connect(b, &QAbstractButton::clicked, this, [this, preset] { edit([preset](S& s) { s.applyPreset(preset); }); });
        onRefresh(b, [b, &m, preset] {
            b->setLabelFont(ZelvarFonts::themed(10, QFont::Medium));
            b->setActive(m.activePreset == preset);
        });
        row->addWidget(b, 1);
    }
    row->addStretch(2); // the last row holds one button in a column's width
    add(col, grid);
    add(col, divider());
    auto* mode = new QWidget(col);
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(new TextRow(
        [](QPainter& p, const QRectF& r) {
            p.setFont(ZelvarFonts::themed(9, QFont::Medium));
            p.setPen(ZelvarColors::textDisabled());
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, "SEQUENCE MODE");
        },
        18, mode));
    auto* seq = new MasterToggle("ARP", mode);
    seq->setObjectName("sequenceMode");
    connect(seq, &QAbstractButton::clicked, this, [this] { edit([](S& s) { s.isSequenceMode = !s.isSequenceMode; }); });
    onRefresh(seq, [seq, &m] { seq->show(m.isSequenceMode ? "SEQ" : "ARP", m.isSequenceMode); });
    modeRow->addWidget(seq);
    add(col, mode);
    MasterSlider* humanize = fieldSlider("HUMANIZE", &S::humanize, 0, 100, masterarp::wholePercent);
    // Nothing in the engine reads the amount: shown, but not offered.
    humanize->setEnabled(false);
    ZelvarEffects::tooltip(humanize, tr("Humanize is not available yet"));
    add(col, humanize);
    add(col, divider());
    add(col, caption("DYNAMICS"));
    add(col, fieldSlider("VELOCITY", &S::velocitySensitivity, 0, 100, masterarp::wholePercent));
    add(col, fieldSlider("GAIN", &S::arpGain, 0, 100, masterarp::wholePercent));
    add(col, divider());
    auto command = [&](const char* name, const char* symbol, qreal size, QFont::Weight weight, ThemeColor ink,
                       qreal pad) {
        auto* b = new RaisedButton(name, col);
        b->setObjectName(name);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setSymbol(symbol, size + 1);
        b->setLabelFont(ZelvarFonts::themed(size, weight));
        b->setSpacing(6);
        b->setPadding({8, pad, 8, pad});
        b->setCornerRadius(4);
        b->setForeground(ink);
        return b;
    };
    auto* randomize = command("RANDOMIZE", "shuffle", 11, QFont::Bold, &ThemePalette::textPrimary, 10);
    connect(randomize, &QAbstractButton::clicked, this, [this] {
        model_.randomizePattern(0.6);
        syncAllStepDataFrom(model_, calls_);
        model_.announce();
    });
    add(col, randomize);
    auto* clear = command("CLEAR", "trash", 10, QFont::DemiBold, &ThemePalette::textSecondary, 8);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        model_.clearSteps();
        syncAllStepDataFrom(model_, calls_);
        model_.announce();
    });
    add(col, clear);
    return col;
}

} // namespace zv
