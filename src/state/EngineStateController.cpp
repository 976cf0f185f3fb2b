// EngineState: the controller instrument, a four-voice subtractive synth played from the
// controller panel and hardware controllers. Its program is four four-lane stages, P19 (floats
// 16-31) -> P20 (32-47) -> P21 (48-63) -> P22 (64-79); its lanes share the poly synth's voice
// bookkeeping and allocator.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

void writeFloat(EngineState& s, int64_t index, float v) { s.dspHost().writeExtParamFloat(4 * index, v); }

float attackRate(float t) { return t > 0 ? 1.0f / (t * kRate) : 1.0f; }
float releaseRate(float t) { return t > 0 ? 1.0f / (t * kRate) : 0.0f; }
float controllerQ(float resonance) { return resonance * 9.5f + 0.5f; }

int64_t laneCount(const EngineState& s)
{
    return std::clamp<int64_t>(std::min<int64_t>(s.riroDurevMaxVoices, 4), 0,
                               static_cast<int64_t>(s.riroDurevVoiceNotes.get().size()));
}

class ControllerInstrument final : public InstrumentFeature {
public:
    explicit ControllerInstrument(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateController(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.controllerNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.controllerNoteOff(note); }
    void allNotesOff() override
    {
        for (int64_t v = 0; v < laneCount(s_); ++v) s_.controllerNoteOff(s_.riroDurevVoiceNotes.get()[static_cast<std::size_t>(v)]);
    }
    bool setParam(int64_t index, float value) override
    {
        s_.routeControllerParam(index, value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeControllerFeature(EngineState& s)
{
    return std::make_shared<ControllerInstrument>(s);
}

void EngineState::forthActivateController()
{
    removeInstrument(FI::controller);
    riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
    riroDurevVoiceAge = std::vector<int64_t>(6, 0);
    riroDurevAgeCounter = 0;
    riroDurevUnisonFill = std::vector<bool>(4, false);
    if (controllerParams.get().size() < 8)
        controllerParams.modify([](auto& v) { v.resize(8, 0.0f); });
    const std::vector<float>& p = controllerParams.get();
    const FactoryProgram program = FactoryProgram::controllerEngine(p[1], p[3], p[4], p[5], p[6], p[7]);
    setInstrumentMode(InstrumentMode(Case::controller, program));
    if (factoryActive) switchFactoryProgram(program);
    else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Controller] factory activation FAILED");
            return;
        }
    }
    forthInstrument = FI::controller;
    syncControllerParamsToFactory();
    installControllerCCMap();
    std::size_t mapped = 0;
    if (const auto& e = engine.get()) {
        std::lock_guard<std::mutex> lock(e->midiLock);
        mapped = e->ccToParamMap.size();
    }
    log::line("[Controller] factory activated — 4-stage NEON (P19→P20→P21→P22), " + std::to_string(mapped) +
              " CCs mapped");
}

void EngineState::writeControllerLowpassCoeffs(float cutoff, float q)
{
    writeLowpassCoeffsWithQ(4 * 32, cutoff, q, kRate);
}

void EngineState::routeControllerParam(int64_t index, float value)
{
    if (index < 0 || index >= static_cast<int64_t>(controllerParams.get().size())) return;
    controllerParams.modify([&](auto& v) { v[static_cast<std::size_t>(index)] = value; });
    if (!factoryActive) return;
    const std::vector<float>& p = controllerParams.get();
    switch (index) {
    case 1: writeControllerLowpassCoeffs(value, controllerQ(p.size() > 2 ? p[2] : 0.3f)); break;
    case 2: writeControllerLowpassCoeffs(p[1], controllerQ(value)); break;
    case 3: writeFloat(*this, 48, attackRate(value)); break;
    case 4: writeFloat(*this, 49, attackRate(value)); break;
    case 5: writeFloat(*this, 50, value); break;
    case 6: writeFloat(*this, 51, releaseRate(value)); break;
    case 7: writeFloat(*this, 64, value); break;
    default: break;
    }
}

void EngineState::syncControllerParamsToFactory()
{
    if (!factoryActive) return;
    const std::vector<float>& p = controllerParams.get();
    if (p.size() < 8) return;
    writeControllerLowpassCoeffs(p[1], controllerQ(p[2]));
    writeFloat(*this, 48, attackRate(p[3]));
    writeFloat(*this, 49, attackRate(p[4]));
    writeFloat(*this, 50, p[5]);
    writeFloat(*this, 51, releaseRate(p[6]));
    writeFloat(*this, 64, p[7]);
}

void EngineState::controllerNoteOn(uint8_t note, uint8_t velocity)
{
    if (!factoryActive || !cb(*this)) {
        errLine("[CTRL-ON] DROPPED — factory not active");
        return;
    }
    for (int64_t v = 0; v < laneCount(*this); ++v) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(v)] != note) continue;
        writeFloat(*this, 52 + v, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& n) { n[static_cast<std::size_t>(v)] = 0; });
        break;
    }
    const int64_t v = allocateRiroDurevVoice();
    if (v < 0 || v > 3) return;
    const float f = noteHz(static_cast<double>(note) - 69.0);
    const float vel = static_cast<float>(velocity) / 127.0f, a = vel * vel;
    writeFloat(*this, 16 + v, f / kRate);
    writeFloat(*this, 20 + v, 2 * a);
    writeFloat(*this, 24 + v, 1.0f / kRate);
    writeFloat(*this, 28 + v, -a);
    writeFloat(*this, 52 + v, 1.0f);
    writeFloat(*this, 56 + v, a);
    errLine("[CTRL-ON] voice=" + std::to_string(v) + " note=" + std::to_string(note) + " freq=" + fmt("%.1f", f) +
            " vel=" + fmt("%.2f", a));
    riroDurevVoiceNotes.modify([&](auto& n) {
        if (static_cast<std::size_t>(v) < n.size()) n[static_cast<std::size_t>(v)] = note;
    });
    riroDurevAgeCounter = riroDurevAgeCounter + 1;
    riroDurevVoiceAge.modify([&](auto& age) {
        if (static_cast<std::size_t>(v) < age.size()) age[static_cast<std::size_t>(v)] = riroDurevAgeCounter.get();
    });
}

void EngineState::controllerNoteOff(uint8_t note)
{
    if (!factoryActive) return;
    for (int64_t v = 0; v < laneCount(*this); ++v) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(v)] != note) continue;
        writeFloat(*this, 52 + v, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& n) { n[static_cast<std::size_t>(v)] = 0; });
        errLine("[CTRL-OFF] voice=" + std::to_string(v) + " note=" + std::to_string(note));
        return;
    }
}

} // namespace zv
