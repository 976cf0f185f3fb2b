// EngineState: activators of the controller instrument and the waveform-path bullet (the
// arpeggiators, sculptor, fiber and partials activate in their own files).
#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

// The controller's low-pass coefficients (floats 32-36); a NaN cutoff counts as 20 Hz.
void writeControllerLowpass(EngineState& s, float cutoff, float q)
{
    const float w = cutoff > 23520.0f ? 3.0787606f : (std::isnan(cutoff) ? 20.0f : std::max(cutoff, 20.0f)) * kTwoPi / 48000.0f;
    const float alpha = std::sin(w) / (2 * q), a0 = 1 + alpha, c = std::cos(w);
    const float b0 = (1 - c) * 0.5f / a0;
    s.dspHost().writeExtParamFloat(4 * 32, b0);
    s.dspHost().writeExtParamFloat(4 * 33, (1 - c) / a0);
    s.dspHost().writeExtParamFloat(4 * 34, b0);
    s.dspHost().writeExtParamFloat(4 * 35, -2 * c / a0);
    s.dspHost().writeExtParamFloat(4 * 36, (1 - alpha) / a0);
}

void syncController(EngineState& s)
{
    const std::vector<float>& p = s.controllerParams.get();
    if (p.size() < 8) return;
    writeControllerLowpass(s, p[1], p[2] * 9.5f + 0.5f);
    s.dspHost().writeExtParamFloat(4 * 48, p[3] <= 0 ? 1.0f : 1.0f / (p[3] * 48000.0f));
    s.dspHost().writeExtParamFloat(4 * 49, p[4] <= 0 ? 1.0f : 1.0f / (p[4] * 48000.0f));
    s.dspHost().writeExtParamFloat(4 * 50, p[5]);
    s.dspHost().writeExtParamFloat(4 * 51, p[6] <= 0 ? 0.0f : 1.0f / (p[6] * 48000.0f));
    s.dspHost().writeExtParamFloat(4 * 64, p[7]);
}

} // namespace

void EngineState::forthActivateController()
{
    removeInstrument(FI::controller);
    riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
    riroDurevVoiceAge = std::vector<int64_t>(6, 0);
    riroDurevAgeCounter = 0;
    riroDurevUnisonFill = std::vector<bool>(4, false);
    std::vector<float> p = controllerParams.get();
    p.resize(std::max<std::size_t>(p.size(), 8), 0.0f);
    const float zeros[4] = {0, 0, 0, 0};
    const FactoryProgram program({
        FactoryStage::oscillatorNEON(zeros, zeros, 48000),
        FactoryStage::lowpassNEON(p[1], 0.707f, 48000),
        FactoryStage(PFunction::envNEON, {p[3] <= 0 ? 1.0f : 1.0f / (p[3] * 48000.0f),
                                          p[4] <= 0 ? 1.0f : 1.0f / (p[4] * 48000.0f), p[5],
                                          p[6] <= 0 ? 0.0f : 1.0f / (p[6] * 48000.0f)}),
        FactoryStage::gainNEON(p[7]),
    });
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
    syncController(*this);
    installControllerCCMap();
    log::line("[Controller] factory activated — 4-stage NEON (P19→P20→P21→P22), 0 CCs mapped");
}

void EngineState::activateBullet()
{
    setInstrumentMode(InstrumentMode(Case::bullet));
    if (!audioEngineActive) startWithForthAudio();
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    forthInstrument = FI::bullet;
    log::line("[Bullet] Activated");
}

} // namespace zv
