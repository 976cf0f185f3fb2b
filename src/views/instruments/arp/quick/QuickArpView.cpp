#include "views/instruments/arp/quick/QuickArpView.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "views/controls/TabStrip.h"
#include "views/controls/TempoStepper.h"
#include "views/instruments/arp/shared/ArpHeader.h"
#include "views/instruments/arp/shared/ArpFormat.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {

QColor teal() { return QColor::fromRgbF(0.0f, 0.82f, 0.78f); }
QColor dimTeal() { return QColor::fromRgbF(0.0f, 0.45f, 0.42f); }
QColor bg() { return arpkit::grey(0.04); }

using arpformat::ms;
using arpformat::percent;

} // namespace

QuickArpView::QuickArpView(EngineState& engine, QWidget* parent) : QuickArpView(engine, *new QuickArpModel, parent)
{
    ownModel_.reset(model_);
}

QuickArpView::QuickArpView(EngineState& engine, QuickArpModel& model, QWidget* parent)
    : ArpEditorView(engine, parent), model_(&model)
{
    attach(std::make_unique<QuickArpEditor>(model, link()));
    auto* header = new ArpHeader("QUICK ARP", {teal(), dimTeal(), bg()}, true);
    header->setSubtitle("Press a key. Hear an arpeggio.");
    QObject::connect(header->tempo(), &TempoStepper::stepped, this, [this](int d) {
        settings().set("tempo", std::clamp(model_->tempo + d, 40.0, 300.0));
        refresh();
    });
    const QStringList tabs = {"SOUND", "FILTER", "PERFORM"};
    auto* strip = new TabStrip(tabs, TabStrip::Look::tinted(teal(), dimTeal(), bg(), 0.08, 10, 1, 2));
    connect(strip, &TabStrip::chosen, this, [this](int i) {
        model_->activeTab = static_cast<QuickArpModel::Tab>(i);
        refresh();
    });
    frame_ = arpkit::frame(this, header, tabs, bg(), withOpacity(dimTeal(), 0.3), QColor(255, 255, 255, 5), {10, 10, 10}, strip);

    const SliderRow::Look look{dimTeal(), withOpacity(teal(), 0.8), teal()};
    const ChipButton::Look chip = ChipButton::Look::tinted(teal(), dimTeal());
    ArpControls& c = controls();
    QVBoxLayout* sound = frame_.columns[0];
    c.chips(sound, "SHAPE", 9, dimTeal(), {"SAW", "SIN", "TRI", "SQR"}, "shape", chip, true);
    c.slider(sound, "WARMTH", "saturation", 0, 100, look, percent);
    sound->addWidget(arpkit::divider(withOpacity(dimTeal(), 0.2)));
    sound->addWidget(arpkit::text("ENVELOPE", 9, QFont::DemiBold, dimTeal(), 1));
    c.slider(sound, "ATTACK", "attack", 0.1, 500, look, ms);
    c.slider(sound, "DECAY", "decay", 1, 2000, look, ms);
    c.slider(sound, "SUSTAIN", "sustain", 0, 100, look, percent);
    c.slider(sound, "RELEASE", "release", 1, 2000, look, ms);
    QVBoxLayout* filter = frame_.columns[1];
    c.slider(filter, "CUTOFF", "cutoff", 20, 20000, look, QuickArpEditor::cutoffText);
    c.slider(filter, "RESONANCE", "resonance", 0, 100, look, percent);
    QVBoxLayout* perform = frame_.columns[2];
    c.chips(perform, "DIRECTION", 9, dimTeal(), {"UP", "DOWN", "UP/DN"}, "direction", chip, true);
    c.slider(perform, "GATE", "gate", 10, 100, look, percent);
    perform->addWidget(arpkit::divider(withOpacity(dimTeal(), 0.2)));
    c.slider(perform, "GAIN", "gain", 0, 100, look,
             arpformat::fractionPercent, 100);
    for (QVBoxLayout* col : frame_.columns) col->addStretch(1);
    refresh();
}

QuickArpView::~QuickArpView() = default;

void QuickArpView::refreshFrame()
{
    if (!frame_.tabs) return;
    frame_.tabs->setSelected(static_cast<int>(model_->activeTab));
    frame_.pages->setCurrentIndex(static_cast<int>(model_->activeTab));
    frame_.header->tempo()->setTempo(model_->tempo);
}

} // namespace zv
