#pragma once
// The channel strip inspector: one track of the engine as a tall, scrolling strip. A panel
// header, the track's name, mute / solo / record-arm, and the boxed sections routing, input,
// inserts, equaliser, tape, limiter, sends, level (fader and meter) and pan.
//
// Gain, pan, mute, solo, record arm and the name act on the engine's track. Routing, input,
// inserts, equaliser, tape, limiter and the two sends act on the timeline track's own channel
// (read from its timeline row, written back whole through setTrackChannel); with no track the
// inserts act on the master chain and the rest is disabled with the reason. Routing choices
// the engine does not have, and AUX 3 and 4, are disabled with theirs. The track is the one
// selected in the window, found by the `index` of the engine's track records; the fader and
// the knob follow the engine's values.
#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineState.h"
#include "views/StateView.h"
#include "views/controls/StripGestures.h"
#include "views/main/Binding.h"
#include "views/mixer/channelstrip/EqCurveView.h"

class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace zv {

class HorizontalSlider;
class InsertSlotView;
class MenuPicker;
class MuteSoloButton;
class PanKnobView;
class SectionBox;
class SegmentButton;
class StripText;
class ToggleButton;
class VerticalFaderView;
class VerticalMeterView;

struct ChannelStripSnapshot {
    std::optional<uint32_t> index;
    std::optional<TrackState> track; // the engine's record of the track
    // The timeline's track at that row, when there is one.
    bool hasRow = false;
    std::string rowName;
    float rowVolume = 1, rowPan = 0;
    bool rowMuted = false, rowSoloed = false, rowArmed = false;
    std::array<float, 2> sends{};
    std::optional<TrackChannel> channel; // the timeline track's channel, when there is a row
    std::vector<EngineState::MasterInsert> inserts;
    bool operator==(const ChannelStripSnapshot&) const = default;
};

class ChannelStripView : public StateView<ChannelStripSnapshot> {
    Q_OBJECT
public:
    static constexpr int kSends = 4;
    // Sends that reach a bus of the engine (AUX 1 → A, AUX 2 → B).
    static constexpr int kEngineSends = 2;

    explicit ChannelStripView(EngineState& s,
                              Binding<std::optional<uint32_t>> trackIndex = Binding<std::optional<uint32_t>>::constant(std::nullopt),
                              QWidget* parent = nullptr);

    // The first record whose `index` equals `index` (never its position in the list).
    static std::optional<TrackState> findTrack(const std::vector<TrackState>& tracks, std::optional<uint32_t> index);

    std::optional<uint32_t> trackIndex() const { return trackIndex_; }
    void setTrackIndex(std::optional<uint32_t> index);

    // What the strip shows.
    float faderValue() const { return fader_.value(); }
    float panValue() const { return pan_.value(); }
    float sendLevel(int send) const { return sendLevels_[std::size_t(send)]; }
    bool isMuted() const;
    bool isSoloed() const;
    bool isRecordArmed() const;
    QString trackName() const;
    bool isEditingName() const;
    const EqCurveSettings& eqSettings() const { return eq_; }

