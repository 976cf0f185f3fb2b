#include "bridge/dsp/FactoryInstance.h"

#include <cstdlib>
#include <cstring>

#include "bridge/dsp/DSPHost.h"

namespace zv {

namespace {

struct Layout {
    std::size_t block, dreg, output, sendA, sendB, viz, midi, voices, arena, total;
};
constexpr Layout makeLayout()
{
    Layout l{};
    BufferCarver c;
    auto take = [&](std::size_t bytes) { return c.take(bytes); };
    l.block = take(DSPHost::kFactoryBlockBytes);
    l.dreg = take(DSPHost::kDregBytes);
    l.output = take(2 * DSPHost::kMaxRenderFrames * 4);
    l.sendA = take(DSPHost::kSendFloats * 4);
    l.sendB = take(DSPHost::kSendFloats * 4);
    l.viz = take(DSPHost::kVizFloats * 4);
    l.midi = take(64);
    l.voices = take(64 * DSPHost::kVoiceStateCount);
    l.arena = take(DSPHost::kStageArenaFloats * 4);
    l.total = c.at;
    return l;
}
constexpr Layout kLayout = makeLayout();

} // namespace

FactoryInstance::FactoryInstance()
{
    allocation_ = std::aligned_alloc(64, kLayout.total);
    if (allocation_ == nullptr) std::abort();
    std::memset(allocation_, 0, kLayout.total);
    auto* base = static_cast<uint8_t*>(allocation_);
    block = base + kLayout.block;
    dreg = base + kLayout.dreg;
    output = reinterpret_cast<float*>(base + kLayout.output);
    sendA = reinterpret_cast<float*>(base + kLayout.sendA);
    sendB = reinterpret_cast<float*>(base + kLayout.sendB);
    // The context words the code receives, in the host's order: sends, visualisation, MIDI
    // scratch, five voice states, the stage delay arena.
    context[0] = reinterpret_cast<uint64_t>(sendA);
    context[1] = reinterpret_cast<uint64_t>(sendB);
    context[2] = reinterpret_cast<uint64_t>(base + kLayout.viz);
    context[3] = reinterpret_cast<uint64_t>(base + kLayout.midi);
    for (std::size_t i = 0; i < 5; ++i) context[4 + i] = reinterpret_cast<uint64_t>(base + kLayout.voices + 64 * i);
    context[9] = reinterpret_cast<uint64_t>(base + kLayout.arena);
}

FactoryInstance::~FactoryInstance() { std::free(allocation_); }

void FactoryInstance::load(const uint8_t* from)
{
    std::memcpy(block, from, DSPHost::kFactoryBlockBytes);
    auto* base = static_cast<uint8_t*>(allocation_);
    std::memset(dreg, 0, DSPHost::kDregBytes);
    std::memset(base + kLayout.voices, 0, 64 * DSPHost::kVoiceStateCount);
    std::memset(base + kLayout.arena, 0, DSPHost::kStageArenaFloats * 4);
}

} // namespace zv
