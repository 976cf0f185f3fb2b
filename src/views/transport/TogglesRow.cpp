#include "views/transport/TogglesRow.h"

#include <QHBoxLayout>

#include "views/controls/MidiLearnable.h"
#include "views/routing/VCPURegistryView.h"
#include "views/theme/ZelvarEffects.h"
#include "views/transport/LetterToggle.h"
#include "views/transport/MIDIIndicatorButton.h"
#include "views/transport/MuteButton.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/SoundSourceBadge.h"
#include "views/transport/TransportView.h"
#include "views/transport/VolumeSliderView.h"

namespace zv {

namespace {

QColor rgb(float r, float g, float b) { return QColor::fromRgbF(r, g, b); }

// The system's standard red, the colour of an armed learn.
QColor systemRed() { return rgb(1, 0.231f, 0.188f); }

const QString kRegisterArch = QStringLiteral("register-arch");

} // namespace

const std::array<TogglesRow::Letter, 5>& TogglesRow::letters() {
    static const std::array<Letter, 5> list{{
        {QStringLiteral("F"), Flag::showFeaturesPanel, rgb(1, 0.85f, 0.2f), rgb(0.85f, 0.7f, 0.15f), QStringLiteral("F"),
         QStringLiteral("Features (F)")},
        {QStringLiteral("P"), Flag::showPFactoryPanel, rgb(0.68f, 0.55f, 0.95f), rgb(0.48f, 0.42f, 0.72f),
         QStringLiteral("\u2303P"), QStringLiteral("P-Factory (Ctrl+P)")},
        {QStringLiteral("I"), Flag::showBugMap, rgb(1, 0.35f, 0.35f), rgb(0.85f, 0.3f, 0.3f), QStringLiteral("\u2303\u21E7I"),
         QStringLiteral("Issues (\u2303\u21E7I)")},
        {QStringLiteral("T"), Flag::showTestMap, rgb(1, 0.6f, 0.2f), rgb(0.85f, 0.5f, 0.15f), QStringLiteral("\u2303\u21E7T"),
         QStringLiteral("Test Map (\u2303\u21E7T)")},
        {QStringLiteral("S"), Flag::showKeyboardOverlay, rgb(0, 0.85f, 0.95f), rgb(0, 0.7f, 0.8f), QStringLiteral("\u2318/"),
         QStringLiteral("Shortcuts (\u2318/)")},
    }};
    return list;
}

TogglesRow::TogglesRow(EngineState& state, TransportBindings& bindings, QWidget* parent)
    : StateView<TogglesRowSnapshot>(state, parent), bindings_(&bindings) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(3);

    auto small = [this, row](const char* icon, const QString& tip) {
        auto* b = new SmallTransportButton(QString::fromLatin1(icon), this);
        ZelvarEffects::tooltip(b, tip);
        row->addWidget(b);
        return b;
    };

    loop_ = small("loop", QStringLiteral("Loop (L)"));
    loop_->setActiveOverrideColor(ColorRef(&ThemePalette::accentPrimary));
    MidiLearnable::mark(loop_, 5006);
    connect(loop_, &QAbstractButton::clicked, this, [this] { state_.toggleLoop(); });

    metronome_ = small("metronome", QStringLiteral("Metronome (K)"));
    metronome_->setActiveOverrideColor(ColorRef(&ThemePalette::accentPrimary));
    MidiLearnable::mark(metronome_, 5007);
    connect(metronome_, &QAbstractButton::clicked, this, [this] { state_.metronomeEnabled = !state_.metronomeEnabled; });

    midi_ = new MIDIIndicatorButton(this);
    MidiLearnable::mark(midi_, 5008);
    row->addWidget(midi_);
    connect(midi_, &QAbstractButton::clicked, this, &TogglesRow::toggleMidi);

    badge_ = new SoundSourceBadge(state, this);
    badge_->setRegisterSheet([](QWidget* parent, std::function<void()> dismiss) {
        auto* sheet = new VCPURegistryView(parent);
        sheet->onClose = std::move(dismiss);
        return sheet;
    });
    row->addWidget(badge_);

    padLearn_ = small("midi", QStringLiteral("Map Pad (\u2318\u21E7N)"));
    padLearn_->setActiveOverrideColor(ColorRef(systemRed()));
    MidiLearnable::mark(padLearn_, 5012);
    connect(padLearn_, &QAbstractButton::clicked, this, &TogglesRow::togglePadLearn);

    registerArch_ = small("register-arch", QStringLiteral("Register Architecture"));
    connect(registerArch_, &QAbstractButton::clicked, this, [this] {
        bindings_->setFlag(Flag::panelMode, false);
        bindings_->setRightTab(kRegisterArch.toStdString());
    });

    pluginBrowser_ = small("plugin-browser", QStringLiteral("Plugin Browser (P)"));
    connect(pluginBrowser_, &QAbstractButton::clicked, this, [this] { bindings_->toggle(Flag::showPluginBrowser); });

    ideas_ = small("ideas", QStringLiteral("Ideas (I)"));
    ideas_->setFaceSize(QSizeF(38, 32));
    connect(ideas_, &QAbstractButton::clicked, this, [this] { bindings_->toggle(Flag::showIdeasPanel); });

    marketing_ = small("marketing", QStringLiteral("Marketing"));
    if (const auto accent = TransportView::tabAccentColor("marketing")) marketing_->setActiveOverrideColor(ColorRef(*accent));
    connect(marketing_, &QAbstractButton::clicked, this, [this] {
        bindings_->setRightTab(bindings_->rightTab() == "marketing" ? "audio-library" : "marketing");
        bindings_->setFlag(Flag::panelMode, false);
    });

