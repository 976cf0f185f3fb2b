#pragma once
// The console's strip of one audio track: its name, pan, meter and fader, the gain read-out,
// mute and solo. The four insert positions are one chain on the mix, so they are shown once,
// on the master strip, not on every track. Every gesture leaves through a callback; the
// strip's own state is its fader position.
#include <functional>

#include "state/EngineTypes.h"
#include "views/controls/StripGestures.h"
#include "views/mixer/MixerStrip.h"

namespace zv {

class MuteSoloButton;
class PanKnobView;
class StripText;
class VerticalFaderView;
class VerticalMeterView;

class LiveChannelStripView : public MixerStrip {
    Q_OBJECT
public:
    explicit LiveChannelStripView(QWidget* parent = nullptr);

    void setTrack(const TrackState& track, const QString& name);
    const TrackState& track() const { return track_; }
    float faderValue() const { return fader_.value(); }

    std::function<void(float)> onGainChange, onPanChange;
    std::function<void()> onMuteToggle, onSoloToggle;
    // A double click on the name: the track's inspector.
    std::function<void()> onOpenInspector;

    StripText* nameLabel() const { return name_; }
    PanKnobView* panKnob() const { return pan_; }
    VerticalMeterView* meter() const { return meter_; }
    VerticalFaderView* fader() const { return faderView_; }
    StripText* readout() const { return readout_; }
    MuteSoloButton* muteButton() const { return mute_; }
    MuteSoloButton* soloButton() const { return solo_; }

protected:
    void showEvent(QShowEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void faderMoved();

    TrackState track_;
    bool hasTrack_ = false;
    strip::FaderFollower fader_{1.0f};
    StripText* name_;
    PanKnobView* pan_;
    VerticalMeterView* meter_;
    VerticalFaderView* faderView_;
    StripText* readout_;
    MuteSoloButton* mute_;
    MuteSoloButton* solo_;
};

} // namespace zv
