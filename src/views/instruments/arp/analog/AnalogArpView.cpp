#include "views/instruments/arp/analog/AnalogArpView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "views/controls/ChipButton.h"
#include "views/controls/SliderRow.h"
#include "views/controls/TabStrip.h"
#include "views/controls/TempoStepper.h"
#include "views/instruments/arp/analog/AnalogArpColors.h"
#include "views/instruments/arp/analog/AnalogCurve.h"
#include "views/instruments/arp/analog/AnalogPatternWidgets.h"
#include "views/instruments/arp/analog/AnalogStepGrid.h"
#include "views/instruments/arp/shared/ArpHeader.h"

namespace zv {

using namespace analogcolors;
using E = AnalogArpEditor;

namespace {

const QStringList kTabLabels = {"SEQ", "TONE", "FILTER", "PERFORM", "PRESETS", "SPIRIT"};

// The four history paragraphs of the spirit tab.
const char* const kOrigin[] = {
    "A young engineer built his first instruments by hand in a small workshop, and founded a "
    "company with one aim: machines that answer the player with warmth, not with numbers, and "
    "that feel alive under the fingers.",
    "One of its synthesizers had a filter that would sing by itself when the resonance was pushed "
    "past the edge. Players learned to ride that edge, and the filter became a voice of its own, "
    "whistling above every note.",
    "Years later another maker's small bass-line box failed in the shops. Then players opened its "
    "filter, drove its accent hard, let its slides run, and a new kind of dance music was born "
    "from the machine nobody wanted.",
    "Hope is the word at the heart of this instrument. Every pattern you build here carries the "
    "heritage of those circuits and those machines, and the hope that a simple run of steps can "
    "still surprise the one who plays it.",
};

SliderRow::Look sliderLook() { return {dimSilver(), at(silver(), 0.7), silver()}; }

ChipButton::Look selectorLook()
{
    ChipButton::Look l;
    l.fontSize = 8;
    l.padding = {6, 4, 6, 4};
    l.radius = 2;
    l.text = dimSilver();
    l.selectedText = silver();
    l.fill = QColor(255, 255, 255, 5);
    l.selectedFill = at(silver(), 0.10);
    l.outline = at(dimSilver(), 0.15);
    l.selectedOutline = at(silver(), 0.4);
    return l;
}

QLabel* sectionLabel(const QString& s) { return arpkit::text(s, 9, QFont::DemiBold, dimSilver(), 1); }

QLabel* helpText(const QString& s, qreal opacity)
{
    QLabel* l = arpkit::paragraph(s, 8, at(dimSilver(), opacity));
    return l;
}

QWidget* sectionDivider() { return arpkit::divider(at(dimSilver(), 0.15)); }

} // namespace

AnalogArpView::AnalogArpView(EngineState& engine, QWidget* parent)
    : AnalogArpView(engine, *new AnalogArpModel, parent)
{
    ownModel_.reset(model_);
}

AnalogArpView::AnalogArpView(EngineState& engine, AnalogArpModel& model, QWidget* parent)
    : StateView(engine, parent), model_(&model), link_(std::make_unique<EngineArpLink>(engine)),
      editor_(std::make_unique<AnalogArpEditor>(model, *link_))
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (editor_->pollStep()) grid_->update();
    });
    build();
    refresh();
}

AnalogArpView::~AnalogArpView() = default;

