#pragma once
// The effect graph walked by zv_graph_walk every buffer: two sets of node entries, orders and
// effect tables (live for the walker, shadow for the main thread), 64 node buffers, the source
// records with their curves, and the output buffer. All memory is the application's.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "zv_graph_walk/GraphWalkLayout.h"

namespace zv {

using graphwalk::EffectEntry;
using graphwalk::GraphWalkContext;

class AudioGraphState {
public:
    // Room for the arrangement's tracks, the loaded file and the mixers that sum them.
    static constexpr int kMaxNodes = 80;
    static constexpr int kNodeBufferFloats = 4096;
    // Arrangement track i is node i; the waveform editor's loaded file is this node.
    static constexpr int kMaxTrackNodes = 64;
    static constexpr int kLoadedFileNode = 64;

    AudioGraphState();
    ~AudioGraphState();
    AudioGraphState(const AudioGraphState&) = delete;
    AudioGraphState& operator=(const AudioGraphState&) = delete;

    void clear();
    void setSourceNode(int64_t index, float gain, float pan, bool bypass,
                       std::span<const uint32_t> inputs);
    void setOutputNode(int64_t index, std::span<const uint32_t> inputs);
    // A node whose buffer the caller fills before the walk; the walker applies gain and pan.
    void setPassThroughNode(int64_t index, float gain, float pan);
    // A node that sums its inputs (at most graphwalk::kMaxInputs), each at unity, times `gain`.
    void setMixerNode(int64_t index, std::span<const uint32_t> inputs, float gain);
    // A node that sums its inputs and runs effect-table entry effectIdx over them.
    void setEffectNode(int64_t index, std::span<const uint32_t> inputs, int32_t effectIdx);
    // Entry index of the shadow effect table (an index of 64 or more is ignored).
    void setEffectEntry(int64_t index, const EffectEntry& entry);
    void setSourceData(int64_t index, const float* samplesPtr, uint64_t lengthFrames,
                       uint32_t channels, float sampleRate, double position, float playbackRate,
                       bool looping, bool bypass);
    void setSourcePlaybackRate(int64_t index, float rate);
    void setOrder(std::span<const uint32_t> order);
    void setBendCurve(int64_t index, std::span<const float> times, std::span<const float> values);
    void setDriveCurve(int64_t index, std::span<const float> times, std::span<const float> values);
    void setSpectralCurve(int64_t index, std::span<const float> times,
                          std::span<const float> values);
    void setTimeWarpCurve(int64_t index, std::span<const float> times,
                          std::span<const float> values);
    void finalize(int64_t nodeCount);
    GraphWalkContext makeContext(uint64_t frames, uint64_t channels) const;
    float* outputBufferPtr() const { return outputBuffer; }

    // Writes the shadow set and the shared source records only once no walk begun before the
    // last swap (or clear) can still be running: two callbacks completed since, a later callback
    // entered, or no callback is being made at all. False when none came about in time.
    bool waitUntilShadowWritable(int timeoutMs = 500) const;

    // Mixer controls of a node, written in place into both sets (single words) and reapplied
    // at every finalize, so they survive a reload of the graph.
    bool setNodeGain(int64_t index, float gain);
    bool setNodePan(int64_t index, float pan);
    bool setNodeBypass(int64_t index, bool bypass);
    bool setNodeMute(int64_t index, bool muted);
    bool setNodeSolo(int64_t index, bool soloed);
    bool setNodeSend(int64_t index, uint32_t bus, float level);
    // A send that takes the node's signal before its fader (and pan): mixed by mixPreFaderSends
    // instead of mixSends. Mute and solo still silence it.
    bool setNodeSendPreFader(int64_t index, uint32_t bus, bool pre);
    bool nodeSendPreFader(int64_t index, uint32_t bus) const;
    // Forgets what the mixer set on a node (a track that is gone): unity, centre, no mute or solo.
    void resetNodeMix(int64_t index);
    float nodeSend(int64_t index, uint32_t bus) const;
    // The mixer controls last set on a node (main thread); a node never set reads unity gain.
    struct NodeMix {
        float gain = 1.0f;
        float pan = 0.0f;
        bool bypass = false;
        bool muted = false;
        bool soloed = false;
    };
    NodeMix nodeMix(int64_t index) const;
    // Audio thread: adds the post-fader node signals of the live walk into the mono send buses.
    void mixSends(float* sendA, float* sendB, uint64_t frames, uint64_t channels) const;
    // Audio thread, before the walk: adds the pre-fader sends of the arrangement's track nodes.
    void mixPreFaderSends(float* sendA, float* sendB, uint64_t frames, uint64_t channels) const;
    // Audio thread: raises each walked node's held peak to its post-fader buffer's peak.
    void measureNodePeaks(uint64_t frames, uint64_t channels);
    // Main thread: the highest absolute sample of a node's output since the last take (0 for a
    // node outside the graph), and starts the next hold.
    float takeNodePeak(int64_t index);

