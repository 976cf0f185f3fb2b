// EngineState: notes, controllers and pitch bend reach the current instrument. The route line
// of every note-on goes to standard error and replaces the route log (main thread only).
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/RiroDurevPanelLink.h"

namespace zv {

using namespace instr;

namespace {

std::string modeText(const InstrumentMode& m)
{
    std::string s = InstrumentMode::caseName(m.kind);
    if (InstrumentMode::carriesProgram(m.kind)) s += "(" + std::to_string(m.program().stages.size()) + " stages)";
    return s;
}

bool isArpMode(Case k)
{
    return k == Case::arp || k == Case::analogArp || k == Case::quickArp || k == Case::euclideanArp ||
           k == Case::chordArp || k == Case::droneArp || k == Case::randomArp || k == Case::bassArp;
}

void writeRouteLog(const std::string& path, const std::string& line)
{
    // Replaced whole and atomically, never through a link (the default path is in /tmp). Not
    // synced: it is only a diagnostic, and a sync per note would hold up the next note. A failure
    // only loses the diagnostic.
    AtomicFile::write(path, line, nullptr, AtomicFile::Existing::replace, AtomicFile::Kind::diagnostic);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::routeNoteOn(uint8_t note, uint8_t velocity, uint8_t channel)
{
    const std::string line = "[ROUTE] noteOn note=" + std::to_string(note) + " vel=" + std::to_string(velocity) +
                             " ch=" + std::to_string(channel) + " mode=" + modeText(instrumentMode) +
                             " inst=" + forthinstrument::caseName(forthInstrument);
    errLine(line);
    writeRouteLog(routeLogPath, line + "\n");

    if (channel == midiPadActivationChannel.get()) {
        const auto& pads = midiPadInstrumentMap.get();
        if (auto it = pads.find(note); it != pads.end()) {
            const std::string tab = it->second;
            errLine("[PAD] note=" + std::to_string(note) + " → activate " + tab);
            QPointer<EngineState> weak(this);
            onMain([weak, tab] {
                if (weak) weak->activateInstrumentForTab(tab);
            });
            return;
        }
    }
    if (auto it = midiNoteActions.get().find(note); it != midiNoteActions.get().end()) {
        postSwitchTab(it->second);
        return;
    }
    if (isLearningNoteAction && pendingNoteActionTab.get()) {
        const std::string tab = *pendingNoteActionTab.get();
        midiNoteActions.modify([&](auto& m) { m[note] = tab; });
        isLearningNoteAction = false;
        pendingNoteActionTab = std::nullopt;
        return;
    }
    std::optional<std::string> tab;
    if (instrumentMode.kind == Case::vuzuveda) tab = "vuzuveda";
    else if (instrumentMode.kind == Case::bullet) tab = "bullet";
    else tab = forthinstrument::tabName(forthInstrument);
    if (tab && *tab != activePanel.get()) postSwitchTab(*tab);
    recordMidiEvent(MidiRecordEventType::noteOn, note, velocity);

    auto word = [&](const char* w) {
        errLine(std::string("[ROUTE] noteOn → ") + w + " note=" + std::to_string(note) +
                " vel=" + std::to_string(velocity));
    };
    auto owned = [&](const char* w) {
        word(w);
        if (InstrumentFeature* f = features_.instrument(instrumentMode.kind, "noteOn"))
            f->noteOn(note, velocity, channel);
    };
    switch (instrumentMode.kind) {
    case Case::synth: word("riroDurev"); riroDurevNoteOn(note, velocity); break;
    case Case::chorus: word("chorus"); riroDurevNoteOn(note, velocity); break;
    case Case::arcade: {
        word("arcade");
        const auto& b = arcadeSliceBoundaries.get();
        const int64_t n = static_cast<int64_t>(b.size());
        const int64_t k = static_cast<int64_t>(note) - 36;
        const float frames = static_cast<float>(arcadeSampleFrames.get());
        if (n >= 1 && k >= 0 && k <= n && frames > 0) {
            const float start = k == 0 ? 0.0f : b[static_cast<std::size_t>(k - 1)] * frames;
            const float end = k < n ? b[static_cast<std::size_t>(k)] * frames : frames;
            arcadeSetLoopPoints(start / frames, end / frames);
        }
        arcadeNoteOn(note, velocity);
        break;
    }
    case Case::pluck:
        word("chain");
        forthEnsureInstrument(ForthInstrument::pluck);
        factoryNoteOn(note, velocity);
        break;
    case Case::universal: word("universal"); factoryNEONNoteOn(note, velocity); break;
    case Case::wavetable: word("wavetable"); factoryNEONNoteOn(note, velocity); break;
    case Case::custom: owned("custom"); break;
    case Case::noe: case Case::gbp: case Case::hrs: case Case::binaural: case Case::metronome: break;
    case Case::none: synthNoteOn(note, velocity); break;
    case Case::arp: owned("arp"); break;
    case Case::sculptor: owned("sculptor"); break;
    case Case::fiber: owned("fiber"); break;
    case Case::drums: owned("drums"); break;
    case Case::fm: owned("mono"); break;
    case Case::string: owned("partials"); break;
    case Case::vintagePoly: owned("vintagePoly"); break;
    case Case::controller: owned("controller"); break;
    case Case::analogArp: owned("analogArp"); break;
    case Case::quickArp: owned("quickArp"); break;
    case Case::euclideanArp: owned("euclideanArp"); break;
    case Case::chordArp: owned("chordArp"); break;
    case Case::droneArp: owned("droneArp"); break;
    case Case::randomArp: owned("randomArp"); break;
    case Case::bassArp: owned("bassArp"); break;
    case Case::choir: owned("choir"); break;
    case Case::voice: owned("voice"); break;
    case Case::bullet: owned("bullet"); break;
    // The wave-bend instrument picks its note path by play mode (synth: its program's lanes).
    case Case::vuzuveda: owned("vuzuveda"); break;
    }
}

void EngineState::routeNoteOff(uint8_t note, uint8_t channel)
{
    errLine("[ROUTE] noteOff note=" + std::to_string(note) + " ch=" + std::to_string(channel) +
            " mode=" + modeText(instrumentMode) + " inst=" + forthinstrument::caseName(forthInstrument));
    recordMidiEvent(MidiRecordEventType::noteOff, note, 0);
    if (midiNoteActions.get().count(note)) return;
    switch (instrumentMode.kind) {
    case Case::synth: case Case::chorus: riroDurevNoteOff(note); break;
    case Case::arcade: arcadeNoteOff(note); break;
    case Case::pluck: case Case::custom: factoryNoteOff(note); break;
    case Case::universal: case Case::wavetable: factoryNEONNoteOff(note); break;
    case Case::drums: case Case::noe: case Case::gbp: case Case::hrs: case Case::binaural:
    case Case::metronome: break;
    case Case::none: synthNoteOff(note); break;
    case Case::bullet:
        if (AudioCallbackState* c = cb(*this)) c->bulletPlaying = false;
        break;
    default:
        if (InstrumentFeature* f = features_.instrument(instrumentMode.kind, "noteOff")) f->noteOff(note);
        break;
    }
}

void EngineState::allNotesOff()
{
    const Case k = instrumentMode.kind;
    auto factoryRelease = [&] {
        if (factoryActive) factoryNoteOff(0);
    };
    auto featureAllNotesOff = [&] {
        if (InstrumentFeature* f = features_.instrument(k, "allNotesOff")) f->allNotesOff();
    };
    auto clearLanes = [&] {
        riroDurevVoiceNotes.modify([](auto& v) {
            for (std::size_t j = 0; j < std::min<std::size_t>(4, v.size()); ++j) v[j] = 0;
        });
    };
    if (isArpMode(k)) {
        factoryRelease();
        // The arpeggiator's clock stops with its notes, latched ones included.
        featureAllNotesOff();
        arpHeldNotes.clear();
        return;
    }
    switch (k) {
    case Case::noe: case Case::gbp: case Case::hrs: case Case::binaural:
    case Case::metronome: case Case::arcade:
        factoryRelease();
        break;
    case Case::vintagePoly: factoryRelease(); featureAllNotesOff(); break;
    case Case::universal: case Case::wavetable:
        factoryRelease();
        // The lanes' gates close too, or their notes would sound on with no lane owning them.
        factoryNEONAllNotesOff();
        clearLanes();
        break;
    case Case::synth: case Case::chorus: {
        factoryRelease();
        // Gates first: the lanes stop sounding whether or not a slot holds the synth.
        for (int64_t l = 0; l < 4; ++l) dspHost().writeExtParamFloat(4 * (116 + l), 0.0f);
        riroDurevUnisonFill = std::vector<bool>(4, false);
        if (VCPUInstrumentState* v = firstSlotOf(*this, ForthInstrument::synth)) {
            for (int64_t p = 16; p < 20; ++p) rt::store(v->params, p, 0.0f);
            for (int64_t b = 0; b < static_cast<int64_t>(DSPHost::kDregBytes); ++b) rt::store(v->dregState, b, uint8_t{0});
            for (int64_t voice = 0; voice < 4; ++voice) dspHost().resetVoiceState(voice);
        }
        clearLanes();
        break;
    }
    case Case::controller:
        if (InstrumentFeature* f = factoryActive ? features_.instrument(Case::controller, "noteOff") : nullptr)
            for (int64_t i = 0; i < std::min<int64_t>({riroDurevMaxVoices, 4, static_cast<int64_t>(riroDurevVoiceNotes.get().size())}); ++i)
                f->noteOff(riroDurevVoiceNotes.get()[static_cast<std::size_t>(i)]);
        clearLanes();
        break;
    case Case::pluck: factoryNoteOff(0); break;
    case Case::custom: factoryRelease(); featureAllNotesOff(); break;
    case Case::bullet:
        if (AudioCallbackState* c = cb(*this)) c->bulletPlaying = false;
        break;
    case Case::drums: case Case::none: break;
    case Case::fiber:
        factoryRelease();
        for (int64_t i = 0; i < 4; ++i) {
            setInstrumentParam(18 + i, 0.0f);
            fiberParams.modify([&](auto& v) {
                if (18 + i < static_cast<int64_t>(v.size())) v[static_cast<std::size_t>(18 + i)] = 0.0f;
            });
            fiberVoiceNotes.modify([&](auto& v) {
                if (i < static_cast<int64_t>(v.size())) v[static_cast<std::size_t>(i)] = 0;
            });
        }
        break;
    case Case::sculptor:
        // The sculptor's own setter closes its gate (parameter 5).
        factoryRelease();
        featureAllNotesOff();
        break;
    default:
        featureAllNotesOff();
        break;
    }
}

void EngineState::learnNoteAction(const std::string& tab)
{
    pendingNoteActionTab = tab;
    isLearningNoteAction = true;
}

void EngineState::cancelNoteActionLearn()
{
    isLearningNoteAction = false;
    pendingNoteActionTab = std::nullopt;
}

void EngineState::synthNoteOn(uint8_t note, uint8_t velocity)
{
    log::line("[MIDI] synthNoteOn → auto-activating RiroDurev for note=" + std::to_string(note));
    activateRiroDurev();
    postSwitchTab("rirodurev");
    riroDurevNoteOn(note, velocity);
}

void EngineState::synthNoteOff(uint8_t) {}

// ---------------------------------------------------------------------------------------------
// Controllers.

void EngineState::routeMidiCC(uint8_t cc, uint8_t value, uint8_t)
{
    if (cc == 7 || cc == 71) {
        setMasterGain(static_cast<float>(value) / 127.0f);
        return;
    }
    if (cc == 11) {
        midiExpression = static_cast<float>(value) / 127.0f;
        if (AudioCallbackState* c = cb(*this)) c->midiExpression = static_cast<float>(value) / 127.0f;
    }
    if (instrumentMode.kind == Case::vuzuveda && vuzuvedaSpectralMode.get() && routeVuzuvedaSpectralCC(cc, value)) {
        if (controllerTabActive) updateControllerVisual(cc, value);
        return;
    }
    std::optional<uint32_t> mapped;
    if (const auto& e = engine.get()) {
        std::lock_guard<std::mutex> lock(e->midiLock);
        if (auto it = e->ccToParamMap.find(cc); it != e->ccToParamMap.end()) mapped = it->second;
    }
    // Controllers learned from hardware are bound in the MIDI input's own map.
    if (!mapped && midiInput) {
        const auto learned = midiInput->ccToParamMap();
        if (auto it = learned.find(cc); it != learned.end()) mapped = it->second;
    }
    if (mapped) {
        routeCC(*mapped, static_cast<float>(value) / 127.0f);
        if (midiLearnArmedParamId.get() == mapped) midiLearnArmedParamId = std::nullopt;
    } else if (cc != 11) {
        lastUnmappedCC = cc;
        lastUnmappedCCTime = QDateTime::currentDateTimeUtc();
    }
    if (controllerTabActive) updateControllerVisual(cc, value);
    midiLastEventDesc = "CC " + std::to_string(cc) + " = " + std::to_string(value);
    midiActivityFlash = true;
    QPointer<EngineState> weak(this);
    QTimer::singleShot(150, this, [weak] {
        if (weak) weak->midiActivityFlash = false;
    });
}

void EngineState::routeCC(int64_t id, float v)
{
    if (id >= 0) lastTouchedParamId = id;
    ccFlashedParamId = id;
    ccFlashEpoch = ccFlashEpoch + 1;
    QPointer<EngineState> weak(this);
    QTimer::singleShot(300, this, [weak, id] {
        if (weak && weak->ccFlashedParamId.get() == id) weak->ccFlashedParamId = std::nullopt;
    });
    if (id >= 5000 && id <= 5019) return routeTransportCC(id, v);
    if (id >= 6000 && id <= 6099) return routeDrumCC(id, v);
    if (id >= 4000 && id <= 4025) {
        if (InstrumentFeature* f = instrumentMode.kind == Case::sculptor
                                       ? features_.instrument(Case::sculptor, "setParam") : nullptr)
            f->setParam(id - 4000, v);
        return;
    }
    if (id < 0) return;
    switch (instrumentMode.kind) {
    case Case::synth: case Case::chorus:
        if (id <= 47) routeRiroDurevCC(id, v);
        break;
    case Case::arp: routeArpCC(id, v); break;
    case Case::fiber:
        if (InstrumentFeature* f = id <= 71 ? features_.instrument(Case::fiber, "setParam") : nullptr)
            f->setParam(id, v);
        break;
    case Case::universal: routeCoreCC(id, v); break;
    case Case::controller:
        if (id <= 15) routeControllerCC(id, v);
        break;
    default:
        if (id <= 9) setInstrumentParam(id, v);
        break;
    }
}

void EngineState::routeTransportCC(int64_t id, float v)
{
    const bool on = v > 0.5f;
    switch (id) {
    case 5000: if (on) transportStop(); break;
    case 5001: if (on) togglePlayback(); break;
    case 5002: if (on) setRecording(!isRecording); break;
    case 5003: if (on) setPunchEnabled(!punchEnabled()); break;
    case 5004: if (on) setPunchInHere(); break;
    case 5005: if (on) setPunchOutHere(); break;
    case 5006: if (on) toggleLoop(); break;
    case 5007: if (on) metronomeEnabled = !metronomeEnabled; break;
    case 5009: if (on) setMasterGain(masterGain > 0.0f ? 0.0f : 1.0f); break;
    case 5010: setMasterGain(2.0f * v); break;
    case 5011: setProjectBPM(static_cast<double>(v) * 260.0 + 40.0); break;
    default: break;
    }
}

void EngineState::routeDrumCC(int64_t id, float v)
{
    auto ensure = [&] { forthEnsureInstrument(ForthInstrument::drums); };
    if (id == 6000) {
        if (v > 0.5f) ensure();
        else if (forthInstrument == ForthInstrument::drums) removeInstrument(ForthInstrument::drums);
    } else if (id == 6001) {
        ensure();
        setInstrumentParam(0, v * 260.0f + 40.0f);
    } else if (id == 6002) {
        ensure();
        setInstrumentParam(4, v * 0.75f);
    } else if (id == 6003) {
        ensure();
        setInstrumentParam(5, static_cast<float>(static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 7.0f + 0.5f)));
    } else if (id >= 6010 && id <= 6025 && v > 0.5f) {
        static constexpr uint8_t kDrumNotes[16] = {36, 38, 42, 39, 41, 47, 50, 45, 37, 56, 49, 51, 70, 60, 61, 72};
        const auto vel = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 127.0f);
        if (InstrumentFeature* f = features_.instrument(Case::drums, "noteOn")) f->noteOn(kDrumNotes[id - 6010], vel, 9);
    }
}

void EngineState::routeControllerCC(int64_t id, float v)
{
    float value;
    switch (id) {
    case 1: value = 20.0f * std::pow(1000.0f, v); break;
    case 2: value = 0.95f * v; break;
    case 3: case 4: value = 0.001f * std::pow(2000.0f, v); break;
    case 5: case 7: value = v; break;
    case 6: value = 0.001f * std::pow(5000.0f, v); break;
    default: return;
    }
    if (InstrumentFeature* f = features_.instrument(Case::controller, "setParam")) f->setParam(id, value);
}

void EngineState::routeArpCC(int64_t id, float v)
{
    auto ensure = [&] { forthEnsureInstrument(ForthInstrument::arp); };
    AudioCallbackState* c = nullptr;
    switch (id) {
    case 1: setInstrumentParam(1, v); return;
    case 2:
        ensure();
        if ((c = cb(*this))) c->arpStepDirection = std::min<int64_t>(static_cast<int64_t>(std::floor(v * 3 + 0.5f)), 6);
        return;
    case 4:
        ensure();
        if ((c = cb(*this))) c->arpStepGateLength = v * 100.0f / 100.0f;
        return;
    case 6:
        ensure();
        if ((c = cb(*this))) c->arpStepSwing = v * 100.0f / 100.0f;
        return;
    case 7: ensure(); arpIsLatched = v > 0.5f; return;
    case 16:
        ensure();
        if ((c = cb(*this))) c->arpStepDetune = std::clamp(v * 0.5f, 0.0f, 0.5f);
        return;
    case 20:
        ensure();
        if ((c = cb(*this))) c->arpStepChaos = std::clamp(v, 0.0f, 1.0f);
        return;
    case 21:
        ensure();
        if ((c = cb(*this))) c->arpStepDrift = std::clamp(v, 0.0f, 1.0f);
        return;
    case 3: case 5: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 17:
    case 18: case 19: case 43:
        // The arpeggiator's own setters (octaves, tempo, shape, filter, envelope, modulation).
        applyArpControl(id, v);
        return;
    default: setInstrumentParam(id, v); return;
    }
}

void EngineState::routeCoreCC(int64_t id, float v)
{
    switch (id) {
    case 0: setUniversalParam(0, 3.0f * v); break;
    case 30: setUniversalParam(30, 20.0f * std::pow(1000.0f, v)); break;
    case 50: case 51: setUniversalParam(id, 0.001f * std::pow(2000.0f, v)); break;
    case 53: setUniversalParam(53, 0.001f * std::pow(5000.0f, v)); break;
    case 2: case 3: break;
    default: setUniversalParam(id, v); break;
    }
}

void EngineState::routeRiroDurevCC(int64_t id, float v)
{
    // A live editor mirrors what the controller sets; the bend macro edits its points.
    const std::shared_ptr<InstrumentPanelState> panel = riroDurevPanelState.lock();
    const RiroDurevPanelLink* link = panel ? RiroDurevPanelLink::installed() : nullptr;
    errLine("[CC-POLY] paramId=" + std::to_string(id) + " norm=" + fmt("%.3f", v) + " ui=" + (link ? "YES" : "NIL"));
    auto back = [&](float x) {
        if (link) link->writeBack(*panel, id, x);
    };
    auto rate = [](float t) { return t > 0.001f ? 1.0f / (t * kRate) : 1.0f; };
    switch (id) {
    case 0: setRiroDurevShapeFloat(3.0f * v); back(3.0f * v); break;
    case 1: riroDurevParams.modify([&](auto& p) { p[1] = 3.0f * v; }); back(3.0f * v); break;
    case 2: {
        const float fc = 20.0f * std::pow(1000.0f, v);
        setRiroDurevFilterFromCutoff(fc);
        back(fc / 20000.0f);
        break;
    }
    case 3: riroDurevDetuneCents = 25.0f * v; back(25.0f * v); break;
    case 4: setRiroDurevResonance(0.95f * v); back(v); break;
    case 5: case 6: {
        const float t = 0.001f * std::pow(2000.0f, v);
        setRiroDurevParam(id, rate(t));
        back(t);
        break;
    }
    case 7: setRiroDurevParam(7, v); back(v); break;
    case 8: {
        const float t = 0.001f * std::pow(5000.0f, v);
        setRiroDurevParam(8, rate(t));
        back(t);
        break;
    }
    case 9: setRiroDurevParam(9, v); back(v); break;
    case 10: case 11: case 12: case 13: case 16: case 17: case 18: case 19: case 22: case 23: case 24: case 25: break;
    case 28: setRiroDurevOscBLevel(v); back(v); break;
    case 29: setRiroDurevSubLevel(v); back(v); break;
    case 30: setRiroDurevSubOctave(v < 0.5f ? -2 : -1); break;
    case 31: {
        const float hz = 0.01f * std::pow(2000.0f, v);
        setRiroDurevLFORate(hz);
        back(hz);
        break;
    }
    case 32: setRiroDurevLFODepth(v); back(v); break;
    case 33: setRiroDurevFilterEnvAmount(v); back(v); break;
    case 38: setRiroDurevGlideRate(v * v); back(v * v); break;
    case 39: setRiroDurevOscBSemitone(48.0f * v - 24.0f); back(48.0f * v - 24.0f); break;
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47:
        // The bend macro edits the editor's points; without an editor there are none to bend.
        if (link) setRiroDurevVuzuVeda(link->bendAround(*panel, 16 * (id - 40), 2.0f * v - 1.0f));
        break;
    default:
        if (id >= 0 && id < 40) setRiroDurevParam(id, v);
        break;
    }
}

std::optional<uint8_t> EngineState::tryAutoPairCC(int64_t paramId)
{
    const auto elapsed = lastUnmappedCCTime.msecsTo(QDateTime::currentDateTimeUtc());
    if (lastUnmappedCC == 0 || elapsed >= 2000 || elapsed < 0) return std::nullopt;
    const uint8_t c = lastUnmappedCC;
    if (const auto& e = engine.get()) {
        std::lock_guard<std::mutex> lock(e->midiLock);
        e->ccToParamMap[c] = static_cast<uint32_t>(paramId);
    }
    // Kept in the learn store, so the pairing survives restarts and instrument switches, and
    // taken up by the live MIDI input at once.
    if (midiInput) {
        ForthMidiDB& db = midiInput->midiDB();
        db.open();
        db.put(c, static_cast<uint32_t>(paramId));
        midiInput->loadMidiMappings();
    }
    lastUnmappedCC = 0;
    lastUnmappedCCTime = distantPast();
    errLine("[CC AUTO-PAIR] CC " + std::to_string(c) + " → param " + std::to_string(paramId));
    return c;
}

// ---------------------------------------------------------------------------------------------
// Pitch bend: retunes the sounding voices in the floats the running program reads, and in the
// instrument's slot parameters.

void EngineState::routePitchBend(int64_t value)
{
    const double b = (static_cast<double>(std::clamp<int64_t>(value, 0, 16383)) - 8192.0) / 8192.0 * 2.0;
    auto f = [&](uint8_t n, double x) { return noteHz(b + (static_cast<double>(n) - 69.0) + x); };
    auto spread = [](int64_t j, int64_t n, float d) {
        return std::pow(2.0f, ((static_cast<float>(j) - (static_cast<float>(n) - 1.0f) / 2.0f) / static_cast<float>(n)) * d / 1200.0f);
    };
    if (riroDurevVoiceNotes.get().size() < 4) riroDurevVoiceNotes.modify([](auto& v) { v.resize(6, 0); });
    const auto& notes = riroDurevVoiceNotes.get();
    switch (instrumentMode.kind) {
    case Case::synth:
    case Case::chorus: {
        VCPUInstrumentState* v = firstSlotOf(*this, instrumentMode.kind == Case::synth ? ForthInstrument::synth
                                                                                        : ForthInstrument::chorus);
        const int64_t n = std::max<int64_t>(riroDurevMaxVoices, 2);
        const float p39 = riroDurevParams.get().size() > 39 ? riroDurevParams.get()[39] : 0.0f;
        for (int64_t j = 0; j < 4; ++j) {
            const uint8_t note = notes[static_cast<std::size_t>(j)];
            if (note == 0) continue;
            const double x = riroDurevSemitone.get() + riroDurevFineCents.get() / 100.0;
            const float hz = f(note, x) * spread(j, n, riroDurevDetuneCents);
            if (v) rt::store(v->params, 10 + j, hz);
            if (factoryActive) {
                dspHost().writeExtParamFloat(4 * (16 + j), hz / kRate);
                if (p39 > 0) dspHost().writeExtParamFloat(4 * (32 + j), p39 * f(note, x) / kRate);
                if (AudioCallbackState* c = cb(*this)) {
                    c->psGlideTargetFreq[static_cast<std::size_t>(j)] = hz;
                    if (c->psGlideCoeff.load() <= 0.0f) c->psGlideCurrentFreq[static_cast<std::size_t>(j)] = hz;
                }
            }
        }
        break;
    }
    case Case::sculptor:
        if (sculptorLastNote.get() != 0)
            if (InstrumentFeature* feature = features_.instrument(Case::sculptor, "setParam"))
                feature->setParam(0, f(sculptorLastNote.get(), 0));
        break;
    case Case::fiber: {
        const int64_t n = std::max<int64_t>(fiberMaxVoices, 2);
        for (int64_t i = 0; i < 4 && i < static_cast<int64_t>(fiberVoiceNotes.get().size()); ++i) {
            const uint8_t note = fiberVoiceNotes.get()[static_cast<std::size_t>(i)];
            if (note == 0) continue;
            setInstrumentParam(10 + i, f(note, fiberSemitone.get() + fiberFineCents.get() / 100.0) *
                                           spread(i, n, fiberDetuneCents));
        }
        break;
    }
    case Case::string:
    case Case::universal:
    case Case::wavetable: {
        VCPUInstrumentState* v = firstSlotOf(*this, forthInstrument);
        const bool hz = forthInstrument == ForthInstrument::universal || forthInstrument == ForthInstrument::string;
        for (int64_t k = 0; k < 4; ++k) {
            const uint8_t note = notes[static_cast<std::size_t>(k)];
            if (note == 0) continue;
            if (v) rt::store(v->params, 10 + k, f(note, 0));
            if (factoryActive && instrumentMode.kind != Case::string)
                dspHost().writeExtParamFloat(4 * (16 + k), hz ? f(note, 0) : f(note, 0) / kRate);
        }
        break;
    }
    case Case::controller:
        if (!factoryActive) break;
        for (int64_t i = 0; i < std::min<int64_t>(riroDurevMaxVoices, 4); ++i) {
            const uint8_t note = notes[static_cast<std::size_t>(i)];
            if (note != 0) dspHost().writeExtParamFloat(64 + 4 * i, f(note, 0) / kRate);
        }
        break;
    default: break;
    }
}

} // namespace zv