void AnalogArpView::build()
{
    auto* header = new ArpHeader("ANALOG ARP", {silver(), dimSilver(), bg()}, true);
    connect(header->tempo(), &TempoStepper::stepped, this, [this](int d) {
        editor_->set(Param::tempo, std::clamp(model_->tempo + d, 40.0, 300.0));
        edited();
    });
    auto* tabs = new TabStrip(kTabLabels, TabStrip::Look::tinted(silver(), dimSilver(), bg(), 0.06, 9, 0.8, 1.5));
    connect(tabs, &TabStrip::chosen, this, [this](int i) {
        editor_->setTab(static_cast<Tab>(i));
        refresh();
    });
    frame_ = arpkit::frame(this, header, kTabLabels, bg(), at(dimSilver(), 0.2), QColor(255, 255, 255, 4),
                           {8, 10, 10, 10, 8, 12}, tabs);
    buildSequence(frame_.columns[0]);
    buildTone(frame_.columns[1]);
    buildFilter(frame_.columns[2]);
    buildPerform(frame_.columns[3]);
    buildPresets(frame_.columns[4]);
    buildSpirit(frame_.columns[5]);
    for (QVBoxLayout* col : frame_.columns) col->addStretch(1);
}

SliderRow* AnalogArpView::addSlider(QVBoxLayout* col, Tab tab, const QString& label, Param p, double min,
                                    double max, std::function<QString(double)> readout)
{
    auto* row = new SliderRow(label, min, max, sliderLook());
    connect(row, &SliderRow::edited, this, [this, p](double v) {
        editor_->set(p, v);
        edited();
    });
    refreshers_.push_back([this, row, p, readout] {
        row->setValue(editor_->value(p));
        row->setReadout(readout(editor_->value(p)));
    });
    col->addWidget(row);
    sliders_.push_back({tab, label, row});
    return row;
}

void AnalogArpView::addChips(QVBoxLayout* col, const QString& caption, const QStringList& labels,
                             std::function<int()> selected, std::function<void(int)> choose, QBoxLayout* into)
{
    auto row = arpkit::controlRow(caption, 9, dimSilver());
    auto group = arpkit::chipGroup(row.content, labels, selectorLook(), [this, choose](int i) {
        choose(i);
        edited();
    });
    refreshers_.push_back([group, selected] { group.select(selected()); });
    chips_.push_back({caption, group});
    if (into) into->addWidget(row.widget);
    else col->addWidget(row.widget);
}

void AnalogArpView::buildSequence(QVBoxLayout* col)
{
    grid_ = new AnalogStepGrid(*editor_, [this] { edited(); });
    col->addWidget(grid_);
    col->addWidget(sectionDivider());
    auto* steps = new SliderRow("STEPS", 1, 16, sliderLook());
    connect(steps, &SliderRow::edited, this, [this](double v) {
        editor_->setStepCount(v);
        edited();
    });
    refreshers_.push_back([this, steps] {
        steps->setValue(double(model_->stepCount));
        steps->setReadout(QString::number(model_->stepCount));
    });
    sliders_.push_back({Tab::sequence, "STEPS", steps});
    col->addWidget(steps);
    addChips(col, "DIRECTION", {"UP", "DOWN", "UP/DN", "DN/UP", "RAND"}, [this] { return int(model_->direction); },
             [this](int i) { editor_->setDirection(i); });
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    addChips(col, "OCTAVES", {"1", "2", "3", "4"}, [this] { return int(model_->octaveRange) - 1; },
             [this](int i) { editor_->setOctaveRange(i + 1); }, row);
    row->addStretch(1);
    auto latchRow = arpkit::controlRow("LATCH", 9, dimSilver());
    ChipButton::Look ll;
    ll.fontSize = 9;
    ll.boldWhenSelected = false;
    ll.padding = {10, 4, 10, 4};
    ll.text = dimSilver();
    ll.selectedText = accent();
    ll.fill = QColor(255, 255, 255, 5);
    ll.selectedFill = at(accent(), 0.15);
    ll.outline = at(dimSilver(), 0.15);
    ll.selectedOutline = at(accent(), 0.4);
    latch_ = new ChipButton("OFF", ll);
    connect(latch_, &ChipButton::clicked, this, [this] {
        editor_->toggleLatch();
        edited();
    });
    refreshers_.push_back([this] {
        latch_->setChecked(model_->isLatched);
        latch_->setText(model_->isLatched ? "ON" : "OFF");
    });
    latchRow.content->addWidget(latch_);
    row->addWidget(latchRow.widget);
    col->addLayout(row);
    addSlider(col, Tab::sequence, "SWING", Param::swing, 0, 100, E::percentOrOff);
}

