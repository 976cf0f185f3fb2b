// EngineState: instrument selection, mode switching with its per-mode teardown, the activators
// of the factory and voice-code instruments, the entrainment gate, and the instrument slots.
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "bridge/dsp/FactoryActivation.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/control/ForthParamBridge.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

// ---------------------------------------------------------------------------------------------
// Instrument sets and names.

const std::set<ForthInstrument>& EngineState::factoryInstruments()
{
    static const std::set<ForthInstrument> set = [] {
        std::set<ForthInstrument> s;
        for (FI i : forthinstrument::allCases())
            if (i != FI::none && i != FI::bullet && i != FI::voice && i != FI::choir) s.insert(i);
        return s;
    }();
    return set;
}

const std::set<ForthInstrument>& EngineState::compiledBinaryInstruments()
{
    static const std::set<ForthInstrument> set{FI::choir, FI::voice};
    return set;
}

std::string EngineState::instrumentAbbreviation(ForthInstrument instrument)
{
    return forthinstrument::abbreviation(instrument);
}

// ---------------------------------------------------------------------------------------------
// Selection.

void EngineState::selectInstrument(ForthInstrument i)
{
    if (auto tab = forthinstrument::tabName(i)) postSwitchTab(*tab);
    if (i == FI::wavetable) {
        forthEnsureInstrument(i);
        if (!audioEngineActive) startWithForthAudio();
        return;
    }
    if (i == FI::synth) {
        forthEnsureInstrument(i);
        return;
    }
    errLine(std::string("[SELECT] selectInstrument(") + forthinstrument::caseName(i) +
            ") — riroDurev=" + (instrumentMode.kind == Case::synth ? "true" : "false"));
    if (isPlaying)
        if (AudioCallbackState* c = cb(*this)) c->pause();
    forthEnsureInstrument(i);
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::setupTemplate(ProjectTemplate t)
{
    for (ForthInstrument i : projecttemplate::instruments(t)) forthEnsureInstrument(i);
    // The timeline and the main window rebuild their tracks and panel from the notification.
    Notifications::shared().post(QStringLiteral("zelvarSetupTemplate"),
                                 QVariantMap{{QStringLiteral("template"), QString::fromLatin1(projecttemplate::rawValue(t))}});
}

void EngineState::forthEnsureInstrument(ForthInstrument i)
{
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    if (factoryInstruments().count(i) && factoryActive && forthInstrument == i) return;
    if (compiledBinaryInstruments().count(i) && forthInstrument == i) return;
    deactivateCurrent();
    instrumentActivationGeneration = instrumentActivationGeneration + 1;
    forthInstrument = i;
    callActivator(i);
}

void EngineState::callActivator(ForthInstrument i)
{
    switch (i) {
    case FI::none: return;
    case FI::drums: forthActivateDrums(); return;
    case FI::synth: activateRiroDurev(); return;
    case FI::arp:
    case FI::euclideanArp:
    case FI::chordArp:
    case FI::droneArp:
    case FI::randomArp:
    case FI::bassArp: forthActivateArp(); return;
    case FI::metronome: forthActivateMetronome(); return;
    case FI::arcade: forthActivateArcade(); return;
    case FI::voice: forthActivateVoice(); return;
    case FI::choir: forthActivateChoir(); return;
    case FI::pluck: activateChain(); return;
    case FI::wavetable: forthActivateWavetable(); return;
    case FI::universal: forthActivateUniversal(); return;
    case FI::noe: forthActivateNOE(); return;
    case FI::gbp: forthActivateGBP(); return;
    case FI::hrs: forthActivateHRS(); return;
    case FI::binaural: forthActivateBinaural(); return;
    case FI::vintagePoly: forthActivateVintagePoly(); return;
    case FI::fiber: forthActivateFiberFactory(); return;
    case FI::sculptor: forthActivateSculptor(false); return;
    case FI::quickArp: activateQuickArp(); return;
    case FI::analogArp: activateAnalogArp(); return;
    case FI::bullet: activateBullet(); return;
    case FI::string: activatePartials(); return;
    case FI::controller: forthActivateController(); return;
    // Built by their own features: chorus and mono.
    default:
        if (const auto c = InstrumentMode::caseFor(i))
            if (InstrumentFeature* f = features_.instrument(*c, "activate")) f->activate();
        return;
    }
}

void EngineState::activateInstrumentForTab(const std::string& tab)
{
    controllerTabActive = (tab == "controller");
    if (consciousnessSessionTab.get() && *consciousnessSessionTab.get() != tab) {
        writeConsciousnessGate(false);
        consciousnessSessionTab = std::nullopt;
    }
    static const std::map<std::string, FI> selects{
        {"sculptor", FI::sculptor},       {"fiber", FI::fiber},
        {"drums", FI::drums},             {"arp-editor", FI::arp},
        {"master-arp", FI::arp},          {"analog-arp", FI::analogArp},
        {"quick-arp", FI::quickArp},      {"euclidean-arp", FI::euclideanArp},
        {"chord-arp", FI::chordArp},      {"drone-arp", FI::droneArp},
        {"random-arp", FI::randomArp},    {"bass-arp", FI::bassArp},
        {"mono-synth", FI::fm},           {"partials-synth", FI::string},
        {"chain-synth", FI::pluck},       {"chorus", FI::chorus},
        {"choir", FI::choir},             {"universal-synth", FI::universal},
        {"arcade", FI::arcade},           {"voice", FI::voice},
        {"vintagepoly", FI::vintagePoly},  {"noe", FI::noe},
        {"gbp", FI::gbp},                 {"hrs", FI::hrs},
        {"acl", FI::binaural},            {"chaos", FI::binaural},
        {"controller", FI::controller},
    };
    if (auto it = selects.find(tab); it != selects.end()) {
        if (forthInstrument != it->second) selectInstrument(it->second);
        return;
    }
    if (tab == "rirodurev" || tab == "simple-synth") {
        if (instrumentMode.kind != Case::synth) activateRiroDurev();
    } else if (tab == "vuzuveda") {
        if (WaveBendFeature* f = features_.waveBend.use("activateInstrumentForTab")) f->activateForTab();
    } else if (tab == "verududo") {
        if (VocalLabFeature* f = features_.vocalLab.use("activateInstrumentForTab")) f->activateForTab();
    } else if (tab == "dezavorora") {
        if (instrumentMode.kind != Case::custom) setInstrumentMode(InstrumentMode(Case::custom));
        if (forthParamBridge)
            forthParamBridge->writeDezavOroraChain(dezavOroraChain.get(),
                                                   static_cast<int>(dezavOroraSelectedStage.get()));
    } else if (tab == "mac") {
        if (!factoryActive) activateFactory(FactoryProgram::basicSynth(440, 5000, 0.5f));
    }
}

// ---------------------------------------------------------------------------------------------
// Mode switching.

void EngineState::setInstrumentMode(const InstrumentMode& mode)
{
    if (mode.isSameInstrument(instrumentMode)) return;
    deactivateCurrent();
    instrumentMode = mode;
    forthInstrument = mode.forthInstrument();
    if (AudioCallbackState* c = cb(*this)) c->activeAudioPath = mode.audioPath();
    activateCurrent();
    loadCCMapForInstrument(mode);
}

void EngineState::activateCurrent()
{
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    if (instrumentMode.audioPath() != AudioPath::none && !audioEngineActive) startWithForthAudio();
    if (AudioCallbackState* c = cb(*this)) c->activeAudioPath = instrumentMode.audioPath();
}

void EngineState::deactivateFactoryCleanup()
{
    if (AudioCallbackState* c = cb(*this)) {
        c->factoryActive.store(false, std::memory_order_release);
        c->arpStepActive = false;
        c->arpStepGateOpen = false;
    }
    // The activation must know its program no longer plays, or the next activation is refused.
    if (factoryActivation_ && factoryActivation_->factoryActive()) factoryActivation_->deactivateFactory();
    factoryActive = false;
}

void EngineState::deactivateCurrent()
{
    AudioCallbackState* c = cb(*this);
    auto polyVoiceStop = [&] {
        if (c) {
            c->psModActive = false;
            c->psGlideActive = false;
            c->psGlideCoeff = 0.0f;
        }
        deactivateFactoryCleanup();
        riroDurevVoiceNotes.modify([](auto& v) {
            for (std::size_t j = 0; j < std::min<std::size_t>(6, v.size()); ++j) v[j] = 0;
        });
        riroDurevVoiceAge.modify([](auto& v) {
            for (std::size_t j = 0; j < std::min<std::size_t>(6, v.size()); ++j) v[j] = 0;
        });
        riroDurevAgeCounter = 0;
    };
    auto arpStop = [&] {
        if (c) {
            c->arpStepActive = false;
            if (c->arpStepGateOpen.load()) {
                dspHost().writeExtParamFloat(272, 0.0f);
                c->arpStepGateOpen = false;
            }
            c->arpRatchetRemaining = 0;
            c->arpModActive = false;
            c->arpFilterEnvPhase = 0.0f;
            c->arpModLFOPhase = 0.0f;
            c->arpModLFOInc = 0.0f;
            c->arpModFilterAmount = 0.0f;
            c->arpModAmpAmount = 0.0f;
        }
        arpHeldNotes.clear();
        arpPhysicallyHeldKeys.clear();
        deactivateFactoryCleanup();
    };
    switch (instrumentMode.kind) {
    case Case::drums: case Case::fm: case Case::string: case Case::pluck: case Case::universal:
    case Case::wavetable: case Case::noe: case Case::gbp: case Case::hrs: case Case::binaural:
    case Case::metronome: case Case::custom:
        deactivateFactoryCleanup();
        break;
    case Case::arcade:
        deactivateFactoryCleanup();
        // The sample no longer plays: the wave-bend table it covered comes back.
        if (hasDSPHost()) dspHost().restoreWaveTable();
        break;
    case Case::sculptor: deactivateFactoryCleanup(); removeInstrument(FI::sculptor); break;
    case Case::fiber: deactivateFactoryCleanup(); removeInstrument(FI::fiber); break;
    case Case::synth: polyVoiceStop(); removeInstrument(FI::synth); break;
    case Case::chorus: polyVoiceStop(); removeInstrument(FI::chorus); break;
    case Case::controller: polyVoiceStop(); removeInstrument(FI::controller); break;
    case Case::vintagePoly:
        if (c) {
            c->psModActive = false;
            c->psGlideActive = false;
            c->psGlideCoeff = 0.0f;
            // The step sequencer and arpeggiator drive this instrument's gates: stop them with it.
            c->vintagePolySeqActive = false;
            c->vintagePolySeqGateOpen = false;
            c->arpTargetMode = 0;
            c->vintagePolyLoudnessModesOn = false;
        }
        deactivateFactoryCleanup();
        riroDurevVoiceNotes.modify([&](auto& v) {
            for (std::size_t j = 0; j < std::min<std::size_t>(6, v.size()); ++j) v[j] = 0;
        });
        riroDurevUnisonFill.modify([&](auto& u) {
            for (std::size_t j = 0; j < std::min<std::size_t>(6, u.size()); ++j) u[j] = false;
        });
        break;
    case Case::arp: arpStop(); removeInstrument(FI::arp); break;
    case Case::analogArp: arpStop(); removeInstrument(FI::analogArp); break;
    case Case::quickArp: arpStop(); removeInstrument(FI::quickArp); break;
    case Case::euclideanArp:
        // The rhythm is this instrument's; the others step without it.
        if (c) c->arpEuclideanEnabled = false;
        arpStop();
        removeInstrument(FI::euclideanArp);
        break;
    case Case::chordArp: arpStop(); removeInstrument(FI::chordArp); break;
    case Case::droneArp: arpStop(); removeInstrument(FI::droneArp); break;
    case Case::randomArp: arpStop(); removeInstrument(FI::randomArp); break;
    case Case::bassArp: arpStop(); removeInstrument(FI::bassArp); break;
    case Case::choir:
        if (c) c->choirActive = false;
        removeInstrument(FI::choir);
        break;
    case Case::voice:
        if (c) c->choirActive = false;
        removeInstrument(FI::voice);
        break;
    case Case::bullet:
        if (c) c->bulletPlaying = false;
        break;
    case Case::vuzuveda:
        if (c) c->vuzuvedaPlaying = false;
        vuzuvedaCurrentNote = 0;
        // A running synth-mode program stops with the instrument.
        if (vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth) deactivateFactoryCleanup();
        break;
    case Case::none: break;
    }
    if (c) c->activeAudioPath = AudioPath::none;
    instrumentMode = InstrumentMode();
    forthInstrument = FI::none;
}

void EngineState::forthDeactivateArp()
{
    if (AudioCallbackState* c = cb(*this)) {
        c->arpStepActive = false;
        c->arpStepGateOpen = false;
    }
    deactivateFactory();
    removeInstrument(FI::arp);
    setInstrumentMode(InstrumentMode());
    // From an arpeggiator mode the switch above tears down; from none it did nothing.
    instrumentMode = InstrumentMode();
    forthInstrument = FI::none;
}

// ---------------------------------------------------------------------------------------------
// Activators.

void EngineState::activateFactoryInstrument(ForthInstrument instrument, Case mode,
                                            const FactoryProgram& program, int64_t osc,
                                            int64_t env, const std::string& tag)
{
    removeInstrument(instrument);
    setInstrumentMode(InstrumentMode(mode, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    forthInstrument = instrument;
    dspHost().initFactoryMIDI(osc, env);
    if (!tag.empty())
        log::line(tag + " factory activation complete (" + std::to_string(program.stages.size()) +
                  " stages)");
}

namespace {

FactoryStage zeroStage(PFunction f, bool aux, std::optional<float> tableSize = std::nullopt)
{
    FactoryStage s(f, aux);
    if (tableSize) s.context[12] = *tableSize;
    return s;
}

// Envelope stage of the core programs: 10 ms attack, 100 ms decay, 0.7 sustain, 300 ms release.
FactoryStage coreEnvelope(std::optional<uint32_t> stateOffset = std::nullopt)
{
    FactoryStage s(PFunction::envNEON);
    s.context[0] = 1.0f / (0.01f * 48000.0f);
    s.context[1] = 1.0f / (0.1f * 48000.0f);
    s.context[2] = 0.7f;
    s.context[3] = 1.0f / (0.3f * 48000.0f);
    if (stateOffset) std::memcpy(&s.context[13], &*stateOffset, sizeof(uint32_t));
    return s;
}

FactoryProgram universalProgram()
{
    const float zeros[4] = {0, 0, 0, 0};
    return FactoryProgram({
        FactoryStage::oscillatorNEON(zeros, zeros, 48000),
        zeroStage(PFunction::oscBNEON, true),
        FactoryStage::subMixNEON(0),
        zeroStage(PFunction::sineNEON, true),
        FactoryStage::subMixNEON(0),
        FactoryStage::lowpassNEON(5000, 0.707f, 48000),
        coreEnvelope(),
        FactoryStage::gainNEON(0.5f),
    });
}

} // namespace

void EngineState::forthActivateDrums()
{
    activateFactoryInstrument(FI::drums, Case::drums, FactoryProgram::drumKit(0.6f), -1, -1, "[Drums]");
}

void EngineState::forthActivateUniversal()
{
    activateFactoryInstrument(FI::universal, Case::universal, universalProgram(), -1, -1, "[Universal]");
}

void EngineState::forthActivateWavetable()
{
    const FactoryProgram program({
        zeroStage(PFunction::vuzuVedaOscNEON, false, 1024.0f),
        zeroStage(PFunction::vuzuVedaOscNEON, true, 1024.0f),
        FactoryStage::subMixNEON(0),
        zeroStage(PFunction::sineNEON, true),
        FactoryStage::subMixNEON(0),
        FactoryStage::lowpassNEON(5000, 0.707f, 48000),
        coreEnvelope(),
        FactoryStage::gainNEON(0.5f),
    });
    activateFactoryInstrument(FI::wavetable, Case::wavetable, program, -1, -1, "[Wavetable]");
    // Its oscillators read the wave-bend table: the last one written, or a fresh bake.
    if (!dspHost().restoreWaveTable()) bakeVuzuVedaTable();
}

void EngineState::forthActivateVintagePoly()
{
    const FactoryProgram program = FactoryProgram::vintagePoly(5000, 0.01f, 0.1f, 0.7f, 0.3f, 0, 0, 0.5f);
    removeInstrument(FI::vintagePoly);
    setInstrumentMode(InstrumentMode(Case::vintagePoly, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    forthInstrument = FI::vintagePoly;
    dspHost().initFactoryMIDI(-1, -1);
    bakeVuzuVedaTable();
    vintagePolyInitEnvState();
    // The tuning slots are shared with the poly synth, whose values would put the notes out of
    // tune until the panel pushes its own: start in tune (the panel's push overrides them).
    riroDurevParams.modify([](auto& p) {
        if (p.size() < 40) p.resize(40, 0.0f);
        p[30] = p[31] = p[32] = p[39] = 1.0f;
        p[33] = 0.0f;
    });
    if (AudioCallbackState* c = cb(*this)) {
        c->arpTargetMode = 0;
        c->vintagePolySeqActive = false;
        c->vintagePolyVintageMode = 0;
        for (auto& d : c->vintagePolyVintageDrift) d = 1.0f;
        c->vintagePolyLoudnessModesOn = true;
        c->arpSyncToTempo = false;
        c->psModActive = true;
        c->psResonanceQ = 0.5f;
        c->psFilterEnvLevel = 0.0f;
        c->psFilterEnvStage = 0;
        c->psFilterEnvAmount = 0.0f;
        c->psBaseCutoff = 5000.0f;
        c->psFilterType = 0;
        c->psSmoothCutoffInit = false;
        c->psGlideCoeff = 0.0f;
        c->psGlideActive = false;
        c->psLFOPhase = 0.0f;
        c->psLFOInc = 0.0f;
        c->psLFODepth = 0.0f;
        c->psLFOShape = 0;
    }
    log::line("[VintagePoly] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages)");
}

void EngineState::forthActivateNOE()
{
    activateFactoryInstrument(FI::noe, Case::noe, FactoryProgram::noe(6, 40, 300, 0.4f), -1, -1, "[NOE]");
}

void EngineState::forthActivateGBP()
{
    activateFactoryInstrument(FI::gbp, Case::gbp, FactoryProgram::gbp(200, 40, 0.4f), -1, -1, "[GBP]");
}

void EngineState::forthActivateHRS()
{
    activateFactoryInstrument(FI::hrs, Case::hrs, FactoryProgram::hrs(220, 0.5f), -1, 1, "[HRS]");
}

void EngineState::forthActivateBinaural()
{
    activateFactoryInstrument(FI::binaural, Case::binaural, FactoryProgram::binaural(200, 10, 0.4f),
                              -1, 3, "[Binaural]");
}

void EngineState::forthActivateMetronome()
{
    activateFactoryInstrument(FI::metronome, Case::metronome, FactoryProgram::metronome(0.5f), -1, 1,
                              "[Metronome]");
}

void EngineState::activateChain()
{
    const FactoryProgram program({
        FactoryStage(PFunction::oscillator, {440.0f, 2.0f, 1.0f / 48000.0f, -1.0f, 0.0f}),
        FactoryStage(PFunction::envelope, {1.0f / (0.005f * 48000.0f), 1.0f / (0.3f * 48000.0f), 0.7f,
                                           1.0f / (0.2f * 48000.0f), 0.0f, 0.0f, 0.0f}),
        FactoryStage::gain(0.15f),
    });
    activateFactoryInstrument(FI::pluck, Case::pluck, program, 0, 1, "");
    log::line("[Chain] factory activation complete (default 3-stage)");
}

void EngineState::forthActivateArcade()
{
    // The loop stays inside the kept sample (a loop end of one second past a shorter sample
    // would play what the buffer held before it).
    float start = arcadeLoopStart.get(), end = arcadeLoopEnd.get();
    if (!arcadeSample_.empty()) {
        const float playable = std::min(static_cast<float>(arcadeSample_.size()), 48000.0f);
        end = std::min(end, playable);
        start = std::min(start, end);
    }
    const FactoryProgram program({FactoryStage(
        PFunction::samplePlayer,
        {arcadeRate.get(), arcadeVolume.get(), 1.0f, start, end, 0.0f, 0.0f, 1.0f})});
    setInstrumentMode(InstrumentMode(Case::arcade, program));
    // The wave-bend table and other programs share the delay buffer: the sample goes back in.
    arcadeReloadSample();
    if (factoryActive) {
        switchFactoryProgram(program);
        forthInstrument = FI::arcade;
    } else {
        activateFactory(program);
        if (factoryActive) forthInstrument = FI::arcade;
        else log::line("[Reradi] factory activation FAILED");
    }
    if (factoryActive) log::line("[Reradi] factory activation complete (P18 SamplePlayer)");
}

namespace {
struct VoiceDefaults {
    int64_t index;
    float choir;
    float voice;
};
constexpr VoiceDefaults kVoiceDefaults[] = {
    {0, 10, 5},      {1, 5.5f, 5},    {2, 6, 4},       {3, 1.5f, 1.5f}, {4, 0.4f, 0.4f},
    {5, 0.1f, 0.15f}, {6, 0.08f, 0.05f}, {7, 0.2f, 0.2f}, {8, 0.8f, 0.8f}, {9, 0.5f, 0.4f},
    {10, 0.7f, 0.7f}, {12, 0.5f, 0.5f}, {13, 0.3f, 0.3f}, {14, 0.3f, 0.3f}, {15, 0.3f, 0.3f},
    {16, 0.5f, 0.5f}, {17, 0.3f, 0.3f}, {18, 8, 5},
};

} // namespace

static void activateVoiceCode(EngineState& s, bool choir)
{
    const std::string tag = choir ? "[Choir]" : "[Voice]";
    if (!choir) log::line("[Voice] BEGIN compiled binary activation");
    if (!s.audioEngineActive) s.startWithForthAudio();
    if (const auto& e = s.engine.get(); e && !e->callbackState) e->startHeadless();
    if (!s.dspInitialized) {
        if (!s.dspHost().initJIT()) {
            log::line(tag + " DSPHost JIT init failed");
            return;
        }
        s.dspInitialized = true;
    }
    if (!s.dspHost().choirLoaded.load() && !s.dspHost().loadChoirBinary()) {
        log::line(tag + " Failed to load wf-choir.bin");
        return;
    }
    s.setInstrumentMode(InstrumentMode(choir ? Case::choir : Case::voice));
    s.forthInstrument = choir ? ForthInstrument::choir : ForthInstrument::voice;
    AudioCallbackState* c = cb(s);
    if (c) {
        std::memset(c->choirDregState, 0, DSPHost::kDregBytes);
        c->attachDSPHost(&s.dspHost());
        for (int64_t k : {400, 401, 402}) rt::store(s.dspHost().extParamsBuffer, k, 0.0f);
        if (!choir) rt::store(s.dspHost().extParamsBuffer, 397, 0.0f);
    }
    for (const auto& d : kVoiceDefaults) s.setUniversalParam(d.index, choir ? d.choir : d.voice);
    // Formants, filter topology, glottal model and voice identities belong to the vocal state;
    // the identities read the defaults just written.
    s.prepareVoiceCode(choir);
    if (c) {
        c->choirMicroPitchJitter = s.choirMicroPitchJitter.get();
        c->choirMicroFormantShimmer = s.choirMicroFormantShimmer.get();
        c->choirMicroAmplitudeWobble = s.choirMicroAmplitudeWobble.get();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        c->choirActive = true;
    }
    log::line(choir ? "[Choir] activation complete"
                    : "[Voice] compiled binary activation complete (slot 2+)");
}

void EngineState::forthActivateChoir() { activateVoiceCode(*this, true); }
void EngineState::forthActivateVoice() { activateVoiceCode(*this, false); }

void EngineState::writeConsciousnessGate(bool on)
{
    if (!factoryActive) return;
    switch (forthInstrument) {
    case FI::noe: dspHost().writeExtParamFloat(384, on ? 0.4f : 0.0f); break;
    case FI::gbp: dspHost().writeExtParamFloat(256, on ? 0.4f : 0.0f); break;
    case FI::hrs: dspHost().writeExtParamFloat(144, on ? 1.0f : 0.0f); break;
    case FI::binaural: dspHost().writeExtParamFloat(272, on ? 1.0f : 0.0f); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Slots.

void EngineState::removeInstrument(ForthInstrument k)
{
    if (!cb(*this)) return;
    for (int64_t i = 0; i < 16; ++i) {
        VCPUInstrumentState* v = slot(*this, i);
        if (!v || v->instrument.load() != slotKind(k)) continue;
        for (int64_t p = 0; p < 512; ++p) rt::store(v->params, p, 0.0f);
        for (int64_t b = 0; b < static_cast<int64_t>(DSPHost::kDregBytes); ++b) rt::store(v->dregState, b, uint8_t{0});
        v->active = false;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        v->deactivatedAtGeneration = readCallbackGeneration();
        if (i < static_cast<int64_t>(slotInstruments.size())) slotInstruments[static_cast<std::size_t>(i)] = FI::none;
    }
}

void EngineState::setInstrumentGain(int64_t i, float gain)
{
    if (VCPUInstrumentState* v = slot(*this, i)) v->gain = gain;
}

void EngineState::setInstrumentPan(int64_t i, float pan)
{
    // A pan that is not a number would silence both sides.
    if (VCPUInstrumentState* v = slot(*this, i)) v->pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

void EngineState::toggleInstrumentMute(int64_t i)
{
    if (VCPUInstrumentState* v = slot(*this, i)) v->muted = !v->muted.load();
}

void EngineState::toggleInstrumentSolo(int64_t i)
{
    if (VCPUInstrumentState* v = slot(*this, i)) v->solo = !v->solo.load();
}

void EngineState::setInstrumentSend(int64_t i, int64_t send, float level)
{
    VCPUInstrumentState* v = slot(*this, i);
    if (!v) return;
    const float l = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
    if (send == 0) v->sendA = l;
    else v->sendB = l;
}

void EngineState::selectInstrumentSlot(int64_t i)
{
    VCPUInstrumentState* v = slot(*this, i);
    if (!v) return;
    selectedSlotIndex = i;
    const auto k = forthinstrument::fromPosition(v->instrument.load());
    forthInstrument = k.value_or(FI::none);
}

static void toConsoleLog(EngineState& s, const std::string& text)
{
    if (const auto& f = s.forthConsoleLog.get()) f(text);
}

int64_t EngineState::armTrackInstrument(ForthInstrument k, uint8_t ch)
{
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    for (int64_t i = 0; i < 16; ++i) {
        VCPUInstrumentState* v = slot(*this, i);
        if (v && v->instrument.load() == slotKind(k) && v->active.load()) {
            midiChannelToSlot[ch] = i;
            midiArmedSlots.insert(i);
            toConsoleLog(*this, "[ARM] " + instrumentDisplayName(k) + " already in slot " +
                                    std::to_string(i) + ", mapped ch " + std::to_string(ch));
            return i;
        }
    }
    if (k == FI::none || k == FI::voice || k == FI::choir || k == FI::chorus || k == FI::controller)
        return -1;
    // The activator switches the instrument mode to the armed instrument, so the armed one
    // becomes current as a whole: handing forthInstrument back to the previous instrument would
    // leave it naming an instrument that no longer receives notes.
    const int64_t rememberedSlot = selectedSlotIndex;
    forthInstrument = k;
    callActivator(k);
    if (!audioEngineActive) startWithForthAudio();
    const int64_t result = selectedSlotIndex;
    midiChannelToSlot[ch] = result;
    midiArmedSlots.insert(result);
    selectedSlotIndex = rememberedSlot;
    toConsoleLog(*this, "[ARM] " + instrumentDisplayName(k) + " activated in slot " +
                            std::to_string(result) + ", mapped ch " + std::to_string(ch));
    return result;
}

void EngineState::disarmTrackInstrument(uint8_t ch)
{
    auto it = midiChannelToSlot.find(ch);
    if (it == midiChannelToSlot.end()) return;
    const int64_t s = it->second;
    midiArmedSlots.erase(s);
    toConsoleLog(*this, "[DISARM] Removed ch " + std::to_string(ch) + " -> slot " + std::to_string(s));
    midiChannelToSlot.erase(it);
}

} // namespace zv
