#pragma once
// The readouts in the middle of the main row: the tempo field and the time-signature box, then
// the position display. The time signature lives only here (4/4 whenever the bar is made); it
// sets the beats per bar the position display counts.
#include <cstdint>

#include "views/StateView.h"

namespace zv {

class BPMDisplay;
class PositionLCD;
class TimeSigDisplay;

struct TransportReadoutsSnapshot {
    uint64_t positionSamples = 0;
    double projectBPM = 120;
    bool operator==(const TransportReadoutsSnapshot&) const = default;
};

class TransportReadouts : public StateView<TransportReadoutsSnapshot> {
    Q_OBJECT
public:
    // The position is shown at this rate, whatever rate the engine runs at.
    static constexpr uint32_t displaySampleRate = 48000;

    explicit TransportReadouts(EngineState& state, QWidget* parent = nullptr);

    BPMDisplay* bpmDisplay() const { return bpm_; }
    TimeSigDisplay* timeSigDisplay() const { return timeSig_; }
    PositionLCD* positionLCD() const { return position_; }
    int timeSignatureNum() const { return num_; }
    int timeSignatureDen() const { return den_; }

protected:
    TransportReadoutsSnapshot read(const EngineState& s) const override;
    void apply(const TransportReadoutsSnapshot& now, const TransportReadoutsSnapshot& was) override;

private:
    void showPosition();

    BPMDisplay* bpm_;
    TimeSigDisplay* timeSig_;
    PositionLCD* position_;
    int num_ = 4;
    int den_ = 4;
};

} // namespace zv