void AnalogArpView::buildTone(QVBoxLayout* col)
{
    addChips(col, "OSCILLATOR", {"SAW", "SIN", "TRI", "SQR"}, [this] { return int(model_->shapeIndex); },
             [this](int i) { editor_->set(Param::shapeIndex, i); });
    addSlider(col, Tab::tone, "WARMTH", Param::saturation, 0, 100, E::percentText);
    addSlider(col, Tab::tone, "DRIFT", Param::drift, 0, 100, E::percentOrOff);
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("AMPLITUDE ENVELOPE"));
    auto* env = new AnalogCurve(AnalogCurve::Kind::envelope, *model_);
    repaintOnEdit_.push_back(env);
    col->addWidget(env);
    col->addSpacing(4);
    addSlider(col, Tab::tone, "ATTACK", Param::attackMs, 0.5, 500, E::msText);
    addSlider(col, Tab::tone, "DECAY", Param::decayMs, 1, 2000, E::msText);
    addSlider(col, Tab::tone, "SUSTAIN", Param::sustainLevel, 0, 100, E::percentText);
    addSlider(col, Tab::tone, "RELEASE", Param::releaseMs, 1, 2000, E::msText);
}

void AnalogArpView::buildFilter(QVBoxLayout* col)
{
    col->addWidget(sectionLabel("LOWPASS FILTER"));
    auto* spectrum = new AnalogCurve(AnalogCurve::Kind::spectrum, *model_);
    repaintOnEdit_.push_back(spectrum);
    col->addWidget(spectrum);
    SliderRow* cutoff = addSlider(col, Tab::filter, "CUTOFF", Param::cutoff, 20, 20000, E::cutoffText);
    const double lo = std::log10(20.0), hi = std::log10(20000.0);
    cutoff->setMapping([lo, hi](double pos) { return std::pow(10.0, lo + pos * (hi - lo)); },
                       [lo, hi](double v) { return (std::log10(std::max(v, 20.0)) - lo) / (hi - lo); });
    addSlider(col, Tab::filter, "RESONANCE", Param::resonance, 0.5, 25, E::resonanceText);
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("FILTER ENVELOPE"));
    col->addWidget(helpText("Per-note cutoff sweep. Depth = how far. Decay = how fast it falls back.", 0.6));
    auto* fenv = new AnalogCurve(AnalogCurve::Kind::filterEnvelope, *model_);
    repaintOnEdit_.push_back(fenv);
    col->addWidget(fenv);
    addSlider(col, Tab::filter, "DEPTH", Param::filterEnvDepth, 0, 100, E::percentOrOff);
    addSlider(col, Tab::filter, "DECAY", Param::filterEnvDecay, 10, 1000, E::msText);
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("LFO → FILTER"));
    col->addWidget(helpText("Continuous modulation. The filter breathes.", 0.6));
    addSlider(col, Tab::filter, "RATE", Param::lfoRate, 0.05, 10, [](double v) { return QString::asprintf("%.1f Hz", v); });
    addSlider(col, Tab::filter, "DEPTH ", Param::lfoFilterDepth, 0, 100, E::percentOrOff);
    addChips(col, "LFO SHAPE", {"SIN", "SAW↓", "SQR", "SAW↑", "S&H", "TRI"}, [this] { return int(model_->lfoShape); },
             [this](int i) { editor_->set(Param::lfoShape, i); });
}

