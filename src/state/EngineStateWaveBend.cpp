// EngineState: the wave-bend instrument. The single cycle the editor publishes goes to the render
// callback's block (samples, fence, length); the mono, poly and unison modes play it from there,
// the synth mode bakes it into the table of a four-lane factory program.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;

namespace {

constexpr int64_t kLanes = 4;

double noteFrequency(uint8_t note) { return 440.0 * std::pow(2.0, (static_cast<double>(note) - 69.0) / 12.0); }

// Table samples per output frame for a cycle of L samples.
double tableIncrement(double hz, int64_t L) { return hz / (48000.0 / static_cast<double>(L)); }

// Factory float k of stage `stage` (its context starts at float 16 + 16 * stage).
void writeStageFloat(EngineState& s, int64_t stage, int64_t k, float v)
{
    s.dspHost().writeExtParamFloat(4 * (16 + 16 * stage + k), v);
}

int64_t envelopeStageOf(const FactoryProgram& p)
{
    for (std::size_t k = 0; k < p.stages.size(); ++k)
        if (p.stages[k].pFunc == PFunction::envNEON) return static_cast<int64_t>(k);
    return 2;
}

void removeNote(std::vector<uint8_t>& held, uint8_t note) { std::erase(held, note); }

class WaveBendInstrument final : public InstrumentFeature {
public:
    explicit WaveBendInstrument(EngineState& s) : s_(s) {}
    void activate() override { s_.activateVuzuveda(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override
    {
        s_.vuzuvedaSetFlowVelocityOffset(velocity);
        switch (s_.vuzuvedaPlayMode.get()) {
        case VuzuvedaPlayMode::mono: s_.vuzuvedaNoteOn(note, velocity); break;
        case VuzuvedaPlayMode::poly: s_.vuzuvedaPolyNoteOn(note, velocity); break;
        case VuzuvedaPlayMode::unison: s_.vuzuvedaUnisonNoteOn(note, velocity); break;
        case VuzuvedaPlayMode::synth: s_.vuzuvedaSynthNoteOn(note, velocity); break;
        }
    }
    void noteOff(uint8_t note) override
    {
        switch (s_.vuzuvedaPlayMode.get()) {
        case VuzuvedaPlayMode::mono: s_.vuzuvedaNoteOff(note); break;
        case VuzuvedaPlayMode::poly: s_.vuzuvedaPolyNoteOff(note); break;
        case VuzuvedaPlayMode::unison: s_.vuzuvedaUnisonNoteOff(note); break;
        case VuzuvedaPlayMode::synth: s_.vuzuvedaSynthNoteOff(note); break;
        }
    }
    void allNotesOff() override { s_.vuzuvedaAllNotesOff(); }
    bool setParam(int64_t, float) override { return false; }

private:
    EngineState& s_;
};

class WaveBendPanel final : public WaveBendFeature {
public:
    explicit WaveBendPanel(EngineState& s) : s_(s) {}
    void activateForTab() override { s_.activateVuzuveda(); }
    bool routeSpectralCC(uint8_t cc, uint8_t value) override { return s_.routeVuzuvedaSpectralCCNow(cc, value); }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeWaveBendInstrument(EngineState& s)
{
    return std::make_shared<WaveBendInstrument>(s);
}

std::shared_ptr<WaveBendFeature> makeWaveBendFeature(EngineState& s)
{
    return std::make_shared<WaveBendPanel>(s);
}

std::string EngineState::vuzuvedaPlayModeLabel(VuzuvedaPlayMode mode)
{
    switch (mode) {
    case VuzuvedaPlayMode::mono: return "MONO";
    case VuzuvedaPlayMode::poly: return "POLY";
    case VuzuvedaPlayMode::unison: return "UNISON";
    case VuzuvedaPlayMode::synth: return "SYNTH";
    }
    return "MONO";
}

// ---------------------------------------------------------------------------------------------
// The hand-off and the synth table.

void EngineState::setVuzuvedaWaveform(const std::vector<float>& waveform)
{
    AudioCallbackState* c = cb(*this);
    if (!c || waveform.empty()) return;
    c->publishVuzuvedaWaveform(waveform.data(), static_cast<int64_t>(std::min<std::size_t>(waveform.size(), 4096)));
    if (vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth) bakeVuzuvedaSynthTable(waveform);
}

std::vector<float> EngineState::vuzuvedaSynthTable(const std::vector<float>& w)
{
    std::vector<float> table(DSPHost::kWaveTableFloats, 0.0f);
    if (w.empty()) return table;
    const std::size_t m = std::min<std::size_t>(w.size(), 1024);
    for (std::size_t i = 0; i < m; ++i) table[i] = std::isfinite(w[i]) ? w[i] : 0.0f;
    table[m] = table[0];
    return table;
}

void EngineState::bakeVuzuvedaSynthTable(const std::vector<float>& waveform)
{
    if (waveform.empty()) return;
    const std::vector<float> table = vuzuvedaSynthTable(waveform);
    dspHost().writeVuzuVedaTable(table.data(), static_cast<int64_t>(table.size()));
}

FactoryProgram EngineState::vuzuvedaCurrentProgram() const
{
    const float cutoff = vuzuvedaSynthCutoff, a = vuzuvedaSynthAttack, d = vuzuvedaSynthDecay,
                sus = vuzuvedaSynthSustain, r = vuzuvedaSynthRelease, g = vuzuvedaSynthGain;
    if (vuzuvedaRingModEnabled) return FactoryProgram::vuzuvedaSynthRingMod(vuzuvedaRingModDepth, cutoff, a, d, sus, r, g);
    if (vuzuvedaFoldEnabled) return FactoryProgram::vuzuvedaSynthFolded(vuzuvedaFoldGain, cutoff, a, d, sus, r, g);
    if (vuzuvedaSubEnabled) return FactoryProgram::vuzuvedaSynthWithSub(cutoff, vuzuvedaSubLevel, a, d, sus, r, g);
    return FactoryProgram::vuzuvedaSynth(cutoff, a, d, sus, r, g);
}

void EngineState::activateVuzuvedaSynth()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    // Chosen while another instrument plays, synth mode starts when the wave-bend instrument is
    // selected: it never replaces another instrument's running program.
    if (instrumentMode.kind != Case::vuzuveda) return;
    if (const int64_t L = c->vuzuvedaReadableLength(); L > 0) {
        std::vector<float> w(static_cast<std::size_t>(L));
        for (int64_t i = 0; i < L; ++i) w[static_cast<std::size_t>(i)] = rt::load(c->vuzuvedaWaveform, i);
        bakeVuzuvedaSynthTable(w);
    }
    const FactoryProgram program = vuzuvedaCurrentProgram();
    forthInstrument = ForthInstrument::none;
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    // A program that did not start leaves the waveform path playing and nothing marked active.
    if (!factoryActive) {
        log::line("[Vuzuveda] Synth mode activation FAILED");
        return;
    }
    vuzuvedaVoiceNotes.assign(kLanes, 0);
    vuzuvedaNoteProgramBuilt(program);
    rt::st(c->activeAudioPath, AudioPath::factory);
    rt::st(c->vuzuvedaPolyMode, 3);
    log::line("[Vuzuveda] Synth mode activated (" + std::to_string(program.stages.size()) + " stages)");
}

void EngineState::deactivateVuzuvedaSynth()
{
    deactivateFactory();
    factoryActive = false;
    if (AudioCallbackState* c = cb(*this)) {
        c->factoryActive.store(false, std::memory_order_release);
        rt::st(c->activeAudioPath, AudioPath::waveform);
    }
    log::line("[Vuzuveda] Synth mode deactivated");
}

void EngineState::vuzuvedaNoteProgramBuilt(const FactoryProgram& program)
{
    vuzuvedaSynthEnvStage_ = envelopeStageOf(program);
    vuzuvedaSynthHasSub_ = program.stages.size() > 1 && program.stages[1].pFunc == PFunction::oscBNEON;
    dspHost().initFactoryMIDI(0, vuzuvedaSynthEnvStage_);
}

void EngineState::reloadVuzuvedaSynthPipeline()
{
    if (vuzuvedaPlayMode.get() != VuzuvedaPlayMode::synth || !factoryActive) return;
    const FactoryProgram program = vuzuvedaCurrentProgram();
    switchFactoryProgram(program);
    vuzuvedaNoteProgramBuilt(program);
    log::line("[Vuzuveda] Pipeline reloaded (" + std::to_string(program.stages.size()) + " stages)");
}

// ---------------------------------------------------------------------------------------------
// Activation and play modes.

void EngineState::activateVuzuveda()
{
    setInstrumentMode(InstrumentMode(Case::vuzuveda));
    if (AudioCallbackState* c = cb(*this)) rt::st(c->vuzuvedaPolyMode, static_cast<int64_t>(vuzuvedaPlayMode.get()));
    if (!audioEngineActive) startWithForthAudio();
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    // Selected again in synth mode, the program starts at once rather than staying silent until
    // the mode is changed away and back.
    if (vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth && !factoryActive) activateVuzuvedaSynth();
    vuzuvedaStartFlowTimer();
    log::line("[Vuzuveda] Activated (mode: " + vuzuvedaPlayModeLabel(vuzuvedaPlayMode) + ")");
}

void EngineState::deactivateVuzuveda()
{
    vuzuvedaStopFlowTimer();
    if (vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth) deactivateVuzuvedaSynth();
    if (AudioCallbackState* c = cb(*this)) {
        rt::st(c->vuzuvedaPlaying, false);
        for (int64_t j = 0; j < kLanes; ++j) rt::store(c->vuzuvedaVoiceGates, j, 0);
    }
    vuzuvedaCurrentNote = 0;
    vuzuvedaHeldNotes = {};
    vuzuvedaVoiceNotes.assign(kLanes, 0);
    vuzuvedaVoiceAge.assign(kLanes, 0);
    vuzuvedaAgeCounter = 0;
    vuzuvedaFlowVelocity = 0.0f;
    vuzuvedaFlowActive = false;
    std::fill(vuzuvedaFlowMomentum.begin(), vuzuvedaFlowMomentum.end(), 0.0f);
    if (instrumentMode.kind == Case::vuzuveda) setInstrumentMode(InstrumentMode());
    log::line("[Vuzuveda] Deactivated");
}

void EngineState::setVuzuvedaPlayMode(VuzuvedaPlayMode mode)
{
    if (mode == vuzuvedaPlayMode.get()) return;
    vuzuvedaAllNotesOff();
    const VuzuvedaPlayMode old = vuzuvedaPlayMode;
    vuzuvedaPlayMode = mode;
    if (old == VuzuvedaPlayMode::synth) deactivateVuzuvedaSynth();
    if (mode == VuzuvedaPlayMode::synth) {
        activateVuzuvedaSynth();
    } else if (AudioCallbackState* c = cb(*this)) {
        rt::st(c->vuzuvedaPolyMode, static_cast<int64_t>(mode));
        rt::st(c->activeAudioPath, AudioPath::waveform);
    }
    log::line("[Vuzuveda] Mode → " + vuzuvedaPlayModeLabel(mode));
}

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::vuzuvedaSetFlowVelocityOffset(uint8_t velocity)
{
    vuzuvedaFlowVelocityOffset = static_cast<float>(velocity) / 127.0f * 2.0f - 1.0f;
}

namespace {

// Mono: increment and velocity, then the fence, then the playing flag. The phase runs on.
void playMonoNote(EngineState& s, AudioCallbackState& c, uint8_t note, uint8_t velocity)
{
    rt::st(c.vuzuvedaPhaseIncrement, tableIncrement(noteFrequency(note), c.vuzuvedaReadableLength()));
    rt::st(c.vuzuvedaVelocity, static_cast<float>(velocity) / 127.0f);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    rt::st(c.vuzuvedaPlaying, true);
    s.vuzuvedaCurrentNote = note;
}

bool anyGateOpen(const AudioCallbackState& c)
{
    for (int64_t j = 0; j < kLanes; ++j)
        if (rt::load(c.vuzuvedaVoiceGates, j) != 0) return true;
    return false;
}

// Poly and synth voice choice: the first free voice, else the oldest stamp (lowest index on a tie).
int64_t chooseVoice(const std::vector<int64_t>& age, const auto& isFree)
{
    for (int64_t k = 0; k < kLanes; ++k)
        if (isFree(k)) return k;
    int64_t best = 0;
    for (int64_t k = 1; k < kLanes; ++k)
        if (age[static_cast<std::size_t>(k)] < age[static_cast<std::size_t>(best)]) best = k;
    return best;
}

} // namespace

void EngineState::vuzuvedaNoteOn(uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(*this);
    if (!c || c->vuzuvedaReadableLength() < 1) return;
    vuzuvedaHeldNotes.modify([&](auto& h) {
        removeNote(h, note);
        h.push_back(note);
    });
    playMonoNote(*this, *c, note, velocity);
}

void EngineState::vuzuvedaNoteOff(uint8_t note)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    vuzuvedaHeldNotes.modify([&](auto& h) { removeNote(h, note); });
    if (!vuzuvedaHeldNotes.get().empty()) {
        const auto loudness = static_cast<uint8_t>(std::clamp(std::floor(rt::ld(c->vuzuvedaVelocity) * 127.0f), 0.0f, 127.0f));
        if (c->vuzuvedaReadableLength() > 0) playMonoNote(*this, *c, vuzuvedaHeldNotes.get().back(), loudness);
        return;
    }
    rt::st(c->vuzuvedaPlaying, false);
    vuzuvedaCurrentNote = 0;
}

void EngineState::vuzuvedaPolyNoteOn(uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const int64_t L = c->vuzuvedaReadableLength();
    if (L < 1) return;
    vuzuvedaVoiceNotes.resize(kLanes, 0);
    vuzuvedaVoiceAge.resize(kLanes, 0);
    ++vuzuvedaAgeCounter;
    const int64_t k = chooseVoice(vuzuvedaVoiceAge, [&](int64_t j) { return rt::load(c->vuzuvedaVoiceGates, j) == 0; });
    vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] = note;
    vuzuvedaVoiceAge[static_cast<std::size_t>(k)] = vuzuvedaAgeCounter;
    rt::store(c->vuzuvedaVoicePhases, k, 0.0);
    rt::store(c->vuzuvedaVoiceIncs, k, tableIncrement(noteFrequency(note), L));
    rt::store(c->vuzuvedaVoiceVels, k, static_cast<float>(velocity) / 127.0f);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    rt::store(c->vuzuvedaVoiceGates, k, 1);
    rt::st(c->vuzuvedaPlaying, true);
    vuzuvedaCurrentNote = note;
}

void EngineState::vuzuvedaPolyNoteOff(uint8_t note)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    vuzuvedaVoiceNotes.resize(kLanes, 0);
    for (int64_t k = 0; k < kLanes; ++k) {
        if (vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] != note || rt::load(c->vuzuvedaVoiceGates, k) == 0) continue;
        rt::store(c->vuzuvedaVoiceGates, k, 0);
        vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] = 0;
        break;
    }
    if (!anyGateOpen(*c)) {
        rt::st(c->vuzuvedaPlaying, false);
        vuzuvedaCurrentNote = 0;
    }
}

