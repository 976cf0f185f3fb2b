// EngineState: engine start and stop, the audio host, rebuilding the engine for a new rate,
// buffer size or device, the follow-up of audio devices that die, return or appear, and the
// audio-path badges.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QVariantMap>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/audio/AudioDeviceMonitor.h"
#include "bridge/audio/AudioWatchdog.h"
#include "bridge/audio/DylibResolver.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Notifications.h"
#include "platform/Paths.h"
#include "state/EngineState.h"

namespace zv {

// ---------------------------------------------------------------------------------------------
// Start and stop.

std::shared_ptr<MidiInput> EngineState::ensureMidiInput()
{
    if (midiInput) return midiInput;
    auto input = std::make_shared<MidiInput>();
    // Set once, before any client exists, so the MIDI thread never sees them change. Each one
    // follows the engine's own callbacks: the first engine routes notes through them, a rebuilt
    // one carries none and the poll routes instead.
    QPointer<EngineState> weak(this);
    input->onNoteOn = [weak](uint8_t note, uint8_t velocity, uint8_t channel) {
        if (!weak) return;
        if (const auto& e = weak->engine.get(); e && e->onNoteOn) e->onNoteOn(note, velocity, channel);
    };
    input->onNoteOff = [weak](uint8_t note) {
        if (!weak) return;
        if (const auto& e = weak->engine.get(); e && e->onNoteOff) e->onNoteOff(note);
    };
    input->onCC = [weak](uint8_t cc, uint8_t value, uint8_t channel) {
        if (!weak) return;
        if (const auto& e = weak->engine.get(); e && e->onCC) e->onCC(cc, value, channel);
    };
    input->onMidiSourcesChanged = [weak](const std::vector<std::string>& names) {
        if (weak) weak->midiDeviceNames = names;
    };
    midiInput = input;
    if (const auto& e = engine.get()) installMidiHooks(*e);
    return midiInput;
}

void EngineState::installMidiHooks(ZelvarEngine& target)
{
    std::weak_ptr<MidiInput> weak = midiInput;
    if (!midiInput) return;
    target.forthMidiDestroy = [weak] {
        if (auto m = weak.lock()) m->forthMidiDestroy();
    };
    target.flushMidiLearnStore = [weak] {
        if (auto m = weak.lock()) m->midiDB().flush();
    };
}

void EngineState::startEngine()
{
    if (engineStarted_) return;
    engineStarted_ = true;

    (void)paths::ensureDir(metricsFolder());

    if (!startWithForthAudio()) {
        log::line("EngineState: Forth RtAudio unavailable — continuing headless without a sound device");
        if (const auto& e = engine.get()) (void)e->start();
        audioEngineActive = false;
    }

    if (const auto& dog = audioWatchdog.get()) dog->start();

    (void)midiConnect();
    midiInput->loadMidiMappings();

    setupPadInstrumentMap();
    loadCCMapForInstrument(InstrumentMode(InstrumentMode::Case::synth));

    startDisplayLink();

    auto bridge = std::make_shared<ForthParamBridge>(controlLinkPath);
    (void)bridge->connect();
    forthParamBridge = std::move(bridge);

    selectedInstrumentTrack = 0;

    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (!exe.isEmpty()) {
        const QFileInfo info(exe);
        const QDateTime built = info.exists() ? info.lastModified().toUTC() : QDateTime();
        if (built.isValid())
            log::line("Zelvar build: " +
                      built.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() + " +0000");
    }

    if (instrumentMode.kind != InstrumentMode::Case::synth) activateRiroDurev();

    onMain([] { Notifications::shared().post(QStringLiteral("zelvarSwitchTab"), QStringLiteral("rirodurev")); });
}

void EngineState::stopEngine()
{
    stopDisplayLink();
    if (forthParamBridge) {
        forthParamBridge->disconnect();
        forthParamBridge.reset();
    }
    if (forthDawEngine) forthDawEngine->stop();
    forthDawEngine.reset();
    audioEngineActive = false;
    audioInputOpen = false;
    forthEngineRunning = false;
    const auto& e = engine.get();
    if (e && e->forthMidiDestroy) e->forthMidiDestroy();
    else if (midiInput) midiInput->forthMidiDestroy();
    if (e) e->stop();
}

bool EngineState::startWithForthAudio()
{
    if (!DylibResolver::resolve(QString::fromStdString(audioHostLibraryName))) {
        log::line("EngineState: DAW dylib not found (bundle or ~/DAW/nonet/bin)");
        return false;
    }
    const auto& e = engine.get();
    if (!e || !e->startHeadless()) {
        log::line("EngineState: headless start failed");
        return false;
    }
    // The host library is one process-wide output: a binding still held would stop the new one
    // when released, so the earlier binding goes first.
    stopDawEngine();

    auto host = std::make_shared<ForthAudioEngine>(QString::fromStdString(audioHostLibraryName), true);
    // An input asked for by an empty name is none at all (the settings window's "None").
    const bool wantInput = !(requestedInputDevice_ && requestedInputDevice_->empty());
    host->configure(currentBufferSize, QString::fromStdString(requestedOutputDevice_.value_or(std::string())),
                    QString::fromStdString(requestedInputDevice_.value_or(std::string())), wantInput);
    if (!host->initAudio()) {
        log::line("EngineState: DAW Forth engine initAudio failed");
        e->stop();
        return false;
    }
    if (host->fnSetCallback) host->setHostCallback(ZelvarEngine::getAudioCallbackPtr());
    if (!host->fnStart || !host->start()) {
        // A host that does not run is no audio output: report it and let the caller go headless.
        log::line("EngineState: DAW Forth engine start failed");
        host->stop();
        e->stop();
        return false;
    }
    forthDawEngine = std::move(host);
    audioEngineActive = true;
    log::line("EngineState: Forth RtAudio active (" + forthDawEngine->outputDescription() + ", stereo, 48kHz, 67KB)");
    // The output runs with or without an input; a missing input is said, never fatal.
    const std::optional<std::string> input = forthDawEngine->inputDescription();
    audioInputOpen = input.has_value();
    if (input) {
        log::line("EngineState: audio input " + *input);
    } else if (!wantInput) {
        log::line("EngineState: no audio input chosen");
    } else {
        log::line("EngineState: no audio input — input monitoring and the input meter stay silent");
        // A device the user chose and did not get is said where the user sees it.
        if (requestedInputDevice_ && !requestedInputDevice_->empty())
            raiseAudioWarning("Input \"" + *requestedInputDevice_ + "\" could not be opened — playing without input");
    }
    return true;
}

void EngineState::stopDawEngine()
{
    if (forthDawEngine) forthDawEngine->stop();
    forthDawEngine.reset();
    audioEngineActive = false;
    audioInputOpen = false;
}

// ---------------------------------------------------------------------------------------------
// Rebuild.

void EngineState::carryProjectInto(ZelvarEngine& from, ZelvarEngine& to)
{
    to.projectTracks = std::move(from.projectTracks);
    to.undoStack = std::move(from.undoStack);
    to.redoStack = std::move(from.redoStack);
    to.captureUndoAttachment = from.captureUndoAttachment;
    to.restoreUndoAttachment = from.restoreUndoAttachment;
    to.markers = std::move(from.markers);
    to.setTempo(from.tempo());
    to.setPunchEnabled(from.isPunchEnabled());
    to.setPunchPoints(from.punchIn(), from.punchOut());
    to.setLoopPoints(from.loopStart(), from.loopEnd());
    to.setMonitoring(from.isMonitoring());
    {
        std::scoped_lock lock(from.midiLock, to.midiLock);
        to.ccToParamMap = from.ccToParamMap;
        to.learnParamId = from.learnParamId;
    }
    to.connectedSources = from.connectedSources;
    to.onMidiSourcesChanged = from.onMidiSourcesChanged;
    // The loaded audio changes hands; the old engine no longer releases it.
    to.loadedAudio = std::move(from.loadedAudio);
    to._clipPitchSemitones = from._clipPitchSemitones;
    to._clipStretchRatio = from._clipStretchRatio;
    to._formantPreservation = from._formantPreservation;
    to._stretchQuality = from._stretchQuality;
}

void EngineState::restoreCarriedProject(ZelvarEngine& target)
{
    if (!carriedPosition_) return;
    const uint64_t position = *carriedPosition_;
    carriedPosition_.reset();
    // The new graph takes the tracks, the loaded file and their mix; the playhead stays.
    syncArrangement();
    target.applyProjectTrackMix();
    if (position > 0) target.seek(position);
}

// An input device asked for by an empty name is no input at all; an absent one is the default.
bool EngineState::reconfigure(uint32_t sampleRate, uint32_t bufferSize,
                              std::optional<std::string> outputDevice,
                              std::optional<std::string> inputDevice)
{
    stopDisplayLink();
    stopDawEngine();
    std::shared_ptr<ZelvarEngine> old = engine.get();
    if (old) {
        // The new engine plays the same project from the same place.
        carriedPosition_ = old->position();
        old->stop();
    }

    currentSampleRate = sampleRate;
    currentBufferSize = bufferSize;
    if (outputDevice) outputDeviceName = *outputDevice;
    requestedOutputDevice_ = outputDevice;
    requestedInputDevice_ = inputDevice;

    // Without the callbacks of the first engine: from now on the poll routes notes.
    std::shared_ptr<ZelvarEngine> fresh =
        (outputDevice || inputDevice)
            ? std::make_shared<ZelvarEngine>(sampleRate, bufferSize, outputDevice, inputDevice)
            : std::make_shared<ZelvarEngine>(sampleRate, bufferSize);
    fresh->effectsBus = effectsBus_;
    if (old) {
        carryProjectInto(*old, *fresh);
        // The MIDI client goes with the old model and is connected again below; the old model,
        // wherever it is still held, no longer reaches the input that outlives it.
        old->forthMidiDestroy = nullptr;
        old->flushMidiLearnStore = nullptr;
        if (midiInput) midiInput->forthMidiDestroy();
    }
    installMidiHooks(*fresh);
    engine = fresh;
    old.reset();

    if (!startWithForthAudio()) {
        if (!fresh->start()) {
            carriedPosition_.reset();
            return false;
        }
    }
    restoreCarriedProject(*fresh);
    fresh->setMasterGain(masterGain);
    if (fresh->callbackState) fresh->callbackState->midiExpression = midiExpression.get();
    // The DSP host and the instrument in use are attached again to the new engine. Its callback
    // state runs no program yet, so the instrument starts from scratch rather than being taken
    // for already running.
    if (hasDSPHost()) (void)ensureDSPHostLoaded();
    const bool polySynth = instrumentMode.kind == InstrumentMode::Case::synth;
    const ForthInstrument inUse = forthInstrument;
    deactivateCurrent();
    instrumentMode = InstrumentMode();
    forthInstrument = ForthInstrument::none;
    if (polySynth) activateRiroDurev();
    else if (inUse != ForthInstrument::none) selectInstrument(inUse);

    if (midiInput) (void)midiConnect();
    forthEngineRunning = false;
    startDisplayLink();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Devices and warnings.

void EngineState::acceptPendingNewAudioDevice()
{
    if (!pendingNewAudioDevice.get()) return;
    const PendingAudioDevice device = *pendingNewAudioDevice.get();
    pendingNewAudioDevice = std::nullopt;
    setPreferredOutputUID(device.uid);
    outputDeviceName = device.name;
    if (reconfigure(currentSampleRate, currentBufferSize, device.name, requestedInputDevice_)) {
        raiseAudioWarning("Switched output to " + device.name);
        if (const auto id = AudioDeviceMonitor::deviceID(QString::fromStdString(device.uid)))
            audioDeviceMonitor->watch(*id);
    } else {
        raiseAudioWarning("Failed to switch output to " + device.name);
    }
}

void EngineState::dismissPendingNewAudioDevice()
{
    pendingNewAudioDevice = std::nullopt;
}

void EngineState::startGracePeriod(const std::string& uid)
{
    log::line("EngineState: active device died, waiting up to " +
              format::shortestDecimal(std::chrono::duration<double>(deviceGracePeriod).count()) +
              "s for UID '" + uid + "' to return");
    awaitingDeviceUID_ = uid;
    if (deviceGraceWorkItem_) deviceGraceWorkItem_->deleteLater();
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(deviceGracePeriod);
    QPointer<EngineState> weak(this);
    connect(timer, &QTimer::timeout, this, [weak, timer] {
        timer->deleteLater();
        if (!weak) return;
        if (weak->deviceGraceWorkItem_ == timer) weak->deviceGraceWorkItem_ = nullptr;
        if (!weak->awaitingDeviceUID_) return;
        log::line("EngineState: grace expired, UID never returned — falling back to system default");
        weak->awaitingDeviceUID_.reset();
        (void)weak->reconfigure(weak->currentSampleRate, weak->currentBufferSize, std::nullopt,
                                std::nullopt);
    });
    deviceGraceWorkItem_ = timer;
    timer->start();
}

void EngineState::handleActiveDeviceDied()
{
    const std::optional<std::string> uid = preferredOutputUID_ ? preferredOutputUID_ : preferredInputUID_;
    if (!uid) {
        log::line("EngineState: active device died, no UID preference — system default");
        (void)reconfigure(currentSampleRate, currentBufferSize, std::nullopt, std::nullopt);
        return;
    }
    startGracePeriod(*uid);
}

void EngineState::handleDeviceListChanged()
{
    const auto devices = AudioDeviceMonitor::allOutputDevices();
    std::set<std::string> current;
    for (const auto& d : devices) current.insert(d.uid.toStdString());
    std::set<std::string> added;
    for (const auto& uid : current)
        if (!knownAudioDeviceUIDs_.count(uid)) added.insert(uid);
    knownAudioDeviceUIDs_ = current;

    if (!added.empty()) {
        for (const auto& d : devices) {
            const std::string uid = d.uid.toStdString();
            if (!added.count(uid) || uid == preferredOutputUID_ || uid == awaitingDeviceUID_) continue;
            // An offer not yet answered is never replaced.
            if (!pendingNewAudioDevice.get()) pendingNewAudioDevice = PendingAudioDevice{uid, d.name.toStdString()};
            break;
        }
    }

    if (awaitingDeviceUID_ && AudioDeviceMonitor::deviceID(QString::fromStdString(*awaitingDeviceUID_))) {
        const std::string uid = *awaitingDeviceUID_;
        log::line("EngineState: preferred device UID '" + uid + "' returned — reconnecting");
        awaitingDeviceUID_.reset();
        if (deviceGraceWorkItem_) {
            deviceGraceWorkItem_->stop();
            deviceGraceWorkItem_->deleteLater();
            deviceGraceWorkItem_ = nullptr;
        }
        std::optional<std::string> output;
        if (preferredOutputUID_) output = outputDeviceName.get();
        (void)reconfigure(currentSampleRate, currentBufferSize, output, requestedInputDevice_);
        if (const auto id = AudioDeviceMonitor::deviceID(QString::fromStdString(uid)))
            audioDeviceMonitor->watch(*id);
    }
}

void EngineState::handleDeviceSampleRateChanged(const QVariant& info)
{
    const QVariant value = info.toMap().value(QStringLiteral("sampleRate"));
    bool ok = false;
    const double rate = value.toDouble(&ok);
    if (!value.isValid() || !ok || !(rate >= 8000.0 && rate <= 384000.0)) return;
    const auto newRate = static_cast<uint32_t>(rate);
    if (newRate == currentSampleRate) return;
    log::line("EngineState: device sample rate changed " + std::to_string(currentSampleRate.get()) +
              " → " + std::to_string(newRate) + ", resync");
    // The device the user chose stays chosen.
    (void)reconfigure(newRate, currentBufferSize, requestedOutputDevice_, requestedInputDevice_);
}

void EngineState::attemptAudioRestart()
{
    // A restart keeps the output device that was asked for.
    if (reconfigure(currentSampleRate, currentBufferSize, requestedOutputDevice_, requestedInputDevice_)) {
        raiseAudioWarning("Audio restart succeeded (" + std::to_string(currentSampleRate.get()) +
                          " Hz / " + std::to_string(currentBufferSize.get()) + " frames)");
    } else {
        raiseAudioWarning("Audio restart failed — engine remains stopped");
    }
    if (const auto& dog = audioWatchdog.get()) dog->acknowledgeRestart();
}

// ---------------------------------------------------------------------------------------------
// Badges.

AudioPathType EngineState::audioPath() const
{
    if (instrumentMode.kind == InstrumentMode::Case::synth) return AudioPathType::factory;
    // The arpeggiator instruments play through the main path; the master arpeggiator runs a
    // factory program.
    const ForthInstrument i = forthInstrument;
    if (i == ForthInstrument::none || i == ForthInstrument::bullet ||
        (forthinstrument::isArpeggiator(i) && i != ForthInstrument::arp))
        return AudioPathType::main;
    return AudioPathType::factory;
}

bool EngineState::vcpuActive() const
{
    const auto& e = engine.get();
    const AudioCallbackState* cs = e ? e->callbackState.get() : nullptr;
    if (!cs) return false;
    for (std::size_t i = 0; i < cs->vcpuInstrumentStates.size() && i < 16; ++i)
        if (cs->vcpuInstrumentStates[i] && cs->vcpuInstrumentStates[i]->active.load()) return true;
    return false;
}

std::string EngineState::audioEngineLabel() const
{
    const std::string base = audiopathtype::rawValue(audioPath());
    std::vector<std::string> tags;
    if (instrumentMode.kind == InstrumentMode::Case::synth) tags.emplace_back("POLY");
    if (forthInstrument == ForthInstrument::sculptor) tags.emplace_back("SCULPT");
    if (forthInstrument != ForthInstrument::none && forthInstrument != ForthInstrument::sculptor)
        tags.push_back(instrumentShortName(forthInstrument));
    if (tags.empty()) return base;
    std::string label = base + ":";
    for (std::size_t i = 0; i < tags.size(); ++i) label += (i ? "+" : "") + tags[i];
    return label;
}

} // namespace zv
