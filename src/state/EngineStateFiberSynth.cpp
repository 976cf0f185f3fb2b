// EngineState: the fiber synth. While its eleven-stage factory program runs, the program's note
// handling plays the notes and this sets the level, the pitch route's centre and the stage
// contexts of each parameter; without a program it plays as the fiber slot instrument with four
// voices of frequency, gate and velocity parameters.
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;

namespace {

// Stages of the fiber program.
enum FiberStage { kOsc = 0, kShaper = 1, kFilter = 2, kEnvelope = 3, kModA = 4, kTremolo = 5, kModB = 6,
                  kDriveRoute = 7, kModC = 8, kPitchRoute = 9, kGain = 10 };

void writeCtx(EngineState& s, int stage, int k, float v)
{
    s.dspHost().writeExtParamFloat(64 + 64 * stage + 4 * k, v);
}

bool fiberRunning(const EngineState& s)
{
    return s.factoryActive.get() && s.forthInstrument == ForthInstrument::fiber &&
           s.instrumentMode.kind == Case::fiber;
}

float fiberParam(const EngineState& s, std::size_t i)
{
    const auto& p = s.fiberParams.get();
    return i < p.size() ? p[i] : 0.0f;
}

void setStored(EngineState& s, std::size_t i, float v)
{
    s.fiberParams.modify([&](auto& p) {
        if (i < p.size()) p[i] = v;
    });
}

template <class T>
void setAt(Published<std::vector<T>>& field, std::size_t i, T v)
{
    field.modify([&](auto& a) {
        if (i < a.size()) a[i] = v;
    });
}

// Closes the gate of the slot voice that plays the note, if one does.
void releaseFiberVoiceOf(EngineState& s, uint8_t note)
{
    const auto& notes = s.fiberVoiceNotes.get();
    for (std::size_t v = 0; v < 4 && v < notes.size(); ++v) {
        if (notes[v] != note) continue;
        s.setInstrumentParam(18 + static_cast<int64_t>(v), 0.0f);
        setStored(s, 18 + v, 0.0f);
        setAt(s.fiberVoiceNotes, v, uint8_t{0});
        return;
    }
}

float noteFrequency(uint8_t note, float semitones)
{
    return static_cast<float>(440.0 * std::pow(2.0, (static_cast<double>(note) - 69.0 + semitones) / 12.0));
}

class FiberFeature final : public InstrumentFeature {
public:
    explicit FiberFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateFiberFactory(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.fiberNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.fiberNoteOff(note); }
    void allNotesOff() override
    {
        for (uint8_t n : s_.fiberVoiceNotes.get())
            if (n != 0) s_.fiberNoteOff(n);
    }
    bool setParam(int64_t index, float value) override
    {
        if (index < 0 || index > 71) return false;
        s_.setFiberParam(index, value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeFiberFeature(EngineState& s) { return std::make_shared<FiberFeature>(s); }

int64_t EngineState::allocateFiberVoice(uint8_t)
{
    const int64_t n = std::min<int64_t>(fiberMaxVoices.get(), 4);
    if (n <= 1) return 0;
    const auto& notes = fiberVoiceNotes.get();
    const auto& age = fiberVoiceAge.get();
    for (int64_t v = 0; v < n && v < static_cast<int64_t>(notes.size()); ++v)
        if (notes[static_cast<std::size_t>(v)] == 0) return v;
    int64_t oldest = 0;
    for (int64_t v = 1; v < n && v < static_cast<int64_t>(age.size()); ++v)
        if (age[static_cast<std::size_t>(v)] < age[static_cast<std::size_t>(oldest)]) oldest = v;
    return oldest;
}

void EngineState::fiberNoteOn(uint8_t note, uint8_t velocity)
{
    if (instrumentMode.kind != Case::fiber) {
        forthEnsureInstrument(ForthInstrument::fiber);
        if (instrumentMode.kind != Case::fiber) return;
    }
    const float t = static_cast<float>(velocity) / 127.0f;
    const float tuning = fiberSemitone.get() + fiberFineCents.get() / 100.0f;
    const float hz = noteFrequency(note, tuning);
    if (factoryActive) {
        factoryNoteOn(note, velocity);
        const float level = fiberParam(*this, 35);
        writeCtx(*this, kOsc, 1, 2.0f * t * level);
        writeCtx(*this, kOsc, 3, -t * level);
        // The pitch route rewrites the oscillator's frequency every sample: its centre is the
        // note's pitch, transposition and fine tuning included.
        writeCtx(*this, kPitchRoute, 2, hz);
        setAt(fiberVoiceNotes, 0, note);
        fiberAgeCounter = fiberAgeCounter.get() + 1;
        setAt(fiberVoiceAge, 0, fiberAgeCounter.get());
        log::line("[Fiber] NOTE ON note=" + std::to_string(note) + " freq=" + fmt("%.1f", hz) +
                  " vel=" + fmt("%.2f", t));
        return;
    }
    releaseFiberVoiceOf(*this, note);
    const int64_t v = allocateFiberVoice(note);
    const auto vi = static_cast<std::size_t>(v);
    if (vi < fiberVoiceNotes.get().size() && fiberVoiceNotes.get()[vi] != 0) {
        setInstrumentParam(18 + v, 0.0f); // the stolen note's gate closes first
        setStored(*this, 18 + vi, 0.0f);
    }
    const float q = static_cast<float>(std::max<int64_t>(fiberMaxVoices.get(), 2));
    const float spread = std::pow(2.0f, ((static_cast<float>(v) - (q - 1.0f) / 2.0f) / q) * fiberDetuneCents.get() / 1200.0f);
    const float f = hz * spread;
    setInstrumentParam(10 + v, f);
    setInstrumentParam(18 + v, 1.0f);
    setInstrumentParam(26 + v, t);
    setStored(*this, 10 + vi, f);
    setStored(*this, 18 + vi, 1.0f);
    setStored(*this, 26 + vi, t);
    setAt(fiberVoiceNotes, vi, note);
    fiberAgeCounter = fiberAgeCounter.get() + 1;
    setAt(fiberVoiceAge, vi, fiberAgeCounter.get());
}

void EngineState::fiberNoteOff(uint8_t note)
{
    if (instrumentMode.kind != Case::fiber) return;
    if (factoryActive) {
        factoryNoteOff(note);
        if (!fiberVoiceNotes.get().empty() && fiberVoiceNotes.get()[0] == note) setAt(fiberVoiceNotes, 0, uint8_t{0});
        log::line("[Fiber] NOTE OFF note=" + std::to_string(note));
        return;
    }
    releaseFiberVoiceOf(*this, note);
}

void EngineState::setFiberParam(int64_t index, float value)
{
    if (index < 0 || index > 71) return;
    setStored(*this, static_cast<std::size_t>(index), value);
    if (fiberRunning(*this)) setFiberFactoryParam(index, value);
    // The slot instrument takes it while the fiber plays without its program; while another
    // instrument plays, the value waits for the fiber's next activation.
    else if (instrumentMode.kind == Case::fiber) setInstrumentParam(index, value);
}

void EngineState::setFiberFactoryParam(int64_t index, float v)
{
    switch (index) {
    case 2:
    case 3: {
        // recomputed from the stored coefficient; the cutoff is held below Nyquist
        const float w = FactoryProgram::fiberCutoff(fiberParam(*this, 2)) * kTwoPi / kRate;
        const float alpha = std::sin(w) / 2.0f, a0 = 1.0f + alpha, c = std::cos(w);
        writeCtx(*this, kFilter, 0, (1 - c) / 2 / a0);
        writeCtx(*this, kFilter, 1, (1 - c) / a0);
        writeCtx(*this, kFilter, 2, (1 - c) / 2 / a0);
        writeCtx(*this, kFilter, 3, -2 * c / a0);
        writeCtx(*this, kFilter, 4, (1 - alpha) / a0);
        break;
    }
    case 5: case 6: case 7: case 8: writeCtx(*this, kEnvelope, static_cast<int>(index - 5), v); break;
    case 9: writeCtx(*this, kGain, 0, v); break;
    case 17: writeCtx(*this, kModA, 0, v * kRate); break;
    case 22:
        writeCtx(*this, kTremolo, 0, v);
        writeCtx(*this, kTremolo, 1, 1.0f - 0.5f * v);
        break;
    case 35:
        writeCtx(*this, kOsc, 1, 2.0f * v);
        writeCtx(*this, kOsc, 3, -v);
        break;
    case 37: {
        const float drive = std::max(v, 0.01f);
        writeCtx(*this, kShaper, 0, drive);
        writeCtx(*this, kDriveRoute, 2, drive); // the drive route swings around the drive
        break;
    }
    case 42: writeCtx(*this, kModB, 0, v * kRate); break;
    case 43: writeCtx(*this, kDriveRoute, 1, v); break;
    case 45: writeCtx(*this, kModC, 0, v * kRate); break;
    case 46: writeCtx(*this, kPitchRoute, 1, v); break;
    default: break;
    }
}

void EngineState::fiberRetuneFactoryNote(float hz)
{
    if (!fiberRunning(*this)) return;
    writeCtx(*this, kPitchRoute, 2, hz);
    writeCtx(*this, kOsc, 0, hz);
}

void EngineState::forthActivateFiberFactory()
{
    log::line("[Fiber] BEGIN factory activation");
    removeInstrument(ForthInstrument::fiber);
    const FactoryProgram program = FactoryProgram::fiberSimplified(fiberParams.get());
    setInstrumentMode(InstrumentMode(Case::fiber, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    if (!factoryActive) {
        log::line("[Fiber] factory activation FAILED");
        forthInstrument = ForthInstrument::none;
        return;
    }
    forthInstrument = ForthInstrument::fiber;
    dspHost().initFactoryMIDI(kOsc, kEnvelope);
    log::line("[Fiber] factory activation complete (" + std::to_string(program.stages.size()) + " stages)");
}

} // namespace zv
