#include "bridge/AudioCallbackState.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <mutex>
#include <vector>
#include <thread>

#include "bridge/AudioGraphState.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/TrackChains.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/dsp/DSPHost.h"

namespace zv {

const char* audioPathName(AudioPath p) {
    switch (p) {
    case AudioPath::factory: return "factory";
    case AudioPath::waveform: return "waveform";
    case AudioPath::none: return "none";
    }
    return "none";
}

namespace {

void* zeroed(size_t bytes) {
    void* p = std::calloc(1, std::max<size_t>(bytes, 1));
    if (p == nullptr) std::abort();
    return p;
}

} // namespace

VCPUInstrumentState::VCPUInstrumentState(int64_t slot) : codeSlot(slot) {
    params = static_cast<float*>(zeroed(512 * sizeof(float)));
    dregState = static_cast<uint8_t*>(zeroed(256));
    scratch = static_cast<float*>(zeroed(2048 * sizeof(float)));
}

VCPUInstrumentState::~VCPUInstrumentState() {
    std::free(params);
    std::free(dregState);
    std::free(scratch);
}

void VCPUInstrumentState::resetInstrument() { std::memset(dregState, 0, 256); }

template <class T>
T* AudioCallbackState::block(int64_t count) {
    const size_t bytes = static_cast<size_t>(count) * sizeof(T);
    // Large blocks (the print capture) come straight from the kernel as zero pages: nothing is
    // touched until the callback writes it.
    if (bytes >= (1u << 20)) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        mapped_.push_back({p, bytes});
        return static_cast<T*>(p);
    }
    void* p = zeroed(bytes);
    blocks_.push_back(p);
    return static_cast<T*>(p);
}

AudioCallbackState::AudioCallbackState(std::shared_ptr<AudioGraphState> graph,
                                       std::shared_ptr<ForthGraphWalkDylib> walk)
    : graphState(std::move(graph)), graphWalk(std::move(walk)) {
    // The tracks' chains are made here, never by the render callback's first use.
    (void)TrackChains::shared();
    // No GPU buffers on this platform: the scope halves are ordinary memory.
    scopeBufferA = block<float>(kScopeFloats);
    scopeBufferB = block<float>(kScopeFloats);
    automationRampBuffer = block<float>(3 * kMaxRamps);
    factoryMonoScratch = block<float>(2048);
    factoryDregState = block<uint8_t>(256);
    choirDregState = block<uint8_t>(256);
    choirMonoScratch = block<float>(2048);
    bulletWaveform = block<float>(4096);
    vuzuvedaWaveform = block<float>(4096);
    vuzuvedaVoicePhases = block<double>(4);
    vuzuvedaVoiceIncs = block<double>(4);
    vuzuvedaVoiceVels = block<float>(4);
    vuzuvedaVoiceGates = block<int32_t>(4);
    vuzuvedaDriftPhases = block<float>(4);
    for (int i = 0; i < 4; ++i) vuzuvedaDriftPhases[i] = 0.25f * static_cast<float>(i);
    vuzuvedaFormantState = block<float>(12);
    vuzuvedaFormantCoeffs = block<float>(15);
    sendBufferA = block<float>(kSendFloats);
    sendBufferB = block<float>(kSendFloats);
    sendScratchA = block<float>(kSendFloats);
    sendScratchB = block<float>(kSendFloats);
    printCaptureBuffer = block<float>(kPrintCaptureFloats);
    arpStepNoteFreqs = block<float>(kArpSteps);
    arpStepNoteFreqsInputOrder = block<float>(kArpSteps);
    arpSequenceBuffer = block<int8_t>(kArpSteps);
    arpStepVelocities = block<float>(kArpSteps);
    arpStepEnabled = block<bool>(kArpSteps);
    arpStepTies = block<bool>(kArpSteps);
    arpStepGates = block<float>(kArpSteps);
    arpStepTranspose = block<int8_t>(kArpSteps);
    arpEuclideanMask = block<bool>(kArpSteps);
    arpStepShapes = block<int8_t>(kArpSteps);
    arpStepProbabilities = block<uint8_t>(kArpSteps);
    arpStepRatchets = block<uint8_t>(kArpSteps);
    for (int64_t i = 0; i < kArpSteps; ++i) {
        arpStepNoteFreqs[i] = 440.0f;
        arpStepNoteFreqsInputOrder[i] = 440.0f;
        arpStepVelocities[i] = 0.8f;
        arpStepEnabled[i] = true;
        arpEuclideanMask[i] = true;
        arpStepShapes[i] = -1;
        arpStepProbabilities[i] = 100;
        arpStepRatchets[i] = 1;
    }
    vintagePolySeqSteps = block<bool>(64);
    for (auto& a : choirVoiceOnsetAge) a.store(0xFFFFFFFFu, std::memory_order_relaxed);
    for (auto& d : vintagePolyVintageDrift) d.store(1.0f, std::memory_order_relaxed);
    vcpuInstrumentStates.reserve(16);
    for (int64_t s = 0; s < 16; ++s)
        vcpuInstrumentStates.push_back(std::make_unique<VCPUInstrumentState>(s));
}

AudioCallbackState::~AudioCallbackState() {
    for (void* p : blocks_) std::free(p);
    for (const auto& [p, bytes] : mapped_) ::munmap(p, bytes);
}

void AudioCallbackState::publishVuzuvedaWaveform(const float* samples, int64_t count) {
    const int64_t n = std::clamp<int64_t>(count, 0, 4096);
    if (n == 0 || samples == nullptr) return;
    for (int64_t i = 0; i < n; ++i)
        rt::store(vuzuvedaWaveform, i, std::isfinite(samples[i]) ? samples[i] : 0.0f);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    vuzuvedaWaveformLength.store(n, std::memory_order_relaxed);
}