void AnalogArpView::buildPerform(QVBoxLayout* col)
{
    col->addWidget(sectionLabel("TIMING"));
    addSlider(col, Tab::perform, "GATE", Param::gateLength, 5, 100, E::percentText);
    addSlider(col, Tab::perform, "GLIDE", Param::glideRate, 0, 100, E::percentOrOff);
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("DYNAMICS"));
    addSlider(col, Tab::perform, "ACCENT", Param::accent, 0, 100, E::percentOrOff);
    col->addWidget(helpText("Accent fires filter + gain spike on high-velocity steps.", 0.5));
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("OUTPUT"));
    // The gain is a fraction; its slider shows and edits it as a percentage.
    auto* gain = new SliderRow("GAIN", 0, 100, sliderLook());
    connect(gain, &SliderRow::edited, this, [this](double v) {
        editor_->set(Param::gain, v / 100);
        edited();
    });
    refreshers_.push_back([this, gain] {
        gain->setValue(model_->gain * 100);
        gain->setReadout(E::percentText(model_->gain * 100));
    });
    sliders_.push_back({Tab::perform, "GAIN", gain});
    col->addWidget(gain);
    status_ = new AnalogStatusBar;
    refreshers_.push_back([this] { status_->setPills(editor_->statusPills()); });
    col->addWidget(status_);
}

void AnalogArpView::buildPresets(QVBoxLayout* col)
{
    struct Tool {
        const char* icon;
        const char* label;
        void (AnalogArpEditor::*run)();
    };
    const Tool rows[2][4] = {
        {{"⚄", "RANDOM", &E::randomizePattern}, {"∿", "MUTATE", &E::mutatePattern}, {"✕", "CLEAR", &E::clearPattern},
         {"⇅", "INVERT", &E::invertPattern}},
        {{"⇦", "← SHIFT", &E::shiftPatternLeft}, {"⇨", "SHIFT →", &E::shiftPatternRight},
         {"×2", "DOUBLE", &E::doublePattern}, {"↔", "MIRROR", &E::mirrorPattern}},
    };
    for (const auto& r : rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        for (const Tool& t : r) {
            auto* b = new AnalogToolButton(t.icon, t.label);
            const auto run = t.run;
            connect(b, &QAbstractButton::clicked, this, [this, run] {
                ((*editor_).*run)();
                edited();
            });
            tools_.emplace_back(t.label, b);
            row->addWidget(b);
        }
        col->addLayout(row);
    }
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("PATTERN PRESETS"));
    for (const auto& pattern : EngineState::analogPatterns()) {
        auto* row = new AnalogPresetRow(pattern);
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            editor_->loadPattern(row->pattern());
            edited();
        });
        presets_.push_back(row);
        col->addWidget(row);
    }
}

void AnalogArpView::buildSpirit(QVBoxLayout* col)
{
    col->addWidget(sectionLabel("PATTERN MEMORY"));
    col->addWidget(helpText("Save and recall pattern snapshots instantly.", 0.5));
    auto* slotRow = new QHBoxLayout;
    slotRow->setSpacing(8);
    slotRow->addStretch(1);
    ChipButton::Look letter;
    letter.fontSize = 14;
    letter.boldWhenSelected = false;
    letter.radius = 4;
    letter.fixedWidth = 44;
    letter.fixedHeight = 36;
    letter.text = at(dimSilver(), 0.3);
    letter.selectedText = silver();
    letter.fill = QColor(255, 255, 255, 5);
    letter.selectedFill = at(silver(), 0.08);
    letter.outline = at(dimSilver(), 0.1);
    letter.selectedOutline = at(silver(), 0.3);
    ChipButton::Look save;
    save.fontSize = 7;
    save.boldWhenSelected = true; // medium: never selected
    save.padding = {6, 2, 6, 2};
    save.text = save.selectedText = dimSilver();
    save.fill = save.selectedFill = QColor(255, 255, 255, 8);
    static const char* kLetters[] = {"A", "B", "C", "D"};
    for (int s = 0; s < AnalogArpModel::kSlots; ++s) {
        auto* slot = new QVBoxLayout;
        slot->setSpacing(4);
        auto* recall = new ChipButton(kLetters[s], letter);
        auto* saveButton = new ChipButton("SAVE", save);
        connect(recall, &QAbstractButton::clicked, this, [this, s] {
            editor_->recallPattern(s);
            edited();
        });
        connect(saveButton, &QAbstractButton::clicked, this, [this, s] {
            editor_->savePattern(s);
            edited();
        });
        refreshers_.push_back([this, recall, s] {
            recall->setChecked(editor_->slotFilled(s));
        });
        slot->addWidget(recall, 0, Qt::AlignHCenter);
        slot->addWidget(saveButton, 0, Qt::AlignHCenter);
        slotRow->addLayout(slot);
        recall_.push_back(recall);
        save_.push_back(saveButton);
    }
    slotRow->addStretch(1);
    col->addLayout(slotRow);
    col->addWidget(sectionDivider());
    col->addWidget(sectionLabel("THE ORIGIN"));
    for (const char* paragraph : kOrigin) {
        QLabel* l = arpkit::paragraph(paragraph, 9, at(dimSilver(), 0.6));
        col->addWidget(l);
    }
}

