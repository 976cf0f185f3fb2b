#pragma once
// The name a mixer gives an audio track by its node type: "SRC n", "FX n", "MIX", "OUT",
// "SYN n", or "N" followed by n for any other type (n = the track's index).
#include <QString>

#include "state/EngineTypes.h"

namespace zv {

QString trackDisplayName(const TrackState& track);

} // namespace zv