void EngineState::vuzuvedaUnisonNoteOn(uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const int64_t L = c->vuzuvedaReadableLength();
    if (L < 1) return;
    vuzuvedaHeldNotes.modify([&](auto& h) {
        removeNote(h, note);
        h.push_back(note);
    });
    // The editor's detune control writes the published field; the block's copy follows it here.
    rt::st(c->vuzuvedaUnisonDetune, vuzuvedaUnisonDetune.get());
    const double d = rt::ld(c->vuzuvedaUnisonDetune);
    static constexpr double kSpread[3][4] = {
        {-1.5, -0.5, 0.5, 1.5}, {-2.0, -0.25, 0.25, 2.0}, {-1.0, -0.1, 0.1, 1.0}};
    const auto row = std::min<std::size_t>(static_cast<std::size_t>(vuzuvedaDetuneSpread.get()), 2);
    const double f = noteFrequency(note);
    for (int64_t k = 0; k < kLanes; ++k) {
        rt::store(c->vuzuvedaVoiceIncs, k, tableIncrement(f * std::pow(2.0, kSpread[row][k] * d / 1200.0), L));
        rt::store(c->vuzuvedaVoiceVels, k, static_cast<float>(velocity) / 127.0f);
        rt::store(c->vuzuvedaVoicePhases, k, 0.0);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int64_t k = 0; k < kLanes; ++k) rt::store(c->vuzuvedaVoiceGates, k, 1);
    rt::st(c->vuzuvedaPlaying, true);
    vuzuvedaCurrentNote = note;
}

