#pragma once
// One source node playing interleaved stereo samples into the output node, as a file load sets
// up a graph: the graph walk then puts the samples into the mix.
#include <cstdint>
#include <vector>

#include "bridge/AudioGraphState.h"

namespace zv::test {

// The samples must outlive the graph's use of them.
inline void playStereoSource(AudioGraphState& graph, const std::vector<float>& samples, bool looping)
{
    graph.clear();
    graph.setSourceNode(0, 1.0f, 0.0f, false, {});
    graph.setSourceData(0, samples.data(), samples.size() / 2, 2, 48000.0f, 0.0, 1.0f, looping, false);
    const uint32_t in0[] = {0};
    graph.setOutputNode(1, in0);
    const uint32_t order[] = {0, 1};
    graph.setOrder(order);
    graph.finalize(2);
}

} // namespace zv::test
