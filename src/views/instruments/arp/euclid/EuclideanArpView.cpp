#include "views/instruments/arp/euclid/EuclideanArpView.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "views/controls/TabStrip.h"
#include "views/controls/TempoStepper.h"
#include "views/instruments/arp/euclid/EuclideanRing.h"
#include "views/instruments/arp/shared/ArpHeader.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {

QColor purple() { return QColor::fromRgbF(0.6f, 0.2f, 0.9f); }
QColor dimPurple() { return QColor::fromRgbF(0.35f, 0.12f, 0.55f); }
QColor bg() { return arpkit::grey(0.04); }

using arpformat::ms;
using arpformat::percent;
QString whole(double v) { return QString::number(static_cast<int64_t>(v)); }

} // namespace

EuclideanArpView::EuclideanArpView(EngineState& engine, QWidget* parent)
    : EuclideanArpView(engine, *new EuclideanArpModel, parent)
{
    ownModel_.reset(model_);
}

EuclideanArpView::EuclideanArpView(EngineState& engine, EuclideanArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    auto editor = std::make_unique<EuclideanArpEditor>(model, link());
    editor_ = editor.get();
    attach(std::move(editor));
    auto* header = new ArpHeader("EUCLIDEAN ARP", {purple(), dimPurple(), bg()}, true);
    header->setSubtitle("Ring-mod percussion. Bjorklund rhythms.");
    connect(header->tempo(), &TempoStepper::stepped, this, [this](int d) {
        settings().set("tempo", std::clamp(model_->tempo + d, 40.0, 300.0));
        refresh();
    });
    const QStringList tabs = {"PATTERN", "RING MOD", "FILTER", "PERFORM"};
    auto* strip = new TabStrip(tabs, TabStrip::Look::tinted(purple(), dimPurple(), bg(), 0.08, 9, 0.8, 2));
    connect(strip, &TabStrip::chosen, this, [this](int i) {
        model_->activeTab = static_cast<EuclideanArpModel::Tab>(i);
        refresh();
    });
    frame_ = arpkit::frame(this, header, tabs, bg(), withOpacity(dimPurple(), 0.3), QColor(255, 255, 255, 5), {12, 10, 10, 10},
                           strip);

    const SliderRow::Look look{dimPurple(), withOpacity(purple(), 0.8), purple()};
    auto section = [](const QString& s) { return arpkit::text(s, 9, QFont::DemiBold, dimPurple(), 1); };
    auto divider = [] { return arpkit::divider(withOpacity(dimPurple(), 0.2)); };
    ArpControls& c = controls();

    QVBoxLayout* pattern = frame_.columns[0];
    ring_ = new EuclideanRing([this] { return editor_->pattern(); }, purple(), dimPurple());
    pattern->addWidget(ring_);
    pattern->addWidget(divider());
    struct Rhythm {
        const char* label;
        double min, max;
        void (EuclideanArpEditor::*set)(double);
        double EuclideanArpModel::*field;
    };
    const Rhythm rhythm[] = {{"PULSES", 1, 16, &EuclideanArpEditor::setPulses, &EuclideanArpModel::pulses},
                             {"STEPS", 2, 16, &EuclideanArpEditor::setSteps, &EuclideanArpModel::steps},
                             {"ROTATE", 0, 15, &EuclideanArpEditor::setRotation, &EuclideanArpModel::rotation}};
    for (size_t i = 0; i < 3; ++i) {
        const Rhythm r = rhythm[i];
        auto* row = new SliderRow(r.label, r.min, r.max, look);
        connect(row, &SliderRow::edited, this, [this, r](double v) {
            (editor_->*r.set)(v);
            refresh();
        });
        c.add([this, row, r] {
            row->setValue(model_->*r.field);
            row->setReadout(whole(model_->*r.field));
        });
        pattern->addWidget(row);
        rhythm_[i] = row;
    }
    notation_ = arpkit::text({}, 10, QFont::Medium, dimPurple());
    pattern->addWidget(notation_);

    QVBoxLayout* ring = frame_.columns[1];
    ring->addWidget(section("RING MODULATOR"));
    c.slider(ring, "MOD FREQ", "modFreq", 50, 5000, look, EuclideanArpEditor::modFreqText);
    c.slider(ring, "DEPTH", "modDepth", 0, 100, look, percent);
    c.slider(ring, "WARMTH", "saturation", 0, 100, look, percent);
    ring->addWidget(divider());
    ring->addWidget(section("ENVELOPE"));
    c.slider(ring, "ATTACK", "attack", 0.1, 500, look, ms);
    c.slider(ring, "DECAY", "decay", 1, 2000, look, ms);
    c.slider(ring, "SUSTAIN", "sustain", 0, 100, look, percent);
    c.slider(ring, "RELEASE", "release", 1, 2000, look, ms);

    QVBoxLayout* filter = frame_.columns[2];
    filter->addWidget(section("BANDPASS FILTER"));
    c.slider(filter, "CENTER", "center", 20, 20000, look, EuclideanArpEditor::centerText);
    c.slider(filter, "RESONANCE", "q", 0, 100, look, percent);

    QVBoxLayout* perform = frame_.columns[3];
    const ChipButton::Look chip = ChipButton::Look::tinted(purple(), dimPurple());
    c.chips(perform, "DIRECTION", 9, dimPurple(), {"UP", "DOWN", "UP/DN"}, "direction", chip, true);
    c.slider(perform, "GATE", "gate", 10, 100, look, percent);
    perform->addWidget(divider());
    c.slider(perform, "GAIN", "gain", 0, 100, look,
             arpformat::fractionPercent, 100);
    for (QVBoxLayout* col : frame_.columns) col->addStretch(1);
    refresh();
}

EuclideanArpView::~EuclideanArpView() = default;

void EuclideanArpView::refreshFrame()
{
    if (!frame_.tabs) return;
    frame_.tabs->setSelected(static_cast<int>(model_->activeTab));
    frame_.pages->setCurrentIndex(static_cast<int>(model_->activeTab));
    frame_.header->tempo()->setTempo(model_->tempo);
    if (notation_) notation_->setText(editor_->notation());
    if (ring_) ring_->update();
}

} // namespace zv