    // The parts, for tests and for the window.
    StripText* nameLabel() const { return nameLabel_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    MuteSoloButton* muteButton() const { return mute_; }
    MuteSoloButton* soloButton() const { return solo_; }
    MuteSoloButton* armButton() const { return arm_; }
    VerticalFaderView* fader() const { return faderView_; }
    PanKnobView* panKnob() const { return panKnob_; }
    VerticalMeterView* peakMeter() const { return peakMeter_; }
    VerticalMeterView* rmsMeter() const { return rmsMeter_; }
    StripText* levelReadout() const { return levelReadout_; }
    StripText* panReadout() const { return panReadout_; }
    HorizontalSlider* sendSlider(int send) const { return sends_[std::size_t(send)]; }
    StripText* sendReadout(int send) const { return sendReadouts_[std::size_t(send)]; }
    InsertSlotView* insertSlot(int slot) const { return inserts_[std::size_t(slot)]; }
    StripText* insertsTitle() const { return insertsTitle_; }
    EqCurveView* eqCurve() const { return eqCurve_; }
    MenuPicker* inputMenu() const { return inputMenu_; }
    MenuPicker* outputMenu() const { return outputMenu_; }
    ToggleButton* phaseButton() const { return phase_; }
    ToggleButton* hpfButton() const { return hpf_; }
    HorizontalSlider* trimSlider() const { return trim_; }
    HorizontalSlider* hpfSlider() const { return hpfFreq_; }
    StripText* trimReadout() const { return trimReadout_; }
    StripText* hpfReadout() const { return hpfReadout_; }
    ToggleButton* eqSwitch() const { return eqOn_; }
    HorizontalSlider* eqGainSlider(int band) const { return eqGain_[std::size_t(band)]; }
    StripText* eqGainReadout(int band) const { return eqGainReadout_[std::size_t(band)]; }
    StripText* eqFrequencyText(int band) const { return eqFreq_[std::size_t(band)]; }
    ToggleButton* tapeSwitch() const { return tapeOn_; }
    HorizontalSlider* tapeDriveSlider() const { return tapeDrive_; }
    StripText* tapeDriveReadout() const { return tapeDriveReadout_; }
    SegmentButton* tapeSpeedButton(int speed) const { return tapeSpeed_[std::size_t(speed)]; }
    // BIAS, WOW, FLUT, HARM.
    VerticalFaderView* tapeCharacterFader(int i) const { return tapeCharacter_[std::size_t(i)]; }
    ToggleButton* limiterSwitch() const { return limiterOn_; }
    HorizontalSlider* ceilingSlider() const { return ceiling_; }
    HorizontalSlider* releaseSlider() const { return release_; }
    StripText* ceilingReadout() const { return ceilingReadout_; }
    StripText* releaseReadout() const { return releaseReadout_; }
    ToggleButton* sendPreButton(int send) const { return sendPre_[std::size_t(send)]; }
    // Every control shown disabled now (each carries its reason as a tool tip).
    std::vector<QWidget*> disabledControls() const;
    // Why the channel's controls are disabled without a timeline track.
    static QString noChannelReason();
    QScrollArea* scrollArea() const { return scroll_; }

    // Opens and commits the name field (what a double click and Return do).
    void beginNameEdit();
    void commitNameEdit();

protected:
    ChannelStripSnapshot read(const EngineState& s) const override;
    void apply(const ChannelStripSnapshot& now, const ChannelStripSnapshot& was) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildNameSection();
    QWidget* buildTransportRow();
    QWidget* buildRoutingSection();
    QWidget* buildInputSection();
    QWidget* buildInsertSection();
    QWidget* buildEqSection();
    QWidget* buildTapeSection();
    QWidget* buildLimiterSection();
    QWidget* buildSendSection();
    QWidget* buildLevelSection();
    QWidget* buildPanSection();
    // A section whose header holds its title and an "ON" switch.
    SectionBox* switchedSection(const QString& title, ToggleButton*& on);
    // A control that needs the track's channel: enabled only while there is one.
    template <class W>
    W* channelControl(W* control);
    // Enables or disables a control, with the reason as its tool tip while disabled.
    static void setAvailable(QWidget* control, bool available, const QString& reason);

    std::optional<float> engineGain(const ChannelStripSnapshot& s) const;
    std::optional<float> enginePan(const ChannelStripSnapshot& s) const;
    void showFader();
    void showPan();
    void showSend(int send);
    void userFader(float v);
    void userPan(float p);
    void userSend(int send, float v);
    // Reads the track's channel from the engine, changes it and writes it back whole.
    void editChannel(const std::function<void(TrackChannel&)>& change);
    // A slider's position 0...1 (nothing for a non-finite one) turned into the field's value.
    void editFromPosition(float position, const std::function<void(TrackChannel&, float)>& set);
    void showChannel(const ChannelStripSnapshot& s);
    void chooseInput(const QString& input);
    void chooseOutput(const QString& output);
    std::optional<uint32_t> chainOwner() const;
    void showName();
    // Reads the engine again at once, for a change the strip made itself (another track).
    void reread();

    Binding<std::optional<uint32_t>> trackIndexBinding_;
    std::optional<uint32_t> trackIndex_;
    // What apply() was last given (also after a re-read of the strip's own).
    ChannelStripSnapshot current_;
    strip::FaderFollower fader_{0.75f};
    strip::FaderFollower pan_{0.0f};
    std::array<float, kSends> sendLevels_{0.3f, 0.5f, 0.0f, 0.0f};
    QString trackName_ = QStringLiteral("Track 1");
    bool localArmed_ = false;
    EqCurveSettings eq_;

    QScrollArea* scroll_ = nullptr;
    QStackedWidget* nameStack_ = nullptr;
    StripText* nameLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    MuteSoloButton* mute_ = nullptr;
    MuteSoloButton* solo_ = nullptr;
    MuteSoloButton* arm_ = nullptr;
    VerticalFaderView* faderView_ = nullptr;
    PanKnobView* panKnob_ = nullptr;
    VerticalMeterView* peakMeter_ = nullptr;
    VerticalMeterView* rmsMeter_ = nullptr;
    StripText* levelReadout_ = nullptr;
    StripText* panReadout_ = nullptr;
    std::array<HorizontalSlider*, kSends> sends_{};
    std::array<StripText*, kSends> sendReadouts_{};
    std::array<InsertSlotView*, EngineState::kMasterInserts> inserts_{};
    StripText* insertsTitle_ = nullptr;
    EqCurveView* eqCurve_ = nullptr;
    MenuPicker* inputMenu_ = nullptr;
    MenuPicker* outputMenu_ = nullptr;
    ToggleButton* phase_ = nullptr;
    ToggleButton* hpf_ = nullptr;
    HorizontalSlider* trim_ = nullptr;
    HorizontalSlider* hpfFreq_ = nullptr;
    StripText* trimReadout_ = nullptr;
    StripText* hpfReadout_ = nullptr;
    ToggleButton* eqOn_ = nullptr;
    std::array<HorizontalSlider*, 3> eqGain_{};
    std::array<StripText*, 3> eqGainReadout_{};
    std::array<StripText*, 3> eqFreq_{};
    ToggleButton* tapeOn_ = nullptr;
    HorizontalSlider* tapeDrive_ = nullptr;
    StripText* tapeDriveReadout_ = nullptr;
    std::array<SegmentButton*, 3> tapeSpeed_{};
    std::array<VerticalFaderView*, 4> tapeCharacter_{};
    ToggleButton* limiterOn_ = nullptr;
    HorizontalSlider* ceiling_ = nullptr;
    HorizontalSlider* release_ = nullptr;
    StripText* ceilingReadout_ = nullptr;
    StripText* releaseReadout_ = nullptr;
    std::array<ToggleButton*, kEngineSends> sendPre_{};
    // The controls that act on the track's channel, and those that never act.
    std::vector<QWidget*> channelControls_;
    std::vector<QWidget*> neverAvailable_;
};

} // namespace zv
