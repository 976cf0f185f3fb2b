// EngineState: activators of the instruments whose programs come from their own parameter
// vectors (fiber, sculptor) and of the waveform-path bullet.
#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

// Envelope rate of a time in seconds; a time of (nearly) zero jumps at once or never.
float rateOf(float seconds, float fallback)
{
    return seconds <= 0.0001f ? fallback : 1.0f / (seconds * 48000.0f);
}

float partialsAt(const std::vector<float>& p, std::size_t i, float dflt)
{
    return i < p.size() && std::isfinite(p[i]) ? p[i] : dflt;
}

// Writes the partials' filter, shaper, envelope and gain, then the sixteen harmonic amplitudes,
// into the running program.
void syncPartials(EngineState& s)
{
    if (s.forthInstrument != FI::string || !s.factoryActive) return;
    const std::vector<float>& p = s.partialsParams.get();
    auto ctx = [&](int stage, int k, float v) { s.dspHost().writeExtParamFloat(64 + 64 * stage + 4 * k, v); };
    const float cutoff = partialsAt(p, 16, 8000.0f), r = partialsAt(p, 17, 0.0f);
    const float w = cutoff > 23520.0f ? 3.0787606f : std::max(cutoff, 20.0f) * kTwoPi / 48000.0f;
    const float twoQ = r > 0.95f ? 19.05f : 2.0f * (0.5f + 9.5f * std::max(r, 0.0f));
    const float alpha = std::sin(w) / twoQ, a0 = 1.0f + alpha, c = std::cos(w);
    ctx(1, 0, (1 - c) / 2 / a0);
    ctx(1, 1, (1 - c) / a0);
    ctx(1, 2, (1 - c) / 2 / a0);
    ctx(1, 3, -2 * c / a0);
    ctx(1, 4, (1 - alpha) / a0);
    ctx(2, 0, std::max(partialsAt(p, 18, 1.0f), 0.01f));
    ctx(2, 1, 15.0f);
    ctx(2, 2, 6.0f);
    ctx(3, 0, rateOf(partialsAt(p, 19, 0.005f), 1.0f));
    ctx(3, 1, rateOf(partialsAt(p, 20, 0.3f), 1.0f));
    ctx(3, 2, partialsAt(p, 21, 0.8f));
    ctx(3, 3, rateOf(partialsAt(p, 22, 0.3f), 0.0f));
    ctx(4, 0, partialsAt(p, 23, 0.5f));
    for (std::size_t i = 0; i < 16; ++i)
        s.dspHost().writeExtParamFloat(4 * (240 + static_cast<int64_t>(i)), partialsAt(p, i, 0.0f));
}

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
    // The controller's CC map is installed by the mode switch's map loading.
    log::line("[Controller] factory activated — 4-stage NEON (P19→P20→P21→P22), 0 CCs mapped");
}

void EngineState::activatePartials()
{
    removeInstrument(FI::string);
    const std::vector<float>& p = partialsParams.get();
    FactoryStage additive(PFunction::additive, {440.0f / 48000.0f, 1.0f, 0.0f, 0.0f});
    const uint32_t harmonicsDistance = 896; // first stage context (byte 64) to block byte 960
    std::memcpy(&additive.context[3], &harmonicsDistance, sizeof harmonicsDistance);
    const float sustain = partialsAt(p, 21, 0.8f);
    const FactoryProgram program({
        additive,
        FactoryStage::lowpass(partialsAt(p, 16, 8000.0f), 48000),
        FactoryStage(PFunction::waveshaper, {std::max(partialsAt(p, 18, 1.0f), 0.01f), 15.0f, 6.0f}),
        FactoryStage(PFunction::envelope,
                     {partialsAt(p, 19, 0.005f) <= 0 ? 1.0f : 1.0f / (partialsAt(p, 19, 0.005f) * 48000.0f),
                      partialsAt(p, 20, 0.3f) <= 0 ? 0.0f : 1.0f / (partialsAt(p, 20, 0.3f) * 48000.0f),
                      sustain,
                      partialsAt(p, 22, 0.3f) <= 0 ? 0.0f : 1.0f / (partialsAt(p, 22, 0.3f) * 48000.0f), 0.0f,
                      0.0f, 0.0f}),
        FactoryStage::gain(0.0f),
    });
    setInstrumentMode(InstrumentMode(Case::string, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    forthInstrument = FI::string;
    dspHost().initFactoryMIDI(-1, 3);
    syncPartials(*this);
    log::line("[Partials] factory activation complete (5-stage, 16-harmonic additive)");
}

void EngineState::forthActivateFiberFactory()
{
    log::line("[Fiber] BEGIN factory activation");
    removeInstrument(FI::fiber);
    const FactoryProgram program = FactoryProgram::fiberSimplified(fiberParams.get());
    setInstrumentMode(InstrumentMode(Case::fiber, program));
    if (factoryActive) switchFactoryProgram(program);
    else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Fiber] factory activation FAILED");
            return;
        }
    }
    forthInstrument = FI::fiber;
    dspHost().initFactoryMIDI(0, 3);
    log::line("[Fiber] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages)");
}

void EngineState::forthActivateSculptor(bool fadeIn)
{
    log::line(std::string("[Sculptor] BEGIN factory activation fadeIn=") + (fadeIn ? "true" : "false"));
    removeInstrument(FI::sculptor);
    // The program starts silent; the first note-on sets the level.
    std::vector<float> params = sculptorParams.get();
    if (params.size() > 2) params[2] = 0.0f;
    const int64_t shape = sculptorOscShape.get();
    const FactoryProgram program = FactoryProgram::sculptorFull(params, shape);
    setInstrumentMode(InstrumentMode(Case::sculptor, program));
    if (factoryActive) switchFactoryProgram(program);
    else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Sculptor] factory activation FAILED");
            return;
        }
    }
    forthInstrument = FI::sculptor;
    dspHost().initFactoryMIDI(shape == 1 || shape == 4 ? -1 : 0, 7);
    log::line("[Sculptor] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages)");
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
