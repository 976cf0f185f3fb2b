#pragma once
// The right end of the transport bar's main row: loop, metronome and MIDI input, the
// sound-source badge, pad learning, the register and marketing panels, the plug-in browser and
// ideas board, the master volume with its mute, the letter toggles of the side panels and
// overlays, the settings and the key hints. Engine switches go through the engine state; the
// panels and overlays through the main window's flags (TransportBindings).
#include <array>

#include "views/StateView.h"
#include "views/transport/TransportBindings.h"

namespace zv {

class LetterToggle;
class MIDIIndicatorButton;
class MuteButton;
class SmallTransportButton;
class SoundSourceBadge;
class VolumeSliderView;

struct TogglesRowSnapshot {
    bool loopEnabled = false;
    bool metronomeEnabled = false;
    bool midiFlash = false;
    bool midiConnected = false;
    bool learningNoteAction = false;
    float masterGain = 0;
    bool operator==(const TogglesRowSnapshot&) const = default;
};

class TogglesRow : public StateView<TogglesRowSnapshot> {
    Q_OBJECT
public:
    using Flag = TransportBindings::Flag;

    // One letter toggle: its letter, the flag it flips, its colours, hint and tooltip.
    struct Letter {
        QString letter;
        Flag flag;
        QColor on, off;
        QString hint, tooltip;
    };
    static const std::array<Letter, 5>& letters();

    TogglesRow(EngineState& state, TransportBindings& bindings, QWidget* parent = nullptr);

    void setBindings(TransportBindings& bindings);

    SmallTransportButton* loopButton() const { return loop_; }
    SmallTransportButton* metronomeButton() const { return metronome_; }
    MIDIIndicatorButton* midiButton() const { return midi_; }
    SoundSourceBadge* soundSourceBadge() const { return badge_; }
    SmallTransportButton* padLearnButton() const { return padLearn_; }
    SmallTransportButton* registerArchButton() const { return registerArch_; }
    SmallTransportButton* pluginBrowserButton() const { return pluginBrowser_; }
    SmallTransportButton* ideasButton() const { return ideas_; }
    SmallTransportButton* marketingButton() const { return marketing_; }
    MuteButton* muteButton() const { return mute_; }
    VolumeSliderView* volumeSlider() const { return volume_; }
    LetterToggle* letterToggle(std::size_t i) const { return letterToggles_[i]; }
    SmallTransportButton* settingsButton() const { return settings_; }
    SmallTransportButton* keyHintsButton() const { return keyHints_; }

    bool isMuted() const { return isMuted_; }
    float preMuteGain() const { return preMuteGain_; }

protected:
    TogglesRowSnapshot read(const EngineState& s) const override;
    void apply(const TogglesRowSnapshot& now, const TogglesRowSnapshot& was) override;

private:
    void showBindings();
    void toggleMidi();
    void togglePadLearn();
    void toggleMute();
    void setVolume(double value);
    void showMute();

    TransportBindings* bindings_;
    QMetaObject::Connection bindingsConnection_;
    bool isMuted_ = false;
    float preMuteGain_ = 1.0f;

    SmallTransportButton* loop_;
    SmallTransportButton* metronome_;
    MIDIIndicatorButton* midi_;
    SoundSourceBadge* badge_;
    SmallTransportButton* padLearn_;
    SmallTransportButton* registerArch_;
    SmallTransportButton* pluginBrowser_;
    SmallTransportButton* ideas_;
    SmallTransportButton* marketing_;
    MuteButton* mute_;
    VolumeSliderView* volume_;
    std::array<LetterToggle*, 5> letterToggles_{};
    SmallTransportButton* settings_;
    SmallTransportButton* keyHints_;
};

} // namespace zv
