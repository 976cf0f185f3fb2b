// EFX-DRIVE, the node graph's overdrive: the graph walker's cubic soft clip, normalised so a
// full-scale sample stays full scale. Parameters: drive (a gain, 1 clean to 100), mix (0 dry,
// 1 driven only).
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct DriveState {
    uint32_t unused;
};

inline float softclip(float y)
{
    if (std::fabs(y) > 3.0f) return y < 0.0f ? -1.0f : 1.0f;
    return y * (27.0f + y * y) / (27.0f + 9.0f * y * y);
}

void processDrive(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t)
{
    const EffectParams& p = paramsAt(params);
    const float drive = param(p, 0, 2.0f, 1.0f, 100.0f);
    const float mix = param(p, 1, 0.7f, 0.0f, 1.0f);
    if (drive <= 1.0010234f || mix == 0.0f) return;
    const float norm = 1.0f / softclip(drive);
    const float dry = 1.0f - mix;
    const uint64_t n = uint64_t(frames) * channels;
    for (uint64_t i = 0; i < n; ++i) {
        const float u = buf[i] / kBusLevel;
        buf[i] = (dry * u + mix * softclip(u * drive) * norm) * kBusLevel;
    }
}

} // namespace

const EffectProcessor kDriveEffect{"EFX-DRIVE", 2, {2.0f, 0.7f}, sizeof(DriveState), &processDrive};

} // namespace zv::fx
