// EngineState: the display link and the poll that copies engine state into the published
// fields once per refresh, and the scope accessors the waveform, meter and scope views read.
#include <QCoreApplication>
#include <QDateTime>
#include <QMetaType>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge/dsp/FactoryProgram.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"
#include "state/MidiEventHistory.h"

namespace zv {

namespace {

constexpr int64_t kMonitorEvery = 60;
constexpr double kPrintCaptureCapacity = 5'760'000.0;

// The primary screen's refresh rate through the GUI application's properties (60 Hz when there
// is no screen, as offscreen).
double displayRefreshHz()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 60.0;
    const QVariant screen = app->property("primaryScreen");
    if (!screen.isValid()) return 60.0;
    QObject* object = screen.value<QObject*>();
    if (!object) return 60.0;
    bool ok = false;
    const double hz = object->property("refreshRate").toDouble(&ok);
    return ok && hz >= 1.0 && hz <= 1000.0 ? hz : 60.0;
}

std::optional<int64_t> integerEntry(const QVariantMap& event, const char* key)
{
    const auto it = event.constFind(QLatin1String(key));
    if (it == event.constEnd()) return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return it->toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong v = it->toULongLong();
        if (v > static_cast<qulonglong>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    default: return std::nullopt;
    }
}

std::optional<double> floatEntry(const QVariantMap& event, const char* key)
{
    const auto it = event.constFind(QLatin1String(key));
    if (it == event.constEnd()) return std::nullopt;
    if (it->typeId() != QMetaType::Double && it->typeId() != QMetaType::Float) return std::nullopt;
    return it->toDouble();
}

bool fitsByte(int64_t v) { return v >= 0 && v <= 255; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Display link.

void EngineState::startDisplayLink()
{
    if (displayLink.get()) return;
    if (!QCoreApplication::instance()) return; // nothing could ever fire it
    auto target = std::make_shared<DisplayLinkTarget>();
    target->engine = this;
    auto* link = new QTimer(this);
    link->setTimerType(Qt::PreciseTimer);
    link->setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / displayRefreshHz()))));
    std::weak_ptr<DisplayLinkTarget> weakTarget = target;
    connect(link, &QTimer::timeout, this, [weakTarget] {
        const auto t = weakTarget.lock();
        if (t && t->engine) t->engine->pollEngine();
    });
    displayLinkTarget = std::move(target);
    link->start();
    displayLink = link;
}

