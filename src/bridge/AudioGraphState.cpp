#include "bridge/AudioGraphState.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bridge/AudioCallbackState.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv {

using graphwalk::NodeEntry;
using graphwalk::SourceRecord;

namespace {

// A node's signal into a mono send bus: the mean of a stereo pair, else the first channel.
void addToSend(float* dst, const float* buf, float level, uint64_t frames, uint64_t channels) {
    if (channels == 2) {
        for (uint64_t f = 0; f < frames; ++f) dst[f] += level * 0.5f * (buf[2 * f] + buf[2 * f + 1]);
    } else {
        for (uint64_t f = 0; f < frames; ++f) dst[f] += level * buf[f * channels];
    }
}

void* zeroedBlock(size_t bytes) {
    void* p = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (p == nullptr) std::abort();
    std::memset(p, 0, bytes);
    return p;
}

template <class T>
void storeWord(T& word, T value) {
    std::atomic_ref<T>(word).store(value, std::memory_order_relaxed);
}

} // namespace

AudioGraphState::AudioGraphState() {
    nodeEntriesA = zeroedBlock(kMaxNodes * sizeof(NodeEntry));
    nodeEntriesB = zeroedBlock(kMaxNodes * sizeof(NodeEntry));
    orderA = static_cast<uint32_t*>(zeroedBlock(kMaxNodes * sizeof(uint32_t)));
    orderB = static_cast<uint32_t*>(zeroedBlock(kMaxNodes * sizeof(uint32_t)));
    effectTableA = static_cast<EffectEntry*>(zeroedBlock(kMaxNodes * sizeof(EffectEntry)));
    effectTableB = static_cast<EffectEntry*>(zeroedBlock(kMaxNodes * sizeof(EffectEntry)));
    liveNodeEntries = nodeEntriesA;
    liveOrder = orderA;
    liveEffectTable = effectTableA;
    shadowNodeEntries = nodeEntriesB;
    shadowOrder = orderB;
    shadowEffectTable = effectTableB;
    bufPtrs = static_cast<uint64_t*>(zeroedBlock(kMaxNodes * sizeof(uint64_t)));
    nodeBuffers = static_cast<float*>(zeroedBlock(size_t(kMaxNodes) * kNodeBufferFloats * 4));
    tempBuffer = static_cast<float*>(zeroedBlock(kNodeBufferFloats * 4));
    sourceData = zeroedBlock(kMaxNodes * sizeof(SourceRecord));
    outputBuffer = static_cast<float*>(zeroedBlock(kNodeBufferFloats * 4));
    for (int i = 0; i < kMaxNodes; ++i)
        bufPtrs[i] = reinterpret_cast<uint64_t>(nodeBuffers + size_t(i) * kNodeBufferFloats);
    for (auto& bus : sendLevels_)
        for (auto& l : bus) l.store(0.0f, std::memory_order_relaxed);
}

AudioGraphState::~AudioGraphState() {
    for (void* p : {nodeEntriesA, nodeEntriesB, static_cast<void*>(orderA),
                    static_cast<void*>(orderB), static_cast<void*>(effectTableA),
                    static_cast<void*>(effectTableB), static_cast<void*>(bufPtrs),
                    static_cast<void*>(nodeBuffers), static_cast<void*>(tempBuffer), sourceData,
                    static_cast<void*>(outputBuffer)})
        std::free(p);
}

