// EngineState: instrument parameters by number, into the extended parameter floats (voice
// code), the running factory program's stage contexts, or the selected slot's parameters.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {
constexpr int64_t kUniversalParams = 512;

// Envelope time to a per-sample rate; very short times jump at once.
float rateOf(float t) { return t > 0.001f ? 1.0f / (t * kRate) : 1.0f; }
float twoCos(float hz) { return 2.0f * std::cos(kTwoPi * hz / kRate); }

void writeSlotParam(EngineState& s, int64_t index, float value)
{
    if (index < 0 || index >= kUniversalParams) return;
    if (VCPUInstrumentState* v = slot(s, s.selectedSlotIndex); v && v->params)
        rt::store(v->params, index, value);
}
} // namespace

const std::vector<EngineState::UniversalPreset>& EngineState::universalPresets()
{
    static const std::vector<UniversalPreset> presets{
        {"Sub Bass", "Bass", {{0, 3}, {1, 0.9f}, {30, 200}, {50, 0.001f}, {51, 0.1f}, {52, 0.9f}, {53, 0.5f}, {54, 0.3f}, {100, 1}}},
        {"Warm Bass", "Bass", {{0, 0}, {1, 0.8f}, {30, 800}, {31, 0.3f}, {50, 0.005f}, {51, 0.2f}, {52, 0.8f}, {53, 0.3f}}},
        {"Acid Bass", "Bass", {{0, 0}, {1, 0.9f}, {30, 400}, {31, 0.8f}, {50, 0.001f}, {51, 0.15f}, {52, 0.4f}, {53, 0.2f}, {54, 0.8f}}},
        {"Bright Lead", "Lead", {{0, 0}, {1, 0.7f}, {30, 6000}, {50, 0.001f}, {51, 0.5f}, {52, 0.6f}, {53, 0.3f}, {54, 0.7f}}},
        {"Warm Pad", "Pad", {{0, 0}, {1, 0.5f}, {30, 2000}, {50, 0.5f}, {51, 0.8f}, {52, 0.8f}, {53, 1}, {54, 0.2f}}},
        {"String Ensemble", "Pad", {{0, 0}, {1, 0.6f}, {30, 4000}, {50, 0.4f}, {51, 0.5f}, {52, 0.7f}, {53, 0.8f}}},
        {"Pluck", "Keys", {{0, 0}, {1, 0.8f}, {30, 5000}, {50, 0.001f}, {51, 0.1f}, {52, 0}, {53, 0.1f}, {54, 0.9f}}},
        {"Electric Piano", "Keys", {{0, 3}, {1, 0.7f}, {30, 3000}, {50, 0.001f}, {51, 0.8f}, {52, 0.3f}, {53, 0.4f}, {54, 0.8f}}},
    };
    return presets;
}

void EngineState::setUniversalParam(int64_t index, float value)
{
    if (index < 0 || index >= kUniversalParams) return;
    if (instrumentMode.kind == Case::choir || instrumentMode.kind == Case::voice) {
        rt::store(dspHost().extParamsBuffer, index, value);
    } else if (instrumentMode.kind == Case::universal) {
        (void)routeFactoryParam(index, value);
    } else {
        writeSlotParam(*this, index, value);
    }
}

float EngineState::getUniversalParam(int64_t index) const
{
    if (index < 0 || index >= kUniversalParams) return 0.0f;
    if (instrumentMode.kind == Case::choir || instrumentMode.kind == Case::voice)
        return dspHost_ ? rt::load(dspHost_->extParamsBuffer, index) : 0.0f;
    if (VCPUInstrumentState* v = slot(*this, selectedSlotIndex); v && v->params)
        return rt::load(v->params, index);
    return 0.0f;
}

void EngineState::setInstrumentParam(int64_t index, float value)
{
    if (index < 0 || index >= kUniversalParams) return;
    if (routeFactoryParam(index, value)) return;
    writeSlotParam(*this, index, value);
}

bool EngineState::routeFactoryParam(int64_t index, float value)
{
    if (!factoryActive) return false;
    DSPHost& h = dspHost();
    switch (instrumentMode.kind) {
    case Case::drums:
        // Parameters 1-3 trigger the kit's voice groups; every other index is taken and ignored.
        if (InstrumentFeature* f = features_.instrument(Case::drums, "setParam")) f->setParam(index, value);
        return true;
    case Case::metronome:
        if (index == 1) h.writeExtParamFloat(192, value);
        return true;
    case Case::fm:
    case Case::string:
    case Case::controller:
        if (InstrumentFeature* f = features_.instrument(instrumentMode.kind, "setParam"))
            return f->setParam(index, value);
        return false;
    case Case::universal: return routeCoreParam(index, value);
    case Case::wavetable: return routeStringNEONParam(index, value);
    case Case::noe: return routeNOEParam(index, value);
    case Case::gbp: return routeGBPParam(index, value);
    case Case::hrs: return routeHRSParam(index, value);
    case Case::binaural:
        if (index == 1) h.writeExtParamFloat(128, twoCos(value));
        return true;
    default: return false;
    }
}

