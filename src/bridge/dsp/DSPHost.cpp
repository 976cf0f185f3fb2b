#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryInstance.h"

#include <sys/mman.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FactoryABI.h"
#include "bridge/dsp/DspTrampoline.h"
#include "bridge/dsp/FactoryProgram.h"
#include "bridge/dsp/NativeFactory.h"
#include "bridge/dsp/PFunctionRegistry.h"
#include "bridge/fault/FaultCapture.h"
#include "platform/Log.h"

namespace zv {

QString factoryResourcePath(const char* fileName); // PFunctionRegistry.cpp

namespace nativefactory {
void adoptCatalogueOffsets() {
    const auto& reg = PFunctionRegistry::shared();
    for (int p = 0; p < 39; ++p) {
        auto r = reg.record(p);
        zvk_native_offsets[p] = r ? r->codeOffset : 0xFFFFFFFFu;
    }
}
} // namespace nativefactory

namespace {

// Sizes of the buffers carved from one zeroed allocation, each 64-byte aligned.
struct Layout {
    size_t delay, sendA, sendB, viz, ext, factory, packed, dreg, midi, voices, arena, total;
};
constexpr Layout makeLayout() {
    Layout l{};
    BufferCarver c;
    auto take = [&](size_t bytes) { return c.take(bytes); };
    l.delay = take(DSPHost::kDelayFloats * 4);
    l.sendA = take(DSPHost::kSendFloats * 4);
    l.sendB = take(DSPHost::kSendFloats * 4);
    l.viz = take(DSPHost::kVizFloats * 4);
    l.ext = take(DSPHost::kExtParamFloats * 4);
    l.factory = take(DSPHost::kFactoryBlockBytes);
    l.packed = take(160);
    l.dreg = take(DSPHost::kDregBytes);
    l.midi = take(64);
    l.voices = take(64 * DSPHost::kVoiceStateCount);
    l.arena = take(DSPHost::kStageArenaFloats * 4);
    l.total = c.at;
    return l;
}
constexpr Layout kLayout = makeLayout();

void storeU32(uint8_t* block, int64_t offset, uint32_t v) {
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(block + offset))
        .store(v, std::memory_order_relaxed);
}
uint32_t loadU32(const uint8_t* block, int64_t offset) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(block) + offset))
        .load(std::memory_order_relaxed);
}

} // namespace

DSPHost::DSPHost() {
    allocation_ = std::aligned_alloc(64, kLayout.total);
    if (!allocation_) std::abort(); // construction cannot fail (start-up, 3 MB)
    std::memset(allocation_, 0, kLayout.total);
    auto* base = static_cast<uint8_t*>(allocation_);
    delayBuffer = reinterpret_cast<float*>(base + kLayout.delay);
    sendABuffer = reinterpret_cast<float*>(base + kLayout.sendA);
    sendBBuffer = reinterpret_cast<float*>(base + kLayout.sendB);
    vizBuffer = reinterpret_cast<float*>(base + kLayout.viz);
    extParamsBuffer = reinterpret_cast<float*>(base + kLayout.ext);
    factoryParamsBuffer = base + kLayout.factory;
    packedParamsBuffer = reinterpret_cast<float*>(base + kLayout.packed);
    fallbackDregState = base + kLayout.dreg;
    midiScratchBuffer = base + kLayout.midi;
    for (size_t i = 0; i < kVoiceStateCount; ++i)
        voiceStateBuffers[i] = reinterpret_cast<float*>(base + kLayout.voices + 64 * i);
    stageDelayArena = reinterpret_cast<float*>(base + kLayout.arena);

    const uint64_t words[9] = {
        reinterpret_cast<uint64_t>(sendABuffer),          reinterpret_cast<uint64_t>(sendBBuffer),
        reinterpret_cast<uint64_t>(vizBuffer),            reinterpret_cast<uint64_t>(midiScratchBuffer),
        reinterpret_cast<uint64_t>(voiceStateBuffers[0]), reinterpret_cast<uint64_t>(voiceStateBuffers[1]),
        reinterpret_cast<uint64_t>(voiceStateBuffers[2]), reinterpret_cast<uint64_t>(voiceStateBuffers[3]),
        reinterpret_cast<uint64_t>(voiceStateBuffers[4])};
    std::copy(words, words + 9, factoryContext_.begin());
    std::copy(words, words + 9, choirContext_.begin());
    factoryContext_[9] = reinterpret_cast<uint64_t>(stageDelayArena);
    choirContext_[9] = 0;
    for (auto& f : slotLoading_) f.store(false);
}

