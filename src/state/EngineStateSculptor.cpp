// EngineState: the sculptor, a monophonic layered synth whose sound is the nine-stage sculptor
// program (oscillator, shaper, scale and offset, low-pass, delay, modulation triangle and
// multiply, envelope, gain). Its 42 parameters become stage contexts of that program; notes use
// last-note priority; pads of the tenth MIDI channel choose the oscillator's wave.
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineMonitor.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;

namespace {

// Stage s context k of the running program.
void writeCtx(EngineState& s, int stage, int k, float v)
{
    s.dspHost().writeExtParamFloat(64 + 64 * stage + 4 * k, v);
}
float readCtx(EngineState& s, int stage, int k) { return s.dspHost().readFactoryFloat(64 + 64 * stage + 4 * k); }

bool sculptorRunning(const EngineState& s)
{
    return s.factoryActive.get() && s.instrumentMode.kind == Case::sculptor;
}

float paramAt(const EngineState& s, std::size_t i)
{
    const auto& p = s.sculptorParams.get();
    return i < p.size() ? p[i] : 0.0f;
}

void setStored(EngineState& s, std::size_t i, float v)
{
    s.sculptorParams.modify([&](auto& p) {
        if (i < p.size()) p[i] = v;
    });
}

void writeLowpass(EngineState& s, float cutoff)
{
    const float hz = std::isnan(cutoff) ? 20.0f : std::clamp(cutoff, 20.0f, 0.49f * kRate);
    const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / 2.0f, a0 = 1.0f + alpha, c = std::cos(w);
    writeCtx(s, 3, 0, (1 - c) / 2 / a0);
    writeCtx(s, 3, 1, (1 - c) / a0);
    writeCtx(s, 3, 2, (1 - c) / 2 / a0);
    writeCtx(s, 3, 3, -2 * c / a0);
    writeCtx(s, 3, 4, (1 - alpha) / a0);
}

// The stage contexts of one parameter (the program must be running).
void writeFactoryParam(EngineState& s, uint32_t index, float v)
{
    switch (index) {
    case 0: s.sculptorWriteOscFrequency(v); break;
    case 1: writeCtx(s, 1, 0, 1.0f + 6.0f * v); break;
    case 2: s.sculptorWriteOscGain(v); break;
    case 3: writeCtx(s, 2, 2, v); break;
    case 4: writeCtx(s, 2, 0, v); break;
    case 5: writeCtx(s, 2, 1, v); break;
    case 9: writeLowpass(s, v); break;
    case 11: writeCtx(s, 4, 2, v); break;
    case 12: writeCtx(s, 4, 0, v); break;
    case 13: writeCtx(s, 4, 1, v); break;
    case 15: writeCtx(s, 5, 0, v); break;
    case 17:
        writeCtx(s, 5, 1, -2.0f * v);
        writeCtx(s, 5, 3, v);
        writeCtx(s, 6, 0, v);
        writeCtx(s, 6, 1, 1.0f - 0.5f * v);
        break;
    case 19: writeCtx(s, 7, 0, v > 0 ? 1.0f / (v * kRate) : 1.0f); break;
    case 20: writeCtx(s, 7, 3, v > 0 ? 1.0f / (v * kRate) : 0.0f); break;
    case 23: writeCtx(s, 8, 0, v); break;
    default:
        if (index >= 26 && index <= 41 && s.sculptorOscShape.get() == 4)
            s.dspHost().writeExtParamFloat(4 * (240 + static_cast<int64_t>(index) - 26), v);
        break;
    }
}

class SculptorFeature final : public InstrumentFeature {
public:
    explicit SculptorFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateSculptor(false); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t channel) override { s_.sculptorNoteOn(note, velocity, channel); }
    void noteOff(uint8_t note) override { s_.sculptorNoteOff(note); }
    void allNotesOff() override { s_.sculptorHeldNotes = std::vector<uint8_t>{}; }
    // The sculptor's parameter setter: native units, index 0...41.
    bool setParam(int64_t index, float value) override
    {
        if (index < 0 || index > 41) return false;
        setStored(s_, static_cast<std::size_t>(index), value);
        // Only into the sculptor's own program: another instrument's stages are not its own.
        if (sculptorRunning(s_)) writeFactoryParam(s_, static_cast<uint32_t>(index), value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeSculptorFeature(EngineState& s)
{
    return std::make_shared<SculptorFeature>(s);
}

// ---------------------------------------------------------------------------------------------
// Tables.

float EngineState::sculptorNormalizedToNative(int64_t i, float n)
{
    switch (i) {
    case 0: case 9: return std::exp(6.907755f * n + 2.9957323f); // 20 * 1000^n Hz
    case 1: case 16: return 3.0f * n;
    case 4: return 0.1f + 3.9f * n;
    case 5: return 2.0f * n - 1.0f;
    case 7: return 1.0f + 19.0f * n;
    case 10: return 0.1f + 29.9f * n;
    case 12: return 1.0f + 24000.0f * n;
    case 15: return std::exp(5.2983174f * n - 2.3025851f); // 0.1 * 200^n Hz
    case 19: return 0.001f + 0.099f * n;
    case 20: return 0.0001f + 0.0099f * n;
    case 22: case 24: return 48.0f * n - 24.0f;
    default: return n;
    }
}

const std::array<const char*, 16>& EngineState::sculptorWavePresetOrder()
{
    static const std::array<const char*, 16> order{"Sine",  "Triangle", "Square",   "Saw",  "Piano", "Strings",
                                                   "Brass", "Flute",    "Organ",    "Clarinet", "Bell", "Voice",
                                                   "Pluck", "Glass",    "Reed",     "Sub"};
    return order;
}

const std::map<std::string, std::array<float, 16>>& EngineState::sculptorWavePresets()
{
    static const std::map<std::string, std::array<float, 16>> presets{
        {"Sine", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Triangle", {1, 0, 0.111f, 0, 0.04f, 0, 0.02f, 0, 0.012f, 0, 0.008f, 0, 0.006f, 0, 0.004f, 0}},
        {"Square", {1, 0, 0.333f, 0, 0.2f, 0, 0.143f, 0, 0.111f, 0, 0.091f, 0, 0.077f, 0, 0.067f, 0}},
        {"Saw", {1, 0.5f, 0.333f, 0.25f, 0.2f, 0.167f, 0.143f, 0.125f, 0.111f, 0.1f, 0.091f, 0.083f, 0.077f,
                 0.071f, 0.067f, 0.063f}},
        {"Piano", {1, 0.7f, 0.4f, 0.25f, 0.15f, 0.1f, 0.07f, 0.04f, 0.03f, 0.02f, 0.015f, 0.01f, 0.008f, 0.005f,
                   0.003f, 0.002f}},
        {"Strings", {1, 0.6f, 0.45f, 0.35f, 0.25f, 0.18f, 0.12f, 0.08f, 0.06f, 0.04f, 0.03f, 0.025f, 0.02f,
                     0.015f, 0.012f, 0.01f}},
        {"Brass", {1, 0.8f, 0.6f, 0.45f, 0.35f, 0.25f, 0.15f, 0.1f, 0.06f, 0.04f, 0.025f, 0.015f, 0.01f, 0.005f,
                   0, 0}},
        {"Flute", {1, 0.15f, 0.05f, 0.02f, 0.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Organ", {1, 0.6f, 0.4f, 0.3f, 0.2f, 0.12f, 0.08f, 0.05f, 0.03f, 0.02f, 0.01f, 0.005f, 0, 0, 0, 0}},
        {"Clarinet", {1, 0, 0.6f, 0, 0.4f, 0, 0.2f, 0, 0.1f, 0, 0.06f, 0, 0.04f, 0, 0.02f, 0}},
        {"Bell", {0.2f, 0, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0.4f, 0, 0, 0, 0.2f, 0}},
        {"Voice", {1, 0.5f, 0.35f, 0.2f, 0.35f, 0.15f, 0.1f, 0.06f, 0.04f, 0.03f, 0.02f, 0.01f, 0, 0, 0, 0}},
        {"Pluck", {1, 0.6f, 0.4f, 0.3f, 0.22f, 0.16f, 0.11f, 0.08f, 0.06f, 0.04f, 0.03f, 0.02f, 0.015f, 0.01f,
                   0.008f, 0.005f}},
        {"Glass", {0.15f, 0, 0.3f, 0, 0, 0.6f, 0, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0.25f}},
        {"Reed", {1, 0.6f, 0.5f, 0.35f, 0.25f, 0.18f, 0.12f, 0.08f, 0.06f, 0.04f, 0.03f, 0.02f, 0.015f, 0.01f,
                  0.008f, 0.005f}},
        {"Sub", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.15f}},
    };
    return presets;
}

int64_t EngineState::sculptorShapeForWave(const std::string& name)
{
    if (name == "Saw") return 0;
    if (name == "Sine") return 1;
    if (name == "Triangle") return 2;
    if (name == "Square") return 3;
    return 4;
}

std::array<std::pair<int, float>, 10> EngineState::sculptorFadeSteps()
{
    std::array<std::pair<int, float>, 10> steps{};
    for (int i = 1; i <= 10; ++i)
        steps[static_cast<std::size_t>(i - 1)] = {30 * i, (static_cast<float>(i) / 10.0f) * (static_cast<float>(i) / 10.0f)};
    return steps;
}

// ---------------------------------------------------------------------------------------------
// Oscillator writes (stage 0, by shape).

void EngineState::sculptorWriteOscFrequency(float f)
{
    const float w = f * kTwoPi / kRate;
    switch (sculptorOscShape.get()) {
    case 1:
        writeCtx(*this, 0, 0, 2.0f * std::cos(w));
        writeCtx(*this, 0, 2, 0.0f);
        writeCtx(*this, 0, 3, -std::sin(w));
        break;
    case 4: writeCtx(*this, 0, 0, f / kRate); break;
    default: writeCtx(*this, 0, 0, f); break;
    }
}

void EngineState::sculptorWriteOscGain(float g)
{
    switch (sculptorOscShape.get()) {
    case 1: case 3: case 4: writeCtx(*this, 0, 1, g); break;
    case 2:
        writeCtx(*this, 0, 1, -2.0f * g);
        writeCtx(*this, 0, 3, g);
        break;
    default:
        writeCtx(*this, 0, 1, 2.0f * g);
        writeCtx(*this, 0, 3, -g);
        break;
    }
}

void EngineState::sculptorWriteHarmonics()
{
    for (std::size_t i = 0; i < 16; ++i)
        dspHost().writeExtParamFloat(4 * (240 + static_cast<int64_t>(i)), paramAt(*this, 26 + i));
}

void EngineState::sculptorReapplyNoteFreq()
{
    if (sculptorLastNote.get() == 0) return;
    sculptorWriteOscFrequency(noteHz(static_cast<double>(sculptorLastNote.get()) - 69.0));
}

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::sculptorNoteOn(uint8_t note, uint8_t velocity, uint8_t channel)
{
    if (forthInstrument != ForthInstrument::sculptor) {
        log::line("[Sculptor] auto-activate from noteOn");
        forthActivateSculptor(false);
    }
    if (channel == 9 && note >= 36 && note <= 51) {
        sculptorSelectWaveByPad(note - 36);
        return;
    }
    sculptorHeldNotes.modify([&](auto& held) {
        held.erase(std::remove(held.begin(), held.end(), note), held.end());
        held.push_back(note);
    });
    sculptorPlayNote(note, velocity);
}

void EngineState::sculptorPlayNote(uint8_t note, uint8_t velocity)
{
    sculptorLastNote = note;
    factoryNoteOn(note, velocity);
    // Saw, triangle and square take their pitch from the factory's note event; the sine and the
    // additive oscillator are written here.
    const int64_t shape = sculptorOscShape.get();
    if (shape == 1 || shape == 4) sculptorWriteOscFrequency(noteHz(static_cast<double>(note) - 69.0));
    const float vel = static_cast<float>(velocity) / 127.0f;
    const float g = vel * paramAt(*this, 2);
    sculptorWriteOscGain(g);
    log::line("[Sculptor] NOTE ON note=" + std::to_string(note) + " vel=" + shortestFloat(vel) +
              " gain=" + shortestFloat(g));
}

void EngineState::sculptorNoteOff(uint8_t note)
{
    sculptorHeldNotes.modify([&](auto& held) { held.erase(std::remove(held.begin(), held.end(), note), held.end()); });
    if (!sculptorHeldNotes.get().empty()) {
        // last-note priority: back to the key held before, played again
        sculptorPlayNote(sculptorHeldNotes.get().back(), 100);
        return;
    }
    factoryNoteOff(note);
    log::line("[Sculptor] NOTE OFF note=" + std::to_string(note));
}

// ---------------------------------------------------------------------------------------------
// Waves.

void EngineState::setSculptorLayerA(const std::string& name, const std::vector<float>& amps)
{
    sculptorLayerAName = name;
    sculptorParams.modify([&](auto& p) {
        for (std::size_t i = 0; i < std::min<std::size_t>(amps.size(), 16) && 26 + i < p.size(); ++i)
            p[26 + i] = std::fabs(amps[i]);
    });
    const int64_t shape = sculptorShapeForWave(name);
    if (shape != sculptorOscShape.get()) {
        sculptorOscShape = shape;
        // The wave lives in the program's first stage: a new shape is a new program.
        if (!sculptorRunning(*this)) return;
        const FactoryProgram program = FactoryProgram::sculptorFull(sculptorParams.get(), shape);
        switchFactoryProgram(program);
        instrumentMode = InstrumentMode(Case::sculptor, program);
        dspHost().initFactoryMIDI(shape == 1 || shape == 4 ? -1 : 0, 7);
        sculptorReapplyNoteFreq();
        if (shape == 4) sculptorWriteHarmonics();
        log::line("[Sculptor] DIAG after wave switch: gate=" + shortestFloat(readCtx(*this, 7, 4)) +
                  " level=" + shortestFloat(readCtx(*this, 7, 5)) + " stage=" +
                  std::to_string(dspHost().readFactoryUInt32(64 + 64 * 7 + 24)) +
                  " oscAmp=" + shortestFloat(readCtx(*this, 0, 1)) +
                  " lastNote=" + std::to_string(sculptorLastNote.get()) + " shape=" + std::to_string(shape));
    } else if (shape == 4 && sculptorRunning(*this)) {
        sculptorWriteHarmonics();
    }
}

void EngineState::sculptorSelectWaveByPad(int64_t pad)
{
    if (pad < 0 || pad > 15) return;
    const std::string name = sculptorWavePresetOrder()[static_cast<std::size_t>(pad)];
    const auto& amps = sculptorWavePresets().at(name);
    setSculptorLayerA(name, std::vector<float>(amps.begin(), amps.end()));
    if (const auto& sink = forthConsoleLog.get()) sink("[Sculptor] Wave: " + name + " (pad " + std::to_string(pad) + ")");
}

// ---------------------------------------------------------------------------------------------
// Activation.

void EngineState::forthActivateSculptor(bool fadeIn)
{
    log::line(std::string("[Sculptor] BEGIN factory activation fadeIn=") + (fadeIn ? "true" : "false"));
    removeInstrument(ForthInstrument::sculptor);
    // The program starts silent; the first note-on (or the fade-in) sets the level.
    std::vector<float> params = sculptorParams.get();
    if (params.size() > 2) params[2] = 0.0f;
    const int64_t shape = sculptorOscShape.get();
    const FactoryProgram program = FactoryProgram::sculptorFull(params, shape);
    setInstrumentMode(InstrumentMode(Case::sculptor, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    if (!factoryActive) {
        log::line("[Sculptor] factory activation FAILED");
        // not marked active: the next note tries again
        forthInstrument = ForthInstrument::none;
        return;
    }
    forthInstrument = ForthInstrument::sculptor;
    dspHost().initFactoryMIDI(shape == 1 || shape == 4 ? -1 : 0, 7);
    if (shape == 4) sculptorWriteHarmonics();
    log::line("[Sculptor] factory activation complete (" + std::to_string(program.stages.size()) + " stages)");
    if (!fadeIn) return;
    const float g = paramAt(*this, 2);
    QPointer<EngineState> weak(this);
    for (const auto& [ms, fraction] : sculptorFadeSteps()) {
        QTimer::singleShot(ms, this, [weak, g, fraction = fraction] {
            if (!weak) return;
            setStored(*weak, 2, g * fraction);
            if (sculptorRunning(*weak)) weak->sculptorWriteOscGain(g * fraction);
        });
    }
}

} // namespace zv