    graphwalk::NodeEntry* nodeEntry(void* table, int64_t index) const {
        return static_cast<graphwalk::NodeEntry*>(table) + index;
    }
    graphwalk::SourceRecord* sourceRecord(int64_t index) const {
        return static_cast<graphwalk::SourceRecord*>(sourceData) + index;
    }

    void* nodeEntriesA = nullptr;
    void* nodeEntriesB = nullptr;
    uint32_t* orderA = nullptr;
    uint32_t* orderB = nullptr;
    EffectEntry* effectTableA = nullptr;
    EffectEntry* effectTableB = nullptr;
    std::atomic<void*> liveNodeEntries{nullptr};
    std::atomic<uint32_t*> liveOrder{nullptr};
    std::atomic<EffectEntry*> liveEffectTable{nullptr};
    void* shadowNodeEntries = nullptr;
    uint32_t* shadowOrder = nullptr;
    EffectEntry* shadowEffectTable = nullptr;
    uint64_t* bufPtrs = nullptr;
    float* nodeBuffers = nullptr;
    float* tempBuffer = nullptr;
    void* sourceData = nullptr;
    float* outputBuffer = nullptr;
    int64_t nodeCount = 0;
    int64_t orderCount = 0;
    int64_t effectCount = 0;
    std::atomic<bool> populated{false};
    std::atomic<int64_t> liveNodeCount{0};
    std::atomic<int64_t> liveOrderCount{0};
    std::atomic<int64_t> liveEffectCount{0};
    std::atomic<uint64_t> generation{0};
    // Pass-through nodes [0, trackNodes) whose buffers the arrangement fills before each walk.
    std::atomic<uint32_t> trackNodes{0};
    // The walk's output is this many times too quiet: mixers summing many tracks keep headroom
    // under the walker's output clamp, and the render callback restores the level.
    std::atomic<float> outputScale{1.0f};

private:
    struct Mix {
        float gain = 1.0f;
        float pan = 0.0f;
        bool bypass = false;
        bool muted = false;
        bool soloed = false;
        bool touched = false;
    };
    void writeNode(int64_t index, uint32_t type, float gain, float pan, bool bypass,
                   std::span<const uint32_t> inputs, int32_t effectIdx);
    void setCurve(int64_t index, size_t countOffset, size_t timesOffset, size_t valuesOffset,
                  std::span<const float> times, std::span<const float> values);
    void applyMix(void* table, int64_t index) const;
    void applyMixAll();
    void markSwap();

    std::array<Mix, kMaxNodes> mix_{};
    // Which set the walker reads (0: A, 1: B) and each set's order count: one atomic load gives
    // the walker a set whose tables and count belong together.
    std::atomic<int> liveSet_{0};
    std::array<std::atomic<int64_t>, 2> setOrderCount_{};
    std::array<std::array<std::atomic<float>, kMaxNodes>, 2> sendLevels_{};
    std::array<std::array<std::atomic<bool>, kMaxNodes>, 2> sendPre_{};
    // Nodes that mute or another node's solo silences (pre-fader sends honour it).
    std::array<std::atomic<bool>, kMaxNodes> silenced_{};
    std::array<std::atomic<float>, kMaxNodes> nodePeaks_{};
    int64_t swapGeneration_ = 0;
    uint64_t swapHeartbeat_ = 0;
    mutable bool shadowWritable_ = true;
};

// Binding of the graph walker library: opens it, binds its three exports and installs the
// effect dispatch. (A "dylib" here is the shared object libzv_graph_walk.so, opened by dlopen.)
class ForthGraphWalkDylib {
public:
    // Absent on any failure (with the line the failure calls for).
    static std::shared_ptr<ForthGraphWalkDylib> create();
    // Opens the library at an explicit path (tests).
    static std::shared_ptr<ForthGraphWalkDylib> createAt(const std::string& path);
    ~ForthGraphWalkDylib();
    ForthGraphWalkDylib(const ForthGraphWalkDylib&) = delete;
    ForthGraphWalkDylib& operator=(const ForthGraphWalkDylib&) = delete;

    // Audio thread: one walk over the context.
    void call(GraphWalkContext& ctx) const;

    void* library = nullptr;
    uint64_t* ctxVarPtr = nullptr;
    uint64_t* dispatchVarPtr = nullptr;
    void (*walkFn)() = nullptr;

private:
    ForthGraphWalkDylib() = default;
};

// Where the graph walker library is looked for: the native library folder, then the build tree.
std::string resolveGraphWalkLibrary();

} // namespace zv

extern "C" void audioGraphDispatchEffect(uint64_t effectIdx, uint64_t buffer, uint64_t frames,
                                         uint64_t channels, uint64_t effectTable);
