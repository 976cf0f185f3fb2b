#pragma once
// The effect words of the graph language: every word the graph texts may name, and for those that
// process audio on the effects bus, their processor. Words that name instruments, generators or
// modulation nodes are known (a graph naming them reads) but play nothing on the bus.
#include <string_view>

#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {

bool isEffectWord(std::string_view word);
// The processor of a word, or null for a word that has none.
const EffectProcessor* processorFor(std::string_view word);

} // namespace zv::fx
