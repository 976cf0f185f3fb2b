#include "views/transport/TransportReadouts.h"

#include <QHBoxLayout>

#include "views/controls/MidiLearnable.h"
#include "views/transport/BPMDisplay.h"
#include "views/transport/PositionLCD.h"
#include "views/transport/TimeSigDisplay.h"

namespace zv {

TransportReadouts::TransportReadouts(EngineState& state, QWidget* parent)
    : StateView<TransportReadoutsSnapshot>(state, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    auto* tempo = new QHBoxLayout();
    tempo->setSpacing(4);
    bpm_ = new BPMDisplay(this);
    MidiLearnable::mark(bpm_, 5011);
    timeSig_ = new TimeSigDisplay(this);
    tempo->addWidget(bpm_);
    tempo->addWidget(timeSig_);
    row->addLayout(tempo);
    position_ = new PositionLCD(this);
    row->addWidget(position_);

    connect(bpm_, &BPMDisplay::edited, this, [this](double bpm) { state_.setProjectBPM(bpm); });
    connect(timeSig_, &TimeSigDisplay::edited, this, [this](int n, int d) {
        num_ = n;
        den_ = d;
        timeSig_->setSignature(n, d);
        showPosition();
    });
    apply(snapshot(), snapshot());
}

TransportReadoutsSnapshot TransportReadouts::read(const EngineState& s) const { return {s.positionSamples, s.projectBPM}; }

void TransportReadouts::apply(const TransportReadoutsSnapshot& now, const TransportReadoutsSnapshot&) {
    bpm_->setBpm(now.projectBPM);
    showPosition();
}

void TransportReadouts::showPosition() {
    position_->setValues(snapshot().positionSamples, displaySampleRate, snapshot().projectBPM, num_);
}

} // namespace zv