void EngineState::vuzuvedaUnisonNoteOff(uint8_t note)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    vuzuvedaHeldNotes.modify([&](auto& h) { removeNote(h, note); });
    if (!vuzuvedaHeldNotes.get().empty()) {
        const float v = rt::load(c->vuzuvedaVoiceVels, 0);
        vuzuvedaUnisonNoteOn(vuzuvedaHeldNotes.get().back(),
                             static_cast<uint8_t>(std::clamp(std::floor(v * 127.0f), 0.0f, 127.0f)));
        return;
    }
    for (int64_t k = 0; k < kLanes; ++k) rt::store(c->vuzuvedaVoiceGates, k, 0);
    rt::st(c->vuzuvedaPlaying, false);
    vuzuvedaCurrentNote = 0;
}

void EngineState::vuzuvedaAllNotesOff()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    rt::st(c->vuzuvedaPlaying, false);
    vuzuvedaCurrentNote = 0;
    vuzuvedaHeldNotes = {};
    for (int64_t k = 0; k < kLanes; ++k) rt::store(c->vuzuvedaVoiceGates, k, 0);
    vuzuvedaVoiceNotes.assign(kLanes, 0);
    vuzuvedaVoiceAge.assign(kLanes, 0);
    vuzuvedaAgeCounter = 0;
    if (vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth && factoryActive)
        for (int64_t k = 0; k < kLanes; ++k) writeStageFloat(*this, vuzuvedaSynthEnvStage_, 4 + k, 0.0f);
}