DSPHost::~DSPHost() {
    if (jitPage_) munmap(jitPage_, jitPageSize);
    std::free(allocation_);
}

bool DSPHost::initJIT() {
    if (jitPage_) return true;
    // a reservation without access: slots become readable and executable one load at a time
    void* p = mmap(nullptr, jitPageSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        log::line(std::string("DSPHost: mmap of the W^X page failed: ") + std::strerror(errno));
        return false;
    }
    jitPage_ = static_cast<uint8_t*>(p);
    log::line("DSPHost: JIT page allocated (64KB, W^X mapping)");
    return true;
}

bool DSPHost::loadBinaryAtSlot(std::span<const uint8_t> data, int64_t slot) {
    return loadCode(data, slot, nullptr);
}

bool DSPHost::loadCode(std::span<const uint8_t> data, int64_t slot, bool* execRefused) {
    if (execRefused) *execRefused = false;
    if (!jitPage_) {
        log::line("DSPHost: JIT page not initialized");
        return false;
    }
    if (slot < 0 || slot >= int64_t(kSlotCount)) {
        log::line("DSPHost: invalid slot " + std::to_string(slot));
        return false;
    }
    const size_t size = data.size();
    const int64_t n = int64_t((size + kSlotBytes - 1) / kSlotBytes);
    if (size == 0 || slot + n > int64_t(kSlotCount)) {
        log::line("DSPHost: binary " + std::to_string(size) + " bytes needs " + std::to_string(n) +
                  " slots, only " + std::to_string(int64_t(kSlotCount) - slot) +
                  " available from slot " + std::to_string(slot));
        return false;
    }
    // code is written once: a load over a slot that already holds code is refused
    for (int64_t k = slot; k < slot + n; ++k) {
        if (slotBinarySizes_[k] != 0) {
            log::line("DSPHost: slot " + std::to_string(k) + " already holds code, load into slot " +
                      std::to_string(slot) + " refused");
            return false;
        }
    }
    for (int64_t k = slot; k < slot + n; ++k) slotLoading_[k].store(true, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);

    uint8_t* at = jitPage_ + kSlotBytes * slot;
    const size_t bytes = size_t(n) * kSlotBytes;
    bool ok = true;
    // fresh zeroed pages, writable but not executable, inside the reservation
    if (mmap(at, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED) {
        log::line(std::string("DSPHost: mapping slot ") + std::to_string(slot) +
                  " failed: " + std::strerror(errno));
        ok = false;
    } else {
        std::memcpy(at, data.data(), size);
        __builtin___clear_cache(reinterpret_cast<char*>(at), reinterpret_cast<char*>(at + bytes));
        bool refuse = refuseExecForTesting_;
        if (refuse || mprotect(at, bytes, PROT_READ | PROT_EXEC) != 0) {
            // never writable and executable at once: the pages go back to no access
            mprotect(at, bytes, PROT_NONE);
            if (execRefused) *execRefused = true;
            else log::line("DSPHost: executable mapping refused for slot " + std::to_string(slot));
            ok = false;
        }
    }
    if (ok) {
        slotBinarySizes_[slot] = int64_t(size);
        for (int64_t k = slot + 1; k < slot + n; ++k) slotBinarySizes_[k] = -1;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int64_t k = slot; k < slot + n; ++k) slotLoading_[k].store(false, std::memory_order_release);
    if (!ok) return false;
    if (size > kSlotBytes)
        log::line("DSPHost: loaded " + std::to_string(size) + " bytes into slots " +
                  std::to_string(slot) + "-" + std::to_string(slot + n - 1) + " (trampoline call)");
    else
        log::line("DSPHost: loaded " + std::to_string(size) + " bytes into slot " +
                  std::to_string(slot) + " (trampoline call)");
    return true;
}

bool DSPHost::loadFactoryBinary() {
    if (!jitPage_) {
        log::line("DSPHost: JIT not initialized, cannot load factory");
        return false;
    }
    if (factoryLoaded.load()) return true;
    const auto& reg = PFunctionRegistry::shared();
    // without a valid catalogue there is no safe way to name kernels: no factory code
    if (!reg.isLoaded()) {
        log::line("DSPHost: wf-factory.bin has no valid catalogue, factory code unavailable");
        return false;
    }
    const auto& code = reg.codeData();
    log::line("DSPHost: using registry (" + std::to_string(code.size()) + " bytes code, " +
              std::to_string(reg.records().size()) + " P-functions)");
    // slots 0-1 only: the choir's slot 2 is never overrun
    if (code.size() > 2 * kSlotBytes) {
        log::line("DSPHost: factory code of " + std::to_string(code.size()) +
                  " bytes exceeds slots 0-1");
        return false;
    }
    bool refused = false;
    if (!loadCode(code, 0, &refused)) {
        if (!refused) return false;
        nativefactory::adoptCatalogueOffsets();
        useNativeFactory_.store(true, std::memory_order_relaxed);
        log::line("DSPHost: executable mapping refused, running the built-in factory code");
    }
    for (int p = 1; p < 39; ++p) {
        const auto r = reg.record(p);
        kernelOffsets_[size_t(p)].store(r ? r->codeOffset : kNoKernel, std::memory_order_relaxed);
    }
    factoryLoaded.store(true, std::memory_order_release);
    log::line("DSPHost: factory binary loaded (" + std::to_string(code.size()) + " bytes, " +
              (useNativeFactory_.load(std::memory_order_relaxed) ? "built-in code" : "trampoline call") + ")");
    return true;
}

uint32_t DSPHost::kernelOffset(PFunction f) const {
    const auto p = static_cast<size_t>(pfunction::rawValue(f));
    if (p < 1 || p >= kernelOffsets_.size() || !factoryLoaded.load(std::memory_order_acquire))
        return kNoKernel;
    return kernelOffsets_[p].load(std::memory_order_relaxed);
}

bool DSPHost::loadResource(const char* fileName, std::vector<uint8_t>& out) const {
    QFile f(factoryResourcePath(fileName));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool DSPHost::loadChoirBinary() {
    if (!jitPage_) {
        log::line("DSPHost: JIT not initialized, cannot load choir");
        return false;
    }
    if (choirLoaded.load()) return true;
    std::vector<uint8_t> data;
    if (!loadResource("wf-choir.bin", data) || data.empty()) {
        log::line("DSPHost: wf-choir.bin not found in bundle");
        return false;
    }
    bool refused = false;
    if (!loadCode(data, 2, &refused)) {
        if (!refused) {
            log::line("[Choir] loadBinaryAtSlot FAILED for slot 2");
            return false;
        }
        useNativeChoir_.store(true, std::memory_order_relaxed);
        log::line("DSPHost: executable mapping refused, running the built-in choir code");
    }
    choirLoaded.store(true, std::memory_order_release);
    return true;
}

void DSPHost::setUseNativeFactory(bool native) {
    if (native) nativefactory::adoptCatalogueOffsets();
    useNativeFactory_.store(native, std::memory_order_relaxed);
}

bool DSPHost::runCode(int64_t slot, const void* params, uint8_t* block, float* output,
                      int64_t frames, void* dreg, const std::array<uint64_t, 10>& context,
                      const char* tag, bool native) {
    if (frames < 0 || !output) return false;
    // never more than 1024 frames per call: longer buffers go in chunks
    int64_t done = 0;
    const int64_t stride = slot == 0 ? 2 : 1;
    do {
        const int64_t chunk = std::min<int64_t>(frames - done, int64_t(kMaxRenderFrames));
        // The send buses and visualisation buffer of this run (the host's or an instance's).
        std::memset(reinterpret_cast<float*>(context[0]), 0, size_t(chunk) * 4);
        std::memset(reinterpret_cast<float*>(context[1]), 0, size_t(chunk) * 4);
        std::memset(reinterpret_cast<float*>(context[2]), 0, kVizFloats * 4);
        zv_fault_breadcrumb(tag, uint32_t(slot), 0, 0, uint32_t(chunk));
        float* out = output + done * stride;
        if (native) {
            DspInvocation inv{};
            inv.params = params;
            inv.state = static_cast<float*>(dreg);
            inv.output = out;
            inv.frames = uint64_t(chunk);
            inv.delay = delayBuffer;
            inv.block = block;
            std::copy(context.begin(), context.begin() + 9, inv.context);
            inv.stageDelayArena = reinterpret_cast<float*>(context[9]);
            if (slot == 2) nativefactory::runChoir(inv);
            else nativefactory::run(inv);
        } else {
            dsp_trampoline(jitPage_ + kSlotBytes * slot, params, dreg, out, uint64_t(chunk),
                           delayBuffer, block, context.data());
        }
        done += chunk;
    } while (done < frames);
    return true;
}

bool DSPHost::processFactory(float* output, int64_t frames, void* dregState) {
    if (!jitPage_ || !factoryLoaded.load(std::memory_order_acquire) ||
        slotLoading_[0].load(std::memory_order_acquire))
        return false;
    void* dreg = dregState ? dregState : fallbackDregState;
    return runCode(0, factoryParamsBuffer, factoryParamsBuffer, output, frames, dreg,
                   factoryContext_, "factory", useNativeFactory_.load(std::memory_order_relaxed));
}

void DSPHost::calmRegisters(void* dregState) {
    auto* regs = static_cast<float*>(dregState);
    for (size_t i = 0; i < kDregBytes / sizeof(float); ++i) {
        const float r = regs[i];
        if (!std::isfinite(r) || (i < 8 && (r > 32.0f || r < -32.0f))) regs[i] = 0.0f;
    }
}

bool DSPHost::processInstance(FactoryInstance& instance, int64_t frames) {
    if (!jitPage_ || !factoryLoaded.load(std::memory_order_acquire) ||
        slotLoading_[0].load(std::memory_order_acquire) || frames > int64_t(kMaxRenderFrames))
        return false;
    std::memset(instance.output, 0, size_t(frames) * 2 * sizeof(float));
    return runCode(0, instance.block, instance.block, instance.output, frames, instance.dreg, instance.context,
                   "instance", useNativeFactory_.load(std::memory_order_relaxed));
}

bool DSPHost::processChoir(float* output, int64_t frames, void* dregState) {
    if (!jitPage_ || !choirLoaded.load(std::memory_order_acquire) ||
        slotLoading_[2].load(std::memory_order_acquire) || !dregState)
        return false;
    auto* ext = reinterpret_cast<uint8_t*>(extParamsBuffer);
    return runCode(2, ext, ext, output, frames, dregState, choirContext_, "choir",
                   useNativeChoir_.load(std::memory_order_relaxed));
}

void DSPHost::initFactoryMIDI(int64_t oscStageIndex, int64_t envStageIndex) {
    auto loc = [](int64_t i) { return i < 0 ? 0xFFFFFFFFu : uint32_t(i * 64); };
    storeU32(factoryParamsBuffer, ZV_MIDI_OSC_LOCATION, loc(oscStageIndex));
    storeU32(factoryParamsBuffer, ZV_MIDI_ENV_LOCATION, loc(envStageIndex));
}

bool DSPHost::writeFactoryProgram(const FactoryProgram& program) {
    if (!program.serialize(factoryParamsBuffer)) return false;
    if (std::this_thread::get_id() == owner_ && journaling_) journal_.program = true;
    // a delay stage starts from a silent line, not from what the last program left there
    for (size_t k = 0; k < program.stages.size(); ++k)
        if (program.stages[k].pFunc == PFunction::delay)
            std::memset(stageDelayArena + ZV_STAGE_ARENA_FLOATS * k, 0, ZV_STAGE_ARENA_FLOATS * 4);
    return true;
}

void DSPHost::drainFactoryMIDIQueue() { FactoryMIDIQueue::drain(factoryParamsBuffer); }

bool DSPHost::pushFactoryMIDIEvent(FactoryMIDIQueue::EventType type, uint8_t note, float velocity,
                                   float freq) {
    return FactoryMIDIQueue::pushEvent(factoryParamsBuffer, type, note, velocity, freq);
}

void DSPHost::writeExtParamFloat(int64_t byteOffset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    writeExtParamUInt32(byteOffset, bits);
}

void DSPHost::writeExtParamUInt32(int64_t byteOffset, uint32_t value) {
    // an offset outside the block would be a write into the heap
    if (byteOffset < 0 || byteOffset > int64_t(kFactoryBlockBytes) - 4 || (byteOffset & 3)) return;
    storeU32(factoryParamsBuffer, byteOffset, value);
    journal(byteOffset, value);
}

void DSPHost::journal(int64_t byteOffset, uint32_t value) {
    // The render callback writes notes and modulation through here too: only the main thread's
    // own writes are kept (the audio thread never grows the journal).
    if (std::this_thread::get_id() != owner_ || !journaling_) return;
    if (journal_.words.size() >= kMaxJournal) {
        journal_.overflowed = true;
        return;
    }
    journal_.words.emplace_back(uint16_t(byteOffset / 4), value);
}

void DSPHost::setJournaling(bool on) {
    journaling_ = on;
    if (!on) journal_ = {};
}

void DSPHost::takeWrites(WriteJournal& out) {
    out = std::move(journal_);
    journal_ = {};
}

float DSPHost::readFactoryFloat(int64_t byteOffset) const {
    uint32_t bits = readFactoryUInt32(byteOffset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t DSPHost::readFactoryUInt32(int64_t byteOffset) const {
    if (byteOffset < 0 || byteOffset > int64_t(kFactoryBlockBytes) - 4 || (byteOffset & 3)) return 0;
    return loadU32(factoryParamsBuffer, byteOffset);
}

void DSPHost::loadSampleToDelay(const float* data, int64_t frames, int64_t channels) {
    if (!data || frames <= 0 || channels <= 0) return;
    const int64_t n = std::min<int64_t>(frames, int64_t(kDelayFloats));
    for (int64_t i = 0; i < n; ++i) delayBuffer[i] = data[i * channels];
    if (n > int64_t(kWaveTableFloat)) sampleCoversTable_ = true;
}

void DSPHost::writeVuzuVedaTable(const float* table, int64_t count) {
    if (!table || count <= 0) return;
    const int64_t n = std::min<int64_t>(count, int64_t(kWaveTableFloats));
    std::copy_n(table, n, waveTable_.begin());
    hasWaveTable_ = true;
    // never over a sample that is still being played
    if (!sampleCoversTable_) std::memcpy(delayBuffer + kWaveTableFloat, table, size_t(n) * 4);
}

bool DSPHost::restoreWaveTable() {
    sampleCoversTable_ = false;
    if (!hasWaveTable_) return false;
    std::memcpy(delayBuffer + kWaveTableFloat, waveTable_.data(), kWaveTableFloats * 4);
    return true;
}

void DSPHost::resetVoiceState(int64_t index) {
    if (index < 0 || index >= int64_t(kVoiceStateCount)) return;
    std::memset(voiceStateBuffers[size_t(index)], 0, 64);
}

void DSPHost::zeroChoirVoiceState(int64_t voice) {
    if (voice < 0 || voice > 3) return;
    const int v = int(voice);
    float* e = extParamsBuffer;
    for (int i = 75; i <= 78; ++i) e[i + 32 * v] = 0;
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 4; ++j) e[79 + 5 * k + j + 32 * v] = 0;
    for (int i : {104, 105, 106}) e[i + 32 * v] = 0;
    for (int i : {210, 307, 311, 347, 359, 569}) e[i + v] = 0;
    for (int g : {275, 291, 315, 331, 381})
        for (int j = 0; j < 4; ++j) e[g + 4 * v + j] = 0;
    e[351 + 2 * v] = 0;
    e[352 + 2 * v] = 0;
}

void DSPHost::writePerVoiceIdentity(int64_t voice, std::span<const float> scalars,
                                    std::span<const float> formants) {
    if (voice < 0 || voice > 3) return;
    const int v = int(voice);
    std::copy_n(scalars.begin(), std::min<size_t>(7, scalars.size()), extParamsBuffer + 415 + 7 * v);
    std::copy_n(formants.begin(), std::min<size_t>(25, formants.size()),
                extParamsBuffer + 445 + 25 * v);
}

void DSPHost::writePerVoiceExtended(int64_t voice, float driftRate, float driftDepth, float lipMix,
                                    float attack, float release, float onsetDelay,
                                    float breathDuration, float breathLevel) {
    if (voice < 0 || voice > 3) return;
    const float values[8] = {driftRate, driftDepth, lipMix,         attack,
                             release,   onsetDelay, breathDuration, breathLevel};
    const int64_t at[8] = {545, 549, 553, 557, 561, 565, 573, 577};
    for (int i = 0; i < 8; ++i)
        std::atomic_ref<float>(extParamsBuffer[at[i] + voice]).store(values[i], std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void DSPHost::setPosition(uint64_t p, float f) {
    posInt = p;
    posFrac = f;
}

void DSPHost::loadSource(const float* ptr, uint64_t lengthFrames, uint32_t channels) {
    sourcePtr = ptr;
    sourceLenFrames = lengthFrames;
    sourceChannels = channels;
    stereoSource = channels > 1;
}

int64_t DSPHost::activeSlotCount() const {
    return std::count_if(slotBinarySizes_.begin(), slotBinarySizes_.end(),
                         [](int64_t s) { return s > 0; });
}

std::array<int64_t, DSPHost::kSlotCount> DSPHost::slotSizes() const { return slotBinarySizes_; }

int64_t DSPHost::loadedBinarySize() const {
    int64_t sum = 0;
    for (int64_t s : slotBinarySizes_)
        if (s > 0) sum += s;
    return sum;
}

const void* DSPHost::slotAddress(int64_t slot) const {
    if (!jitPage_ || slot < 0 || slot >= int64_t(kSlotCount)) return nullptr;
    return jitPage_ + kSlotBytes * slot;
}

} // namespace zv