void EngineState::stopDisplayLink()
{
    QTimer* link = displayLink.get();
    if (!link) return;
    link->stop();
    link->deleteLater();
    displayLinkTarget = nullptr;
    displayLink = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The poll.

void EngineState::handleMidiBatch(const std::vector<QVariantMap>& batch)
{
    const auto& e = engine.get();
    std::optional<std::string> text;
    const bool polySynth = instrumentMode.kind == InstrumentMode::Case::synth;
    for (const QVariantMap& event : batch) {
        const auto typeIt = event.constFind(QStringLiteral("type"));
        if (typeIt == event.constEnd() || typeIt->typeId() != QMetaType::QString) continue;
        const QString type = typeIt->toString();
        if (type == QLatin1String("note_on")) {
            const auto note = integerEntry(event, "note");
            const auto velocity = integerEntry(event, "velocity");
            if (!note || !velocity) continue;
            text = "Note " + std::to_string(*note) + " vel " + std::to_string(*velocity);
            if (!e || !e->onNoteOn) {
                const int64_t channel = integerEntry(event, "channel").value_or(0);
                if (!fitsByte(*note) || !fitsByte(*velocity) || !fitsByte(channel)) continue;
                routeNoteOn(static_cast<uint8_t>(*note), static_cast<uint8_t>(*velocity),
                            static_cast<uint8_t>(channel));
            }
        } else if (type == QLatin1String("note_off")) {
            const auto note = integerEntry(event, "note");
            if (!note) continue;
            text = "Note " + std::to_string(*note) + " off";
            if (!e || !e->onNoteOff) {
                if (!fitsByte(*note)) continue;
                routeNoteOff(static_cast<uint8_t>(*note), 255);
            }
        } else if (type == QLatin1String("cc")) {
            const auto cc = integerEntry(event, "cc");
            const auto value = integerEntry(event, "value");
            if (!cc || !value) continue;
            text = "CC " + std::to_string(*cc) + " = " + std::to_string(*value);
            if (e && e->onCC) continue;
            const bool mapped = event.contains(QStringLiteral("param_id"));
            log::errorLine("[MIDI-CC] cc=" + std::to_string(*cc) + " val=" + std::to_string(*value) +
                           " mapped=" + (mapped ? "true" : "false") + " poly=" +
                           (polySynth ? "true" : "false"));
            if (*cc == 7) {
                setMasterGain(static_cast<float>(*value) / 127.0f);
            } else if (*cc == 11) {
                midiExpression = static_cast<float>(*value) / 127.0f;
                if (e && e->callbackState) e->callbackState->midiExpression = midiExpression.get();
            }
            if (*value >= 1) {
                if (const auto tab = lcxlButtonTab(*cc)) {
                    const auto instrument = lcxlButtonInstrument(*cc);
                    QPointer<EngineState> weak(this);
                    onMain([weak, tab = *tab, instrument] {
                        Notifications::shared().post(QStringLiteral("zelvarSwitchTab"),
                                                     QString::fromStdString(tab));
                        if (weak && instrument) weak->selectInstrument(*instrument);
                    });
                }
            }
            const auto paramId = integerEntry(event, "param_id");
            const auto paramValue = floatEntry(event, "param_value");
            if (paramId && paramValue) {
                if (*paramId < 0 || *paramId > static_cast<int64_t>(UINT32_MAX)) continue;
                const auto id = static_cast<uint32_t>(*paramId);
                routeCC(id, static_cast<float>(*paramValue));
                if (midiLearnArmedParamId.get() == id) midiLearnArmedParamId = std::nullopt;
            } else if (*cc != 7 && *cc != 11) {
                if (!fitsByte(*cc)) continue;
                lastUnmappedCC = static_cast<uint8_t>(*cc);
                lastUnmappedCCTime = QDateTime::currentDateTimeUtc();
            }
        } else if (type == QLatin1String("pitch_bend")) {
            const auto value = integerEntry(event, "value");
            if (!value) continue;
            text = "Bend " + std::to_string(*value);
            routePitchBend(*value);
        }
    }
    if (!text) return;
    midiLastEventDesc = *text;
    midiActivityFlash = true;
    QPointer<EngineState> weak(this);
    QTimer::singleShot(150, this, [weak] {
        if (weak) weak->midiActivityFlash = false;
    });
}

void EngineState::pollEngine()
{
    ++pollCount_;
    // 1-2: clips, then the MIDI that came in since the last poll.
    pollMidiClips();
    std::vector<QVariantMap> batch;
    if (midiInput) {
        if (auto events = midiInput->midiPoll()) {
            batch.reserve(events->size());
            for (const MidiEvent& ev : *events) batch.push_back(ev.record());
        }
    }
    if (!batch.empty()) handleMidiBatch(batch);

    // 3: the monitor figures, once in 60 polls; published with the other copies.
    std::optional<MonitorFigures> monitor;
    monitorPollCounter = monitorPollCounter.get() + 1;
    if (monitorPollCounter.get() >= kMonitorEvery) {
        monitorPollCounter = 0;
        monitor = readEngineMonitor();
    }

    pollLoudness(); // every frame played, whatever the copy below does
    // 4: one copy at a time.
    if (testAndSetPendingUpdate()) return;

    const auto& e = engine.get();
    AudioCallbackState* cs = e ? e->callbackState.get() : nullptr;

    // 5a-e
    const float lp = cs ? cs->peakL.load(std::memory_order_relaxed) : 0.0f;
    const float rp = cs ? cs->peakR.load(std::memory_order_relaxed) : 0.0f;
    const float lr = cs ? cs->rmsL.load(std::memory_order_relaxed) : 0.0f;
    const float rr = cs ? cs->rmsR.load(std::memory_order_relaxed) : 0.0f;
    // The last buffer's input peak means nothing once the host no longer renders.
    const float ip = cs && audioInputOpen.get() ? cs->inputPeak.load(std::memory_order_relaxed) : 0.0f;
    std::vector<float> scope;
    if (e && cs) {
        const auto view = e->readScope();
        scope.assign(view.begin(), view.end());
    }
    const uint64_t position = e ? e->position() : 0;
    const bool running = e && e->isPlaying();
    std::vector<TrackState> trackList;
    if (e && e->graphState) {
        // One strip per project track (graph node i), and the loaded file while it plays alone.
        AudioGraphState& g = *e->graphState;
        auto strip = [&](uint32_t node, uint32_t type) {
            TrackState t;
            t.id = node;
            t.index = node;
            // What the mixer last set on the node, so a strip's fader stays where it was put.
            const AudioGraphState::NodeMix mix = g.nodeMix(node);
            t.gain = mix.gain;
            t.pan = mix.pan;
            t.bypass = mix.bypass || mix.muted;
            t.solo = mix.soloed;
            t.nodeType = type;
            // The track's own post-fader output, not the mix.
            t.peak = g.takeNodePeak(node);
            t.rms = std::max(lr, rr);
            trackList.push_back(t);
        };
        const auto n = uint32_t(std::min<size_t>(e->projectTracks.size(), AudioGraphState::kMaxTrackNodes));
        for (uint32_t i = 0; i < n; ++i) strip(i, graphwalk::kPassThrough);
        if (g.populated.load() && e->getLoadedAudioBuffer() && e->arrangementEnd() == 0)
            strip(uint32_t(AudioGraphState::kLoadedFileNode), graphwalk::kSource);
    }
    const float bounce = e ? e->bounceProgress.load() : 0.0f;

    // 5f: automation only runs while the transport does.
    if (cs) {
        if (cs->running.load()) {
            evaluateAutomationForBuffer();
        } else if (cs->getAutomationRampCount() != 0) {
            cs->setAutomationRamps({});
        }
    }

    // 5g-h
    std::vector<InstrumentChannel> channels;
    float sendA = 0, sendB = 0, returnA = 0.5f, returnB = 0.3f;
    if (cs) {
        for (std::size_t i = 0; i < cs->vcpuInstrumentStates.size() && i < 16; ++i) {
            const VCPUInstrumentState& slot = *cs->vcpuInstrumentStates[i];
            if (!slot.active.load()) continue;
            InstrumentChannel ch;
            ch.id = static_cast<int64_t>(i);
            ch.instrument = forthinstrument::fromPosition(slot.instrument.load()).value_or(ForthInstrument::none);
            ch.gain = slot.gain.load();
            ch.pan = slot.pan.load();
            ch.peak = slot.peak.load();
            ch.muted = slot.muted.load();
            ch.solo = slot.solo.load();
            ch.sendA = slot.sendA.load();
            ch.sendB = slot.sendB.load();
            ch.isSelected = static_cast<int64_t>(i) == selectedSlotIndex;
            channels.push_back(ch);
        }
        const int64_t n = std::min<int64_t>({static_cast<int64_t>(e->bufferSize), 2048,
                                             cs->sendBufferCapacity});
        for (int64_t i = 0; i < n; ++i) {
            sendA = std::max(sendA, std::abs(rt::load(cs->sendBufferA, i)));
            sendB = std::max(sendB, std::abs(rt::load(cs->sendBufferB, i)));
        }
        returnA = cs->sendReturnA.load();
        returnB = cs->sendReturnB.load();
    }

    // 5i
    leftPeak = lp;
    rightPeak = rp;
    leftRMS = lr;
    rightRMS = rr;
    inputPeak = ip;
    positionSamples = position;
    isPlaying = running;
    isRecording = e ? e->isRecording() : false;
    scopeData = std::move(scope);
    tracks = std::move(trackList);

    // 5j: the tempo map while playing (the render callback wraps the loop on its sample).
    if (running) followTempoMap();
    pollArrangement();

    // 5k-l
    instrumentChannels = std::move(channels);
    sendPeakA = sendA;
    sendPeakB = sendB;
    sendReturnALevel = returnA;
    sendReturnBLevel = returnB;
    if (!batch.empty()) {
        MidiEventHistory::of(*this).record(midiEventEpoch.get() + 1, batch);
        midiEvents = std::move(batch);
        midiEventEpoch = midiEventEpoch.get() + 1;
    }

    // 5m-n
    if (isBouncing) {
        bounceProgressValue = bounce;
        if (bounce >= 1.0f) isBouncing = false;
    }
    if (isPrintingToTrack && cs) {
        const int64_t written = cs->printCaptureWritePos.load();
        printToTrackProgress = static_cast<float>(static_cast<double>(written) / kPrintCaptureCapacity);
        if (printToTrackStartTime)
            printToTrackElapsed =
                static_cast<double>(printToTrackStartTime->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
        if (!cs->printCaptureActive.load() && written >= 1) stopPrintToTrack();
    }

    // 5o-p
    if (monitor) publishMonitorFigures(*monitor);
    clearPendingUpdate();

    // 6
    exchangeControlLink();
}

void EngineState::exchangeControlLink()
{
    if (!forthParamBridge) return;
    if (auto command = forthParamBridge->takeCommand())
        runControlCommand(command->code, command->arg, command->value);
    if (!forthParamBridge) return; // a command may have stopped the engine
    ControlSnapshot snap;
    snap.riroDurevParams = riroDurevParams.get();
    snap.instrumentCode = ForthParamBridge::instrumentCode(InstrumentMode::caseName(instrumentMode.kind));
    snap.isPlaying = isPlaying;
    snap.isRecording = isRecording;
    snap.loopEnabled = loopEnabled;
    snap.leftPeak = leftPeak;
    snap.rightPeak = rightPeak;
    snap.projectBPM = projectBPM;
    snap.cpuUsagePercent = cpuUsagePercent;
    snap.metronomeEnabled = metronomeEnabled;
    forthParamBridge->sync(snap);
}

void EngineState::runControlCommand(uint8_t code, uint8_t arg, float value)
{
    const auto& e = engine.get();
    switch (code) {
    case 1:
        if (e) {
            if (isPlaying) e->pause();
            e->seek(0);
        }
        break;
    case 2:
        if (e && !isPlaying) e->play();
        break;
    case 3: setRecording(!isRecording); break;
    case 4: toggleLoop(); break;
    case 5: toggleMetronome(); break;
    case 6: {
        static const ForthInstrument byArg[] = {ForthInstrument::synth, ForthInstrument::arp,
                                                ForthInstrument::sculptor, ForthInstrument::arcade,
                                                ForthInstrument::fiber};
        if (arg >= 1 && arg <= 5) {
            selectInstrument(byArg[arg - 1]);
        } else if (arg == 6) {
            if (dezavOroraChain.get().empty())
                dezavOroraChain = FactoryProgram::basicSynth(440.0f, 5000.0f, 0.5f).stages;
            std::vector<FactoryStage> stages = dezavOroraChain.get();
            if (stages.size() > FactoryProgram::kMaxStages) stages.resize(FactoryProgram::kMaxStages);
            activateCustom(FactoryProgram(std::move(stages)));
        }
        break;
    }
    case 7:
        if (value >= 0.0f && value <= 1.0f) routeCC(arg, value);
        break;
    case 10:
    case 11:
    case 12:
    case 13: handleDezavOroraCommand(code, arg); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Scope accessors.

std::vector<float> EngineState::displayScopeData() const
{
    const bool live = isPlaying || instrumentMode.kind == InstrumentMode::Case::synth ||
                      forthInstrument != ForthInstrument::none;
    if (live && !scopeData.get().empty()) return scopeData;
    if (!waveformOverview.get().empty()) return waveformOverview;
    return demoScope();
}

std::string EngineState::scopeVectorText() const
{
    const std::vector<float> data = displayScopeData();
    if (data.empty()) return {};
    std::string text = "sample\tL\tR\n";
    char line[96];
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        std::snprintf(line, sizeof line, "%zu\t%.6f\t%.6f\n", i / 2, static_cast<double>(data[i]),
                      static_cast<double>(data[i + 1]));
        text += line;
    }
    return text;
}

void EngineState::copyScopeVector()
{
    const std::string text = scopeVectorText();
    if (text.empty()) return;
    setClipboardText(text);
}

EngineState::ScopeStats EngineState::scopeStats() const
{
    ScopeStats s;
    const auto& data = scopeData.get();
    if (data.size() < 2) return s;
    const std::size_t frames = data.size() / 2;
    s.frames = static_cast<int64_t>(frames);
    double sumL = 0, sumR = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = data[2 * i];
        const float r = data[2 * i + 1];
        s.peakL = std::max(s.peakL, std::abs(l));
        s.peakR = std::max(s.peakR, std::abs(r));
        sumL += static_cast<double>(l) * l;
        sumR += static_cast<double>(r) * r;
    }
    s.rmsL = static_cast<float>(std::sqrt(sumL / static_cast<double>(frames)));
    s.rmsR = static_cast<float>(std::sqrt(sumR / static_cast<double>(frames)));
    return s;
}

std::vector<std::string> EngineState::scopeMathLines() const
{
    switch (forthInstrument) {
    case ForthInstrument::synth: {
        char detune[64];
        std::snprintf(detune, sizeof detune, "Δc = %.2f cents spread",
                      static_cast<double>(riroDurevDetuneCents.get()));
        return {"N = 4 voices (unison)", "fₙ = f₀ · 2^(Δcₙ/1200)", detune,
                "y(t) = Σ Aₙ · saw(2πfₙt + φₙ)", "Peak = N·A = 4A  (constructive)",
                "RMS = √N·A = 2.00A", "Crest = √N = 2.00", "fᵇᵉᵃᵗ = |f₁−f₂| (detune beats)"};
    }
    case ForthInstrument::arp:
        return {"Arpeggiator (step sequencer)", "fₙ = pattern[step] note freq",
                "Step rate = BPM / (4 · division)", "Gate = step_len · gate_pct"};
    case ForthInstrument::fm:
        return {"3-osc mono (latest note wins)", "A: saw(2πfₐt)", "B: saw(2πfᵇt), fᵇ = fₐ·2^(semi/12)",
                "C: sin(2πfᶜt), fᶜ = fₐ·2^(semi/12)", "y = A × (1+B·dᵇ) × (1+C·dᶜ)",
                "Multiplicative mixing → ring mod timbre"};
    case ForthInstrument::string:
        return {"16-harmonic additive (Chebyshev)", "y(t) = Σ₁‖ aₖ · Tₖ(cos(ωt))",
                "Tₖ = Chebyshev polynomial of 1st kind", "Tₖ(x) = 2x·Tₖ₋₁ − Tₖ₋₂",
                "ω = 2πf/sr, sr = 48000", "Spectrum shaped by drawbar levels aₖ"};
    default: return {};
    }
}

} // namespace zv
