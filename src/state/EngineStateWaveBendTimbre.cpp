// EngineState: the wave-bend instrument's timbre controls (drift, the three-band formant filter,
// the synth programs' fold, sub and ring settings) and the 24 spectral controllers with their
// eight macros over the flow.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

float clampFinite(float x, float lo, float hi) { return std::isnan(x) ? lo : std::clamp(x, lo, hi); }

bool synthRunning(const EngineState& s)
{
    return s.vuzuvedaPlayMode.get() == VuzuvedaPlayMode::synth && s.factoryActive.get();
}

} // namespace

void EngineState::vuzuvedaSetDriftAmount(float amount)
{
    vuzuvedaDriftAmount = clampFinite(amount, 0.0f, 1.0f);
    if (AudioCallbackState* c = cb(*this)) rt::st(c->vuzuvedaDriftAmount, vuzuvedaDriftAmount.get());
}

void EngineState::vuzuvedaSetFormantEnabled(bool on)
{
    vuzuvedaFormantEnabled = on;
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    // Coefficients and cleared memories before the switch the render thread reads.
    if (on) vuzuvedaUpdateFormantCoeffs();
    rt::st(c->vuzuvedaFormantEnabled, on);
}

void EngineState::vuzuvedaSetFormantFreqs(const std::vector<float>& freqs)
{
    if (freqs.size() < 3) return;
    vuzuvedaFormantFreqs = std::vector<float>(freqs.begin(), freqs.begin() + 3);
    if (vuzuvedaFormantEnabled.get()) vuzuvedaUpdateFormantCoeffs();
}

void EngineState::vuzuvedaUpdateFormantCoeffs()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const auto& freqs = vuzuvedaFormantFreqs.get();
    for (int64_t k = 0; k < 3; ++k) {
        float f = k < static_cast<int64_t>(freqs.size()) ? freqs[static_cast<std::size_t>(k)] : 20.0f;
        if (std::isnan(f)) f = 20.0f;
        const float w = f > 23520.0f ? 3.0787606f : std::max(f, 20.0f) * kTwoPi / kRate;
        const float alpha = std::sin(w) / 10.0f, cw = std::cos(w), n = 1.0f + alpha;
        const float coeffs[5] = {alpha / n, 0.0f, -alpha / n, -2.0f * cw / n, (1.0f - alpha) / n};
        for (int64_t i = 0; i < 5; ++i) rt::store(c->vuzuvedaFormantCoeffs, 5 * k + i, coeffs[i]);
    }
    for (int64_t i = 0; i < 12; ++i) rt::store(c->vuzuvedaFormantState, i, 0.0f);
}

void EngineState::vuzuvedaSetFoldGain(float gain)
{
    vuzuvedaFoldGain = clampFinite(gain, 1.0f, 8.0f);
    if (synthRunning(*this) && vuzuvedaFoldEnabled.get() && !vuzuvedaRingModEnabled.get())
        dspHost().writeExtParamFloat(128, vuzuvedaFoldGain);
}

void EngineState::vuzuvedaSetSubLevel(float level)
{
    vuzuvedaSubLevel = clampFinite(level, 0.0f, 1.0f);
    if (synthRunning(*this) && vuzuvedaSubEnabled.get() && !vuzuvedaFoldEnabled.get() && !vuzuvedaRingModEnabled.get())
        dspHost().writeExtParamFloat(192, vuzuvedaSubLevel);
}

void EngineState::vuzuvedaSetRingModDepth(float depth)
{
    vuzuvedaRingModDepth = clampFinite(depth, 0.0f, 1.0f);
    if (synthRunning(*this) && vuzuvedaRingModEnabled.get())
        for (int64_t byte : {128, 132, 136, 140}) dspHost().writeExtParamFloat(byte, vuzuvedaRingModDepth);
}

void EngineState::vuzuvedaSetFoldEnabled(bool on) { vuzuvedaFoldEnabled = on; }
void EngineState::vuzuvedaSetSubEnabled(bool on) { vuzuvedaSubEnabled = on; }
void EngineState::vuzuvedaSetRingModEnabled(bool on) { vuzuvedaRingModEnabled = on; }

bool EngineState::routeVuzuvedaSpectralCCNow(uint8_t cc, uint8_t value)
{
    const float x = static_cast<float>(value) / 127.0f;
    auto set = [&](Published<std::vector<float>>& field, std::size_t i, float v) {
        field.modify([&](auto& a) {
            if (a.size() < 8) a.resize(8, 0.0f);
            a[i] = v;
        });
    };
    if (cc >= 13 && cc <= 20) {
        set(vuzuvedaSpectralAmps, cc - 13u, x);
    } else if (cc >= 21 && cc <= 28) {
        set(vuzuvedaSpectralFlowRates, cc - 21u, 2.0f * x - 1.0f);
    } else if (cc >= 29 && cc <= 36) {
        set(vuzuvedaSpectralMacros, cc - 29u, x);
        applySpectralMacro(cc - 29, x);
    } else {
        return false;
    }
    return true;
}

void EngineState::applySpectralMacro(int64_t index, float x)
{
    if (std::isnan(x)) return;
    switch (index) {
    case 0: vuzuvedaFlowMode = static_cast<int64_t>(std::floor(x * 4.99f)); break;
    case 1: vuzuvedaMomentumEnabled = x > 0.5f; break;
    case 2: vuzuvedaFlowFriction = x; break;
    case 3: vuzuvedaFlowBaseS = x; break;
    case 4: vuzuvedaFlowBaseT = 2.0f * x - 1.0f; break;
    case 5: vuzuvedaFlowLFODepth = x; break;
    case 6: vuzuvedaMorphLFODepth = x; break;
    case 7: vuzuvedaFlowVelocitySens = x; break;
    default: break;
    }
}

} // namespace zv