bool AudioGraphState::waitUntilShadowWritable(int timeoutMs) const {
    if (shadowWritable_) return true;
    // A walk begun before the swap has ended once two callbacks completed since, or once a later
    // callback has entered (callbacks are serialised), or when no callback is being made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int quietPolls = 0;
    for (;;) {
        if (readCallbackGeneration() >= swapGeneration_ + 2 ||
            readAudioCallbackHeartbeat() > swapHeartbeat_)
            return shadowWritable_ = true;
        if (++quietPolls > 10) return shadowWritable_ = true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void AudioGraphState::markSwap() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    swapGeneration_ = readCallbackGeneration();
    swapHeartbeat_ = readAudioCallbackHeartbeat();
    shadowWritable_ = false;
}

void AudioGraphState::clear() {
    populated.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    markSwap();
    waitUntilShadowWritable();
    std::memset(shadowNodeEntries, 0, kMaxNodes * sizeof(NodeEntry));
    std::memset(sourceData, 0, kMaxNodes * sizeof(SourceRecord));
    nodeCount = 0;
    orderCount = 0;
    effectCount = 0;
}

void AudioGraphState::writeNode(int64_t index, uint32_t type, float gain, float pan, bool bypass,
                                std::span<const uint32_t> inputs, int32_t effectIdx) {
    if (index < 0 || index >= kMaxNodes) return;
    waitUntilShadowWritable();
    NodeEntry* e = nodeEntry(shadowNodeEntries, index);
    std::memset(e, 0, sizeof(NodeEntry));
    e->type = type;
    e->gain = gain;
    e->pan = pan;
    e->bypass = bypass ? 1 : 0;
    e->inputCount = static_cast<uint32_t>(std::min<size_t>(inputs.size(), graphwalk::kMaxInputs));
    for (uint32_t i = 0; i < e->inputCount; ++i) e->inputs[i] = inputs[i];
    e->excludedInput = graphwalk::kNone;
    e->effectIdx = static_cast<uint32_t>(effectIdx);
    nodeCount = std::max<int64_t>(nodeCount, index + 1);
}

void AudioGraphState::setSourceNode(int64_t index, float gain, float pan, bool bypass,
                                    std::span<const uint32_t> inputs) {
    writeNode(index, graphwalk::kSource, gain, pan, bypass, inputs, -1);
}

void AudioGraphState::setOutputNode(int64_t index, std::span<const uint32_t> inputs) {
    writeNode(index, graphwalk::kOutput, 1.0f, 0.0f, false, inputs, -1);
}

void AudioGraphState::setPassThroughNode(int64_t index, float gain, float pan) {
    writeNode(index, graphwalk::kPassThrough, gain, pan, false, {}, -1);
}

void AudioGraphState::setMixerNode(int64_t index, std::span<const uint32_t> inputs, float gain) {
    writeNode(index, graphwalk::kMixer, gain, 0.0f, false, inputs, -1);
    if (index < 0 || index >= kMaxNodes) return;
    NodeEntry* e = nodeEntry(shadowNodeEntries, index);
    for (uint32_t i = 0; i < e->inputCount; ++i) {
        e->inputGains[i] = 1.0f;
        e->inputPans[i] = 0.0f;
    }
}

void AudioGraphState::setEffectNode(int64_t index, std::span<const uint32_t> inputs,
                                    int32_t effectIdx) {
    writeNode(index, graphwalk::kEffect, 1.0f, 0.0f, false, inputs, effectIdx);
}

void AudioGraphState::setEffectEntry(int64_t index, const EffectEntry& entry) {
    if (index < 0 || index >= kMaxNodes) return;
    waitUntilShadowWritable();
    shadowEffectTable[index] = entry;
    effectCount = std::max<int64_t>(effectCount, index + 1);
}

void AudioGraphState::setSourceData(int64_t index, const float* samplesPtr, uint64_t lengthFrames,
                                    uint32_t channels, float sampleRate, double position,
                                    float playbackRate, bool looping, bool bypass) {
    if (index < 0 || index >= kMaxNodes) return;
    if (populated.load()) {
        // A live graph may be reading this record: take the graph off the air first.
        populated.store(false);
        markSwap();
    }
    waitUntilShadowWritable();
    SourceRecord* r = sourceRecord(index);
    r->samplesPtr = reinterpret_cast<uint64_t>(samplesPtr);
    r->lengthFrames = lengthFrames;
    r->channels = channels;
    r->sampleRate = sampleRate;
    r->position = position;
    storeWord(r->playbackRate, playbackRate);
    storeWord(r->looping, looping ? 1u : 0u);
    storeWord(r->bypass, bypass ? 1u : 0u);
    storeWord(r->posInt, uint64_t{0});
    storeWord(r->posFrac, 0.0f);
}

void AudioGraphState::setSourcePlaybackRate(int64_t index, float rate) {
    if (index < 0 || index >= kMaxNodes) return;
    storeWord(sourceRecord(index)->playbackRate, rate);
}

void AudioGraphState::setOrder(std::span<const uint32_t> order) {
    waitUntilShadowWritable();
    const size_t n = std::min<size_t>(order.size(), kMaxNodes);
    size_t kept = 0;
    // An index outside the node tables would send the walker into foreign memory.
    for (size_t i = 0; i < n; ++i)
        if (order[i] < uint32_t(kMaxNodes)) shadowOrder[kept++] = order[i];
    orderCount = static_cast<int64_t>(kept);
}

void AudioGraphState::setCurve(int64_t index, size_t countOffset, size_t timesOffset,
                               size_t valuesOffset, std::span<const float> times,
                               std::span<const float> values) {
    if (index < 0 || index >= kMaxNodes) return;
    auto* base = reinterpret_cast<uint8_t*>(sourceRecord(index));
    const uint32_t n = static_cast<uint32_t>(
        std::min<size_t>({times.size(), values.size(), graphwalk::kMaxCurvePoints}));
    auto* count = reinterpret_cast<uint32_t*>(base + countOffset);
    auto* tm = reinterpret_cast<float*>(base + timesOffset);
    auto* v = reinterpret_cast<float*>(base + valuesOffset);
    // Shrink the count first so a walk never reads points that are being rewritten.
    if (n < std::atomic_ref<uint32_t>(*count).load(std::memory_order_relaxed)) storeWord(*count, n);
    for (uint32_t i = 0; i < n; ++i) {
        storeWord(tm[i], times[i]);
        storeWord(v[i], values[i]);
    }
    std::atomic_thread_fence(std::memory_order_release);
    storeWord(*count, n);
}

void AudioGraphState::setBendCurve(int64_t index, std::span<const float> times,
                                   std::span<const float> values) {
    setCurve(index, offsetof(SourceRecord, bendCount), offsetof(SourceRecord, bendTimes),
             offsetof(SourceRecord, bendValues), times, values);
}
void AudioGraphState::setDriveCurve(int64_t index, std::span<const float> times,
                                    std::span<const float> values) {
    setCurve(index, offsetof(SourceRecord, driveCount), offsetof(SourceRecord, driveTimes),
             offsetof(SourceRecord, driveValues), times, values);
}
void AudioGraphState::setSpectralCurve(int64_t index, std::span<const float> times,
                                       std::span<const float> values) {
    setCurve(index, offsetof(SourceRecord, spectralCount), offsetof(SourceRecord, spectralTimes),
             offsetof(SourceRecord, spectralValues), times, values);
}
void AudioGraphState::setTimeWarpCurve(int64_t index, std::span<const float> times,
                                       std::span<const float> values) {
    setCurve(index, offsetof(SourceRecord, timeWarpCount), offsetof(SourceRecord, timeWarpTimes),
             offsetof(SourceRecord, timeWarpValues), times, values);
}

void AudioGraphState::finalize(int64_t count) {
    nodeCount = std::clamp<int64_t>(count, 0, kMaxNodes);
    applyMixAll();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    void* oldLiveEntries = liveNodeEntries.load();
    uint32_t* oldLiveOrder = liveOrder.load();
    EffectEntry* oldLiveEffects = liveEffectTable.load();
    liveNodeEntries.store(shadowNodeEntries);
    liveOrder.store(shadowOrder);
    liveEffectTable.store(shadowEffectTable);
    shadowNodeEntries = oldLiveEntries;
    shadowOrder = oldLiveOrder;
    shadowEffectTable = oldLiveEffects;
    const int next = 1 - liveSet_.load(std::memory_order_relaxed);
    setOrderCount_[next].store(orderCount, std::memory_order_relaxed);
    liveSet_.store(next, std::memory_order_release);
    liveNodeCount.store(nodeCount);
    liveOrderCount.store(orderCount);
    liveEffectCount.store(effectCount);
    generation.fetch_add(1);
    populated.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    markSwap();
}

GraphWalkContext AudioGraphState::makeContext(uint64_t frames, uint64_t channels) const {
    GraphWalkContext c{};
    c.outputBuf = reinterpret_cast<uint64_t>(outputBuffer);
    c.bufsPtr = reinterpret_cast<uint64_t>(bufPtrs);
    c.tempBuf = reinterpret_cast<uint64_t>(tempBuffer);
    // One load picks the set, so order, nodes, effects and count never mix two finalizations.
    const int set = liveSet_.load(std::memory_order_acquire);
    c.orderPtr = reinterpret_cast<uint64_t>(set == 0 ? orderA : orderB);
    c.nodesPtr = reinterpret_cast<uint64_t>(set == 0 ? nodeEntriesA : nodeEntriesB);
    c.effectTblPtr = reinterpret_cast<uint64_t>(set == 0 ? effectTableA : effectTableB);
    c.orderCount = static_cast<uint64_t>(setOrderCount_[set].load(std::memory_order_relaxed));
    c.frames = frames;
    c.channels = channels;
    c.sourceDataPtr = reinterpret_cast<uint64_t>(sourceData);
    return c;
}

void AudioGraphState::applyMix(void* table, int64_t index) const {
    NodeEntry* e = nodeEntry(table, index);
    const Mix& m = mix_[index];
    const bool anySolo = std::any_of(mix_.begin(), mix_.end(), [](const Mix& x) { return x.soloed; });
    // Solo silences what makes sound of its own: sources and the arrangement's track nodes.
    const bool isSource = e->type == graphwalk::kSource || e->type == graphwalk::kPassThrough;
    if (!m.touched && !(anySolo && isSource)) return;
    float gain = m.touched ? m.gain : std::atomic_ref<float>(e->gain).load(std::memory_order_relaxed);
    if (m.muted || (anySolo && isSource && !m.soloed)) gain = 0.0f;
    storeWord(e->gain, gain);
    if (m.touched) {
        storeWord(e->pan, m.pan);
        storeWord(e->bypass, m.bypass ? 1u : 0u);
    }
}

void AudioGraphState::applyMixAll() {
    for (void* table : {liveNodeEntries.load(), shadowNodeEntries})
        for (int64_t i = 0; i < kMaxNodes; ++i) applyMix(table, i);
    const bool anySolo = std::any_of(mix_.begin(), mix_.end(), [](const Mix& x) { return x.soloed; });
    for (int64_t i = 0; i < kMaxNodes; ++i)
        silenced_[size_t(i)].store(mix_[size_t(i)].muted || (anySolo && !mix_[size_t(i)].soloed),
                                   std::memory_order_relaxed);
}

AudioGraphState::NodeMix AudioGraphState::nodeMix(int64_t index) const {
    if (index < 0 || index >= kMaxNodes) return {};
    const Mix& m = mix_[index];
    if (!m.touched) return {.soloed = m.soloed};
    return {m.gain, m.pan, m.bypass, m.muted, m.soloed};
}

bool AudioGraphState::setNodeGain(int64_t index, float gain) {
    if (index < 0 || index >= kMaxNodes || !std::isfinite(gain)) return false;
    mix_[index].gain = gain;
    mix_[index].touched = true;
    applyMixAll();
    return true;
}

bool AudioGraphState::setNodePan(int64_t index, float pan) {
    if (index < 0 || index >= kMaxNodes || !std::isfinite(pan)) return false;
    mix_[index].pan = std::clamp(pan, -1.0f, 1.0f);
    mix_[index].touched = true;
    applyMixAll();
    return true;
}

bool AudioGraphState::setNodeBypass(int64_t index, bool bypass) {
    if (index < 0 || index >= kMaxNodes) return false;
    mix_[index].bypass = bypass;
    mix_[index].touched = true;
    applyMixAll();
    return true;
}

bool AudioGraphState::setNodeMute(int64_t index, bool muted) {
    if (index < 0 || index >= kMaxNodes) return false;
    mix_[index].muted = muted;
    mix_[index].touched = true;
    applyMixAll();
    return true;
}

bool AudioGraphState::setNodeSolo(int64_t index, bool soloed) {
    if (index < 0 || index >= kMaxNodes) return false;
    if (!mix_[index].touched) {
        // Keep the gain the node was written with.
        mix_[index].gain = nodeEntry(liveNodeEntries.load(), index)->gain;
        mix_[index].pan = nodeEntry(liveNodeEntries.load(), index)->pan;
        mix_[index].touched = true;
    }
    mix_[index].soloed = soloed;
    // Sources silenced by another node's solo get their own gain back when solo ends. Only the
    // nodes the graph walks: an unused entry reads as a source of gain 0 and must not be taken
    // for one (a node written there later would keep that gain).
    const uint32_t* order = liveOrder.load();
    const int64_t walked = liveOrderCount.load();
    for (int64_t k = 0; k < walked; ++k) {
        const int64_t i = order[k];
        if (i >= kMaxNodes || mix_[i].touched) continue;
        const NodeEntry* e = nodeEntry(liveNodeEntries.load(), i);
        if (e->type == graphwalk::kSource || e->type == graphwalk::kPassThrough) {
            mix_[i].gain = e->gain;
            mix_[i].pan = e->pan;
            mix_[i].touched = true;
        }
    }
    applyMixAll();
    return true;
}

bool AudioGraphState::setNodeSend(int64_t index, uint32_t bus, float level) {
    if (index < 0 || index >= kMaxNodes || bus > 1 || !std::isfinite(level)) return false;
    sendLevels_[bus][index].store(std::max(level, 0.0f), std::memory_order_relaxed);
    return true;
}

void AudioGraphState::resetNodeMix(int64_t index) {
    if (index < 0 || index >= kMaxNodes) return;
    mix_[index] = Mix{};
    mix_[index].touched = true;
    for (auto& bus : sendLevels_) bus[index].store(0.0f, std::memory_order_relaxed);
    for (auto& bus : sendPre_) bus[index].store(false, std::memory_order_relaxed);
    applyMixAll();
}

bool AudioGraphState::setNodeSendPreFader(int64_t index, uint32_t bus, bool pre) {
    if (index < 0 || index >= kMaxNodes || bus > 1) return false;
    sendPre_[bus][index].store(pre, std::memory_order_relaxed);
    return true;
}

bool AudioGraphState::nodeSendPreFader(int64_t index, uint32_t bus) const {
    if (index < 0 || index >= kMaxNodes || bus > 1) return false;
    return sendPre_[bus][index].load(std::memory_order_relaxed);
}

float AudioGraphState::nodeSend(int64_t index, uint32_t bus) const {
    if (index < 0 || index >= kMaxNodes || bus > 1) return 0.0f;
    return sendLevels_[bus][index].load(std::memory_order_relaxed);
}

void AudioGraphState::mixSends(float* sendA, float* sendB, uint64_t frames,
                               uint64_t channels) const {
    const uint32_t* order = liveOrder.load(std::memory_order_acquire);
    const int64_t count = liveOrderCount.load(std::memory_order_acquire);
    for (int64_t k = 0; k < count; ++k) {
        const uint32_t n = order[k];
        if (n >= uint32_t(kMaxNodes)) continue;
        const float* buf = reinterpret_cast<const float*>(bufPtrs[n]);
        for (uint32_t bus = 0; bus < 2; ++bus) {
            const float level = sendLevels_[bus][n].load(std::memory_order_relaxed);
            if (level <= 0.0f || sendPre_[bus][n].load(std::memory_order_relaxed)) continue;
            addToSend(bus == 0 ? sendA : sendB, buf, level, frames, channels);
        }
    }
}

void AudioGraphState::mixPreFaderSends(float* sendA, float* sendB, uint64_t frames,
                                       uint64_t channels) const {
    const uint32_t tracks = std::min<uint32_t>(trackNodes.load(std::memory_order_acquire), kMaxTrackNodes);
    for (uint32_t n = 0; n < tracks; ++n) {
        if (silenced_[n].load(std::memory_order_relaxed)) continue;
        const float* buf = reinterpret_cast<const float*>(bufPtrs[n]);
        for (uint32_t bus = 0; bus < 2; ++bus) {
            const float level = sendLevels_[bus][n].load(std::memory_order_relaxed);
            if (level <= 0.0f || !sendPre_[bus][n].load(std::memory_order_relaxed)) continue;
            addToSend(bus == 0 ? sendA : sendB, buf, level, frames, channels);
        }
    }
}

void AudioGraphState::measureNodePeaks(uint64_t frames, uint64_t channels) {
    const uint32_t* order = liveOrder.load(std::memory_order_acquire);
    const int64_t count = liveOrderCount.load(std::memory_order_acquire);
    const uint64_t samples = std::min<uint64_t>(frames * channels, kNodeBufferFloats);
    for (int64_t k = 0; k < count; ++k) {
        const uint32_t n = order[k];
        if (n >= uint32_t(kMaxNodes)) continue;
        const float* buf = reinterpret_cast<const float*>(bufPtrs[n]);
        float peak = 0.0f;
        for (uint64_t i = 0; i < samples; ++i) peak = std::max(peak, std::fabs(buf[i]));
        if (!std::isfinite(peak)) continue;
        // The main thread may take the hold between the load and the exchange: the retry keeps
        // this buffer's peak in the next hold instead of losing it.
        float held = nodePeaks_[n].load(std::memory_order_relaxed);
        while (peak > held &&
               !nodePeaks_[n].compare_exchange_weak(held, peak, std::memory_order_relaxed)) {
        }
    }
}

float AudioGraphState::takeNodePeak(int64_t index) {
    if (index < 0 || index >= kMaxNodes) return 0.0f;
    return nodePeaks_[index].exchange(0.0f, std::memory_order_relaxed);
}

// ---- binding -------------------------------------------------------------------------------

std::string resolveGraphWalkLibrary() {
    const std::string name = "libzv_graph_walk.so";
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const std::string& dir : {zv::paths::nativeLibraries().toStdString(),
                                  std::string(ZELVAR_NATIVE_DIR)}) {
        if (dir.empty()) continue;
        const fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::shared_ptr<ForthGraphWalkDylib> ForthGraphWalkDylib::create() {
    const std::string path = resolveGraphWalkLibrary();
    if (path.empty()) return nullptr;
    return createAt(path);
}

std::shared_ptr<ForthGraphWalkDylib> ForthGraphWalkDylib::createAt(const std::string& path) {
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        const char* err = dlerror();
        log::line(std::string("ForthGraphWalkDylib: dlopen failed: ") + (err ? err : "unknown"));
        return nullptr;
    }
    using PtrFn = uint64_t (*)();
    auto ctxFn = reinterpret_cast<PtrFn>(dlsym(lib, "_zv_graph_walk_ctx_ptr"));
    auto dispFn = reinterpret_cast<PtrFn>(dlsym(lib, "_zv_graph_walk_dispatch_ptr"));
    auto walk = reinterpret_cast<void (*)()>(dlsym(lib, "_zv_graph_walk"));
    if (ctxFn == nullptr || dispFn == nullptr || walk == nullptr) {
        log::line("ForthGraphWalkDylib: missing symbols");
        dlclose(lib);
        return nullptr;
    }
    auto* ctxVar = reinterpret_cast<uint64_t*>(ctxFn());
    auto* dispVar = reinterpret_cast<uint64_t*>(dispFn());
    if (ctxVar == nullptr || dispVar == nullptr) {
        log::line("ForthGraphWalkDylib: nil pointer from symbol lookup");
        dlclose(lib);
        return nullptr;
    }
    std::shared_ptr<ForthGraphWalkDylib> b(new ForthGraphWalkDylib());
    b->library = lib;
    b->ctxVarPtr = ctxVar;
    b->dispatchVarPtr = dispVar;
    b->walkFn = walk;
    *dispVar = reinterpret_cast<uint64_t>(&audioGraphDispatchEffect);
    return b;
}

ForthGraphWalkDylib::~ForthGraphWalkDylib() {
    if (library != nullptr) dlclose(library);
}

void ForthGraphWalkDylib::call(GraphWalkContext& ctx) const {
    *ctxVarPtr = reinterpret_cast<uint64_t>(&ctx);
    walkFn();
    *ctxVarPtr = 0;
}

} // namespace zv

extern "C" void audioGraphDispatchEffect(uint64_t effectIdx, uint64_t buffer, uint64_t frames,
                                         uint64_t channels, uint64_t effectTable) {
    if (effectTable == 0 || static_cast<int64_t>(effectIdx) < 0 ||
        effectIdx >= uint64_t(zv::AudioGraphState::kMaxNodes))
        return;
    const auto* entry = reinterpret_cast<const zv::EffectEntry*>(effectTable) + effectIdx;
    if (entry->processFn == 0 || buffer == 0) return;
    reinterpret_cast<zv::graphwalk::EffectProcessFn>(entry->processFn)(
        reinterpret_cast<float*>(buffer), static_cast<uint32_t>(frames),
        static_cast<uint32_t>(channels), entry->paramsPtr, entry->statePtr);
}