// Synth mode: the lanes of the running program. Stage 0 (the table oscillator) takes the phase
// increment in cycles per sample and full amplitude; the envelope takes the gate and velocity;
// the sub program's second oscillator plays an octave below.
void EngineState::vuzuvedaSynthNoteOn(uint8_t note, uint8_t velocity)
{
    if (!factoryActive || !cb(*this)) return;
    vuzuvedaVoiceNotes.resize(kLanes, 0);
    vuzuvedaVoiceAge.resize(kLanes, 0);
    const int64_t e = vuzuvedaSynthEnvStage_;
    // A key pressed again retriggers its own lane.
    for (int64_t k = 0; k < kLanes; ++k)
        if (vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] == note) {
            writeStageFloat(*this, e, 4 + k, 0.0f);
            vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] = 0;
        }
    ++vuzuvedaAgeCounter;
    const int64_t k = chooseVoice(vuzuvedaVoiceAge, [&](int64_t j) { return vuzuvedaVoiceNotes[static_cast<std::size_t>(j)] == 0; });
    vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] = note;
    vuzuvedaVoiceAge[static_cast<std::size_t>(k)] = vuzuvedaAgeCounter;
    const auto f = static_cast<float>(noteFrequency(note));
    writeStageFloat(*this, 0, k, f / kRate);
    writeStageFloat(*this, 0, 4 + k, 1.0f);
    if (vuzuvedaSynthHasSub_) {
        writeStageFloat(*this, 1, k, 0.5f * f / kRate);
        writeStageFloat(*this, 1, 4 + k, 2.0f);
        writeStageFloat(*this, 1, 8 + k, 1.0f / kRate);
        writeStageFloat(*this, 1, 12 + k, -1.0f);
    }
    writeStageFloat(*this, e, 8 + k, static_cast<float>(velocity) / 127.0f);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    writeStageFloat(*this, e, 4 + k, 1.0f);
    vuzuvedaCurrentNote = note;
    factoryNoteIsPlaying = true;
}

void EngineState::vuzuvedaSynthNoteOff(uint8_t note)
{
    if (!factoryActive) return;
    vuzuvedaVoiceNotes.resize(kLanes, 0);
    for (int64_t k = 0; k < kLanes; ++k) {
        if (vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] != note) continue;
        writeStageFloat(*this, vuzuvedaSynthEnvStage_, 4 + k, 0.0f);
        vuzuvedaVoiceNotes[static_cast<std::size_t>(k)] = 0;
        break;
    }
    if (std::all_of(vuzuvedaVoiceNotes.begin(), vuzuvedaVoiceNotes.end(), [](uint8_t n) { return n == 0; })) {
        vuzuvedaCurrentNote = 0;
        factoryNoteIsPlaying = false;
    }
}

} // namespace zv