    auto* volume = new QHBoxLayout();
    volume->setSpacing(5);
    mute_ = new MuteButton(this);
    MidiLearnable::mark(mute_, 5009);
    volume_ = new VolumeSliderView(this);
    volume_->setFixedSize(100, 16);
    MidiLearnable::mark(volume_, 5010);
    volume->addWidget(mute_);
    volume->addWidget(volume_);
    row->addLayout(volume);
    connect(mute_, &QAbstractButton::clicked, this, &TogglesRow::toggleMute);
    connect(volume_, &VolumeSliderView::edited, this, &TogglesRow::setVolume);

    for (std::size_t i = 0; i < letters().size(); ++i) {
        const Letter& l = letters()[i];
        auto* t = new LetterToggle(l.letter, l.on, l.off, this);
        ZelvarEffects::tooltip(t, l.tooltip);
        row->addWidget(t);
        const Flag flag = l.flag;
        connect(t, &QAbstractButton::clicked, this, [this, flag] { bindings_->toggle(flag); });
        letterToggles_[i] = t;
    }

    settings_ = small("settings", QStringLiteral("Audio Settings (\u2318,)"));
    connect(settings_, &QAbstractButton::clicked, this, [this] { bindings_->toggle(Flag::showSettings); });

    keyHints_ = small("help", QStringLiteral("Toggle hotkey hints (\u2318.)"));
    connect(keyHints_, &QAbstractButton::clicked, this, [this] { bindings_->toggle(Flag::showKeyHints); });

    setBindings(bindings);
    apply(snapshot(), snapshot());
}

void TogglesRow::setBindings(TransportBindings& bindings) {
    disconnect(bindingsConnection_);
    bindings_ = &bindings;
    bindingsConnection_ = connect(bindings_, &TransportBindings::changed, this, &TogglesRow::showBindings);
    showBindings();
}

TogglesRowSnapshot TogglesRow::read(const EngineState& s) const {
    return {s.loopEnabled, s.metronomeEnabled, s.midiActivityFlash, !s.midiDeviceNames.get().empty(),
            s.isLearningNoteAction, s.masterGain};
}

void TogglesRow::apply(const TogglesRowSnapshot& now, const TogglesRowSnapshot&) {
    loop_->setActive(now.loopEnabled);
    metronome_->setActive(now.metronomeEnabled);
    midi_->setMidiFlash(now.midiFlash);
    midi_->setConnected(now.midiConnected);
    ZelvarEffects::tooltip(midi_, now.midiConnected ? QStringLiteral("MIDI connected \u2014 click to disconnect")
                                                    : QStringLiteral("MIDI disconnected \u2014 click to connect"));
    padLearn_->setActive(now.learningNoteAction);
    showBindings();
    showMute();
}

void TogglesRow::showBindings() {
    const TransportBindings& b = *bindings_;
    const bool hints = b.showKeyHints();
    auto hint = [hints](const QString& text) { return hints ? std::optional<QString>(text) : std::nullopt; };
    loop_->setKeyHint(hint(QStringLiteral("L")));
    metronome_->setKeyHint(hint(QStringLiteral("K")));
    midi_->setKeyHint(hint(QStringLiteral("N")));
    padLearn_->setKeyHint(hint(QStringLiteral("\u2318\u21E7N")));
    pluginBrowser_->setKeyHint(hint(QStringLiteral("\u21E7P")));
    ideas_->setKeyHint(hint(QStringLiteral("\u2318I")));
    marketing_->setKeyHint(hint(QStringLiteral("\u2318\u21E75")));
    mute_->setKeyHint(hint(QStringLiteral("M")));
    settings_->setKeyHint(hint(QStringLiteral("\u2318,")));
    keyHints_->setKeyHint(hint(QStringLiteral("\u2318.")));

    const QString tab = QString::fromStdString(b.rightTab());
    ZelvarEffects::tooltip(padLearn_, snapshot().learningNoteAction
                                          ? QStringLiteral("Pad learn armed \u2014 hit a pad to map to ") + tab
                                          : QStringLiteral("Map Pad (\u2318\u21E7N)"));
    registerArch_->setActive(tab == kRegisterArch);
    pluginBrowser_->setActive(b.flag(Flag::showPluginBrowser));
    ideas_->setActive(b.flag(Flag::showIdeasPanel));
    marketing_->setActive(tab == QStringLiteral("marketing"));
    for (std::size_t i = 0; i < letters().size(); ++i) {
        letterToggles_[i]->setOn(b.flag(letters()[i].flag));
        letterToggles_[i]->setKeyHint(hint(letters()[i].hint));
    }
    settings_->setActive(b.flag(Flag::showSettings));
    keyHints_->setActive(hints);
}

void TogglesRow::toggleMidi() {
    // Decided by the device list alone: an empty list connects, anything else disconnects.
    if (state_.midiDeviceNames.get().empty()) (void)state_.midiConnect();
    else state_.midiDisconnectAll();
}

void TogglesRow::togglePadLearn() {
    if (state_.isLearningNoteAction) state_.cancelNoteActionLearn();
    else state_.learnNoteAction(bindings_->rightTab());
}

void TogglesRow::toggleMute() {
    if (isMuted_) {
        isMuted_ = false;
        state_.setMasterGain(preMuteGain_);
    } else {
        preMuteGain_ = state_.masterGain;
        isMuted_ = true;
        state_.setMasterGain(0);
    }
    showMute();
}

void TogglesRow::setVolume(double value) {
    const auto gain = static_cast<float>(value);
    state_.setMasterGain(gain);
    isMuted_ = gain == 0;
    showMute();
}

void TogglesRow::showMute() {
    const float gain = state_.masterGain;
    mute_->setMuted(isMuted_);
    mute_->setLevel(gain);
    volume_->setValue(double(gain));
}

} // namespace zv