void AnalogArpView::edited() { refresh(); }

void AnalogArpView::refresh()
{
    frame_.tabs->setSelected(static_cast<int>(model_->activeTab));
    frame_.pages->setCurrentIndex(static_cast<int>(model_->activeTab));
    frame_.header->tempo()->setTempo(model_->tempo);
    frame_.header->setSubtitle(editor_->headerSubtitle());
    std::vector<ArpHeader::Badge> badges;
    if (model_->isLatched) badges.push_back({"LATCH", accent(), at(accent(), 0.15)});
    if (editor_->selfOscillating()) badges.push_back({E::kSelfOscWord, selfOsc(), QColor(255, 59, 48, 26)});
    frame_.header->setBadges(std::move(badges));
    for (const auto& r : refreshers_) r();
    grid_->update();
    for (QWidget* w : repaintOnEdit_) w->update();
}

AnalogArpSnapshot AnalogArpView::read(const EngineState& s) const { return {s.factoryActive.get()}; }

void AnalogArpView::apply(const AnalogArpSnapshot& now, const AnalogArpSnapshot& was)
{
    if (now.factoryActive && !was.factoryActive) editor_->factoryRuns();
}

void AnalogArpView::showEvent(QShowEvent* e)
{
    editor_->appear();
    StateView::showEvent(e);
    poll_.start();
}

void AnalogArpView::hideEvent(QHideEvent* e)
{
    poll_.stop();
    StateView::hideEvent(e);
}

SliderRow* AnalogArpView::slider(const QString& label, Tab tab) const
{
    for (const auto& s : sliders_)
        if (s.tab == tab && s.label.trimmed() == label) return s.row;
    return nullptr;
}

ChipButton* AnalogArpView::chip(const QString& caption, int index) const
{
    for (const auto& c : chips_)
        if (c.caption == caption && index >= 0 && index < int(c.group.chips.size())) return c.group.chips[size_t(index)];
    return nullptr;
}

QAbstractButton* AnalogArpView::toolButton(const QString& label) const
{
    for (const auto& [l, b] : tools_)
        if (l == label) return b;
    return nullptr;
}

QAbstractButton* AnalogArpView::presetRow(int index) const
{
    return index >= 0 && index < int(presets_.size()) ? presets_[size_t(index)] : nullptr;
}

ChipButton* AnalogArpView::memoryRecall(int slot) const
{
    return slot >= 0 && slot < int(recall_.size()) ? recall_[size_t(slot)] : nullptr;
}

QAbstractButton* AnalogArpView::memorySave(int slot) const
{
    return slot >= 0 && slot < int(save_.size()) ? save_[size_t(slot)] : nullptr;
}

} // namespace zv