int64_t AudioCallbackState::vuzuvedaReadableLength() const {
    const int64_t n = vuzuvedaWaveformLength.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return std::clamp<int64_t>(n, 0, 4096);
}

void AudioCallbackState::stop() {
    running = false;
    position = 0;
    if (ArrangementPlayback* a = arrangement.load()) a->seek(0);
    if (DSPHost* host = dspHost.load()) host->setPosition(0, 0.0f);
}

void AudioCallbackState::seek(uint64_t sample) {
    position = sample;
    if (ArrangementPlayback* a = arrangement.load()) a->seek(sample);
    if (DSPHost* host = dspHost.load()) host->setPosition(sample, 0.0f);
}

void AudioCallbackState::setAutomationRamps(std::span<const AutomationRamp> ramps) {
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(ramps.size()), kMaxRamps);
    for (int64_t i = 0; i < n; ++i) {
        rt::store(automationRampBuffer, 3 * i, static_cast<float>(ramps[i].paramIndex));
        rt::store(automationRampBuffer, 3 * i + 1, ramps[i].startVal);
        rt::store(automationRampBuffer, 3 * i + 2, ramps[i].endVal);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    automationRampCount.store(n, std::memory_order_release);
}

int64_t AudioCallbackState::getAutomationRampCount() const {
    const int64_t n = automationRampCount.load(std::memory_order_acquire);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return std::clamp<int64_t>(n, 0, kMaxRamps);
}

std::tuple<float, float, float> AudioCallbackState::getAutomationRamp(int64_t i) const {
    return {rt::load(automationRampBuffer, 3 * i), rt::load(automationRampBuffer, 3 * i + 1),
            rt::load(automationRampBuffer, 3 * i + 2)};
}

// ---- hand-over ---------------------------------------------------------------------------------

std::atomic<uint64_t> audioCallbackHeartbeat{0};

namespace {
std::atomic<AudioCallbackState*> g_globalCallbackStateRaw{nullptr};
std::atomic<int64_t> g_callbackGeneration{0};

// Withdrawn states still owned until no callback can be using them. Several may wait at once:
// a state withdrawn while a callback was still rendering with it must not be freed just because
// a later state is withdrawn in turn.
struct Retired {
    std::shared_ptr<AudioCallbackState> state;
    int64_t atGeneration;
    uint64_t atHeartbeat;
};
std::vector<Retired> g_retired; // control side only
// Publishing may also happen on a loader queue; the control side is serialised (the audio
// thread never takes this lock).
std::mutex g_handoverLock;
constexpr size_t kMaxRetired = 4;

// Safe once two callbacks completed since the withdrawal, or once a callback has entered since
// it: callbacks are serialised, so the one that might have loaded the old address has returned.
bool safeToFree(const Retired& r) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return g_callbackGeneration.load(std::memory_order_acquire) >= r.atGeneration + 2 ||
           audioCallbackHeartbeat.load(std::memory_order_acquire) > r.atHeartbeat;
}

void releaseSafeLocked() {
    std::erase_if(g_retired, [](const Retired& r) { return safeToFree(r); });
}
} // namespace

uint64_t readAudioCallbackHeartbeat() { return audioCallbackHeartbeat.load(std::memory_order_relaxed); }

int64_t readCallbackGeneration() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return g_callbackGeneration.load(std::memory_order_acquire);
}

void incrementCallbackGeneration() {
    // Only the render thread writes it; release orders every access to the state before it.
    g_callbackGeneration.store(g_callbackGeneration.load(std::memory_order_relaxed) + 1,
                               std::memory_order_release);
}

void releaseRetiredStateIfSafe() {
    std::lock_guard lock(g_handoverLock);
    releaseSafeLocked();
}

void setGlobalCallbackState(const std::shared_ptr<AudioCallbackState>& state) {
    std::lock_guard lock(g_handoverLock);
    releaseSafeLocked();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    g_globalCallbackStateRaw.store(state.get(), std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

AudioCallbackState* loadGlobalCallbackState() {
    return g_globalCallbackStateRaw.load(std::memory_order_acquire);
}

void clearGlobalCallbackState() {
    std::lock_guard lock(g_handoverLock);
    AudioCallbackState* raw = g_globalCallbackStateRaw.load(std::memory_order_acquire);
    g_globalCallbackStateRaw.store(nullptr, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    releaseSafeLocked();
    if (raw != nullptr) {
        // The global pointer never owns; a published state always comes from a shared_ptr.
        g_retired.push_back({raw->shared_from_this(), g_callbackGeneration.load(std::memory_order_acquire),
                             audioCallbackHeartbeat.load(std::memory_order_acquire)});
    }
    // Withdrawals with no callback in between (a stopped host): wait for the one that may be in
    // flight, then nothing can reach any of them.
    if (g_retired.size() > kMaxRetired && waitForCallbacksToPass()) g_retired.clear();
}

bool waitForCallbacksToPass(int timeoutMs) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const int64_t gen0 = g_callbackGeneration.load(std::memory_order_acquire);
    const uint64_t beat0 = audioCallbackHeartbeat.load(std::memory_order_acquire);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int quiet = 0;
    // Callbacks are serialised: the next heartbeat means the one in flight has returned.
    while (g_callbackGeneration.load(std::memory_order_acquire) == gen0 &&
           audioCallbackHeartbeat.load(std::memory_order_acquire) == beat0) {
        if (++quiet >= 10) return true; // no callback being made
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool hasRetiredCallbackState() {
    std::lock_guard lock(g_handoverLock);
    return !g_retired.empty();
}

} // namespace zv
