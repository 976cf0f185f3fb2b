#pragma once
// A send bus's return strip: its name, the bus meter beside the return-level fader, and the
// level as text. A fader movement leaves through onReturnChange.
#include <functional>

#include "views/controls/StripGestures.h"
#include "views/mixer/MixerStrip.h"

namespace zv {

class StripText;
class VerticalFaderView;
class VerticalMeterView;

class SendReturnStripView : public MixerStrip {
    Q_OBJECT
public:
    explicit SendReturnStripView(const QString& label, QWidget* parent = nullptr);

    void setLevels(float peak, float returnLevel);
    float faderValue() const { return fader_.value(); }

    std::function<void(float)> onReturnChange;

    VerticalMeterView* meter() const { return meter_; }
    VerticalFaderView* fader() const { return faderView_; }
    StripText* readout() const { return readout_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void faderMoved();

    float returnLevel_ = 0.5f;
    bool hasLevels_ = false;
    strip::FaderFollower fader_{0.5f};
    StripText* label_;
    VerticalMeterView* meter_;
    VerticalFaderView* faderView_;
    StripText* readout_;
};

} // namespace zv
