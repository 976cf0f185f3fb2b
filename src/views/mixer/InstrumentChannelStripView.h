#pragma once
// The console's strip of one instrument slot: the instrument's code as a select button, a
// selection lamp, pan, meter and fader, the gain read-out, sends A and B, mute and solo. Every
// gesture leaves through a callback; the strip's own state is its fader position.
#include <functional>

#include "state/EngineTypes.h"
#include "views/controls/StripGestures.h"
#include "views/mixer/MixerStrip.h"

namespace zv {

class MuteSoloButton;
class PanKnobView;
class SendKnobView;
class StripText;
class VerticalFaderView;
class VerticalMeterView;
class StripHeaderButton;
class SelectionLamp;

class InstrumentChannelStripView : public MixerStrip {
    Q_OBJECT
public:
    explicit InstrumentChannelStripView(QWidget* parent = nullptr);

    void setChannel(const InstrumentChannel& channel, const QString& abbreviation);
    const InstrumentChannel& channel() const { return channel_; }
    float faderValue() const { return fader_.value(); }

    std::function<void(float)> onGainChange, onPanChange, onSendAChange, onSendBChange;
    std::function<void()> onMuteToggle, onSoloToggle, onSelect;

    // The parts, for tests.
    StripHeaderButton* header() const { return header_; }
    SelectionLamp* lamp() const { return lamp_; }
    PanKnobView* panKnob() const { return pan_; }
    VerticalMeterView* meter() const { return meter_; }
    VerticalFaderView* fader() const { return faderView_; }
    StripText* readout() const { return readout_; }
    SendKnobView* sendA() const { return sendA_; }
    SendKnobView* sendB() const { return sendB_; }
    MuteSoloButton* muteButton() const { return mute_; }
    MuteSoloButton* soloButton() const { return solo_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void faderMoved();

    InstrumentChannel channel_;
    bool hasChannel_ = false;
    strip::FaderFollower fader_{1.0f};
    StripHeaderButton* header_;
    SelectionLamp* lamp_;
    PanKnobView* pan_;
    VerticalMeterView* meter_;
    VerticalFaderView* faderView_;
    StripText* readout_;
    SendKnobView* sendA_;
    SendKnobView* sendB_;
    MuteSoloButton* mute_;
    MuteSoloButton* solo_;
};

} // namespace zv