bool EngineState::routeCoreParam(int64_t index, float value)
{
    DSPHost& h = dspHost();
    switch (index) {
    case 1:
    case 100: h.writeExtParamFloat(512, value); break;
    case 30:
        universalLastCutoff = value;
        writeLowpassCoeffsWithQ(384, value, universalLastResonanceQ, kRate);
        break;
    case 31: {
        const float q = value * 9.293f + 0.707f;
        universalLastResonanceQ = q;
        const float cutoff = universalLastCutoff > 0.0f ? universalLastCutoff.get() : 5000.0f;
        writeLowpassCoeffsWithQ(384, cutoff, q, kRate);
        break;
    }
    case 50: h.writeExtParamFloat(448, rateOf(value)); break;
    case 51: h.writeExtParamFloat(452, rateOf(value)); break;
    case 52: h.writeExtParamFloat(456, value); break;
    case 53: h.writeExtParamFloat(460, rateOf(value)); break;
    default: break;
    }
    return true;
}

bool EngineState::routeStringNEONParam(int64_t index, float value)
{
    DSPHost& h = dspHost();
    switch (index) {
    case 1: h.writeExtParamFloat(512, value); break;
    case 3: h.writeExtParamFloat(448, value); break;
    case 4: h.writeExtParamFloat(452, value); break;
    case 5: h.writeExtParamFloat(456, value); break;
    case 6: h.writeExtParamFloat(460, value); break;
    case 7: {
        const float u = value > 0.999f ? 0.0009999871f : 1.0f - std::max(value, 0.001f);
        writeLowpassCoeffs(384, -7639.4375f * std::log(u), kRate);
        break;
    }
    default: break;
    }
    return true;
}

bool EngineState::routeNOEParam(int64_t index, float value)
{
    DSPHost& h = dspHost();
    switch (index) {
    case 1: h.writeExtParamFloat(64, twoCos(value)); break;
    case 2: h.writeExtParamFloat(128, twoCos(value)); break;
    case 3: h.writeExtParamFloat(192, value); break;
    case 4: h.writeExtParamFloat(260, value); break;
    case 5: h.writeExtParamFloat(68, value); break;
    case 6: h.writeExtParamFloat(320, value); break;
    default: break;
    }
    return true;
}

bool EngineState::routeGBPParam(int64_t index, float value)
{
    if (index == 2) dspHost().writeExtParamFloat(128, twoCos(value));
    else if (index == 3) dspHost().writeExtParamFloat(192, value);
    return true;
}

bool EngineState::routeHRSParam(int64_t index, float value)
{
    if (index == 0) dspHost().writeExtParamFloat(64, value / kRate);
    else if (index == 1) dspHost().writeExtParamFloat(192, value);
    return true;
}

namespace {
void writeLowpass(DSPHost& h, int64_t byteBase, float cutoff, float alphaDivisor, float sr)
{
    float f = std::isnan(cutoff) ? 20.0f : std::max(std::min(cutoff, 0.49f * sr), 20.0f);
    const float w = f * 6.283185f / sr;
    const float alpha = std::sin(w) / alphaDivisor;
    const float a0 = 1.0f + alpha;
    const float cw = std::cos(w);
    const float b0 = (1.0f - cw) * 0.5f / a0;
    const float values[5] = {b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0};
    for (int k = 0; k < 5; ++k) h.writeExtParamFloat(byteBase + 4 * k, values[k]);
}
} // namespace

void EngineState::writeLowpassCoeffs(int64_t byteBase, float cutoff, float sr)
{
    writeLowpass(dspHost(), byteBase, cutoff, 2.0f, sr);
}

void EngineState::writeLowpassCoeffsWithQ(int64_t byteBase, float cutoff, float q, float sr)
{
    // A Q that is not a number falls back to the floor like any Q below it.
    const float qq = std::isnan(q) ? 0.1f : std::max(q, 0.1f);
    writeLowpass(dspHost(), byteBase, cutoff, 2.0f * qq, sr);
}

} // namespace zv
