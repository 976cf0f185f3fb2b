#pragma once
// The stereo master strip: "MASTER", the four positions of the insert chain, the "EQ" button
// with the master equaliser, the two output meters either side of the master fader, their
// peaks and the fader's gain. The fader leaves through onGainChange; the insert choices go to
// the engine's insert chain; the equaliser settings are reloaded from the engine whenever the
// strip comes on screen.
#include <QPointer>

#include "views/controls/Popover.h"

#include <array>
#include <functional>

#include "state/EngineState.h"
#include "views/controls/StripGestures.h"
#include "views/mixer/MasterEQSettings.h"
#include "views/mixer/MixerStrip.h"

namespace zv {

class InsertSlotView;
class MasterEQButton;

class StripText;
class VerticalFaderView;
class VerticalMeterView;

class StereoMasterStripView : public MixerStrip {
    Q_OBJECT
public:
    explicit StereoMasterStripView(EngineState& state, QWidget* parent = nullptr);

    void setLevels(float masterGain, float leftPeak, float rightPeak);
    void setInserts(const std::vector<EngineState::MasterInsert>& inserts);
    float faderValue() const { return fader_.value(); }
    const MasterEQSettings& eq() const { return eq_; }

    std::function<void(float)> onGainChange;
    // Gives every insert position a way to the catalogue browser.
    void setOnBrowseEffects(const std::function<void()>& browse);

    InsertSlotView* insertSlot(int i) const { return slots_[size_t(i)]; }
    MasterEQButton* eqButton() const { return eqButton_; }
    Popover* eqPopover() const { return eqPopover_; }
    void openEQ();
    VerticalMeterView* leftMeter() const { return left_; }
    VerticalMeterView* rightMeter() const { return right_; }
    VerticalFaderView* fader() const { return faderView_; }
    StripText* gainReadout() const { return readout_; }
    StripText* leftPeakReadout() const { return leftText_; }
    StripText* rightPeakReadout() const { return rightText_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void faderMoved();
    void reloadEQ();

    EngineState& state_;
    float masterGain_ = 1.0f;
    bool hasLevels_ = false;
    strip::FaderFollower fader_{1.0f};
    MasterEQSettings eq_;
    std::array<InsertSlotView*, EngineState::kMasterInserts> slots_{};
    MasterEQButton* eqButton_;
    QPointer<Popover> eqPopover_;
    VerticalMeterView* left_;
    VerticalMeterView* right_;
    VerticalFaderView* faderView_;
    StripText* leftText_;
    StripText* rightText_;
    StripText* readout_;
};

} // namespace zv
