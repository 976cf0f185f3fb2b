#pragma once
// The DSP host: one 64 KiB code page of sixteen 4 KiB slots, the buffers loaded code receives,
// the 16 KiB factory parameter block and the 4 KiB extended parameter buffer. The main thread
// loads code and writes parameters; the audio thread only calls processFactory/processChoir.
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/dsp/FactoryMIDIQueue.h"

namespace zv {

struct FactoryProgram;
class FactoryInstance;
enum class PFunction : uint16_t;

// Carves 64-byte aligned pieces out of one allocation, in order (the host's buffers, and an
// instance's).
struct BufferCarver {
    std::size_t at = 0;
    constexpr std::size_t take(std::size_t bytes)
    {
        const std::size_t here = at;
        at += (bytes + 63) & ~std::size_t(63);
        return here;
    }
};

class DSPHost {
public:
    static constexpr std::size_t kSlotCount = 16;
    static constexpr std::size_t kSlotBytes = 4096;
    static constexpr std::size_t jitPageSize = 65536;
    static constexpr std::size_t kDelayFloats = 48003;
    static constexpr std::size_t kSendFloats = 1024;
    static constexpr std::size_t kVizFloats = 64;
    static constexpr std::size_t kExtParamFloats = 1024;
    static constexpr std::size_t kFactoryBlockBytes = 16384;
    static constexpr std::size_t kDregBytes = 256;
    static constexpr std::size_t kVoiceStateCount = 6;
    static constexpr std::size_t kStageArenaFloats = 15 * 48000;
    static constexpr std::size_t kMaxRenderFrames = 1024;
    static constexpr std::size_t kWaveTableFloat = 32768;
    static constexpr std::size_t kWaveTableFloats = 1025;

    // No graphics device on this platform: the visualisation buffer is plain memory.
    DSPHost();
    ~DSPHost();
    DSPHost(const DSPHost&) = delete;
    DSPHost& operator=(const DSPHost&) = delete;

    // Reserves the page (no access); true when it exists afterwards.
    bool initJIT();
    // Copies code into the page at a slot: mapped read-write, copied, then read-execute for good.
    // Refuses an empty or oversized image, a bad slot and any slot that already holds code.
    bool loadBinaryAtSlot(std::span<const uint8_t> data, int64_t slot);
    bool loadFactoryBinary();
    bool loadChoirBinary();

    // Audio thread. True when the code ran (or, for the factory, its native fallback).
    bool processFactory(float* output, int64_t frames, void* dregState);
    bool processChoir(float* output, int64_t frames, void* dregState);
    // After a run of the factory code: registers that went wild (not finite, or an oscillator's
    // beyond ±32) start over. Audio thread.
    static void calmRegisters(void* dregState);
    // What the factory code's output is heard as: peaks above 0.8 rounded off towards 1 rather
    // than clipped.
    static float roundPeak(float x)
    {
        const float a = std::fabs(x);
        return a > 0.8f ? std::copysign(0.8f + 0.2f * std::tanh(3.0f * (a - 0.8f)), x) : x;
    }
    // Audio thread: runs the factory code over an instance's own buffers into its output (at most
    // kMaxRenderFrames frames). The instance's program must be one written for this code.
    bool processInstance(FactoryInstance& instance, int64_t frames);

    void initFactoryMIDI(int64_t oscStageIndex, int64_t envStageIndex);
    // Refused (false, nothing written) when the program does not fit or names a P-function
    // without code.
    bool writeFactoryProgram(const FactoryProgram& program);
    void drainFactoryMIDIQueue();
    bool pushFactoryMIDIEvent(FactoryMIDIQueue::EventType type, uint8_t note, float velocity,
                              float freq);

    // Plain 32-bit stores into the factory parameter block. Offsets outside the block or not a
    // multiple of 4 are ignored.
    void writeExtParamFloat(int64_t byteOffset, float value);
    void writeExtParamUInt32(int64_t byteOffset, uint32_t value);
    float readFactoryFloat(int64_t byteOffset) const;

    // What the main thread wrote into the parameter block since the last take: each word and its
    // value in order, and whether a whole program was written. Writes from any other thread (the
    // render callback's notes and modulation) are not kept, nor anything while journaling is off.
    struct WriteJournal {
        std::vector<std::pair<uint16_t, uint32_t>> words;
        bool program = false;
        bool overflowed = false; // more than kMaxJournal words: take the whole block
    };
    static constexpr std::size_t kMaxJournal = 1 << 16;
    // Main thread.
    void setJournaling(bool on);
    void takeWrites(WriteJournal& out);
    uint32_t readFactoryUInt32(int64_t byteOffset) const;

    // The sample player's sample and the wave-bend table share the delay buffer: a sample longer
    // than kWaveTableFloat frames covers the table. While it does, a table write is kept aside
    // and reaches the buffer with restoreWaveTable(), when the sample is no longer played.
    void loadSampleToDelay(const float* data, int64_t frames, int64_t channels);
    void writeVuzuVedaTable(const float* table, int64_t count);
    // Puts the last table written back over a sample that covered it; false when no table was
    // ever written (the buffer is left as it is).
    bool restoreWaveTable();
    bool sampleCoversWaveTable() const { return sampleCoversTable_; }
    void resetVoiceState(int64_t index);
    void zeroChoirVoiceState(int64_t voice);
    void writePerVoiceIdentity(int64_t voice, std::span<const float> scalars,
                               std::span<const float> formants);
    // A choir voice's timing: drift rate and depth, lip mix, attack and release time, vibrato
    // onset delay, onset breath duration and level (extended floats 545, 549, 553, 557, 561, 565,
    // 573 and 577, each + voice), then a full fence. Nothing for a voice outside 0...3.
    void writePerVoiceExtended(int64_t voice, float driftRate, float driftDepth, float lipMix,
                               float attack, float release, float onsetDelay,
                               float breathDuration, float breathLevel);

    void setPosition(uint64_t posInt, float posFrac);
    // The caller keeps the samples alive while the host may read them.
    void loadSource(const float* ptr, uint64_t lengthFrames, uint32_t channels);

    // Code offset of a P-function in the loaded factory code (the word a stage names it by), or
    // kNoKernel before the code is loaded. Lock-free: the audio thread reads it once it has seen
    // factoryLoaded.
    static constexpr uint32_t kNoKernel = 0xFFFFFFFFu;
    uint32_t kernelOffset(PFunction f) const;

    int64_t activeSlotCount() const;
    std::array<int64_t, kSlotCount> slotSizes() const;
    int64_t loadedBinarySize() const;
    bool isVMCreated() const { return jitPage_ != nullptr; }
    bool vcpuCreated() const { return jitPage_ != nullptr; }

    // Runs the factory code through the native table instead of the page (set when the system
    // refuses an executable mapping, or by tests to compare the two).
    bool usingNativeFactory() const { return useNativeFactory_.load(std::memory_order_relaxed); }
    bool usingNativeChoir() const { return useNativeChoir_.load(std::memory_order_relaxed); }
    void setUseNativeFactory(bool native);
    // Makes the next loads behave as if the system refused executable pages. Tests only.
    void refuseExecutableMappingsForTesting(bool refuse) { refuseExecForTesting_ = refuse; }

    // Code address of a slot (null without a page). Tests only.
    const void* slotAddress(int64_t slot) const;

    // Buffers the loaded code receives. All allocated and zeroed by the constructor.
    float* delayBuffer = nullptr;
    float* sendABuffer = nullptr;
    float* sendBBuffer = nullptr;
    float* vizBuffer = nullptr;
    float* extParamsBuffer = nullptr;
    uint8_t* factoryParamsBuffer = nullptr;
    float* packedParamsBuffer = nullptr;
    uint8_t* fallbackDregState = nullptr;
    uint8_t* midiScratchBuffer = nullptr;
    std::array<float*, kVoiceStateCount> voiceStateBuffers{};
    float* stageDelayArena = nullptr;

    const float* sourcePtr = nullptr;
    uint64_t sourceLenFrames = 0;
    uint32_t sourceChannels = 0;
    bool stereoSource = false;
    uint64_t posInt = 0;
    float posFrac = 0;

    // Main thread sets, audio thread reads.
    std::atomic<bool> factoryLoaded{false};
    std::atomic<bool> choirLoaded{false};
    bool timelineBinaryLoaded = false;
    bool wavetableLoaded = false;

private:
    bool loadCode(std::span<const uint8_t> data, int64_t slot, bool* execRefused);
    bool runCode(int64_t slot, const void* params, uint8_t* block, float* output, int64_t frames,
                 void* dreg, const std::array<uint64_t, 10>& context, const char* tag, bool native);
    bool loadResource(const char* fileName, std::vector<uint8_t>& out) const;

    uint8_t* jitPage_ = nullptr;
    std::array<int64_t, kSlotCount> slotBinarySizes_{};
    std::array<std::atomic<bool>, kSlotCount> slotLoading_{};
    std::atomic<bool> useNativeFactory_{false};
    std::atomic<bool> useNativeChoir_{false}; // the choir's executable mapping was refused
    bool refuseExecForTesting_ = false;
    void journal(int64_t byteOffset, uint32_t value);
    bool journaling_ = false;
    std::thread::id owner_ = std::this_thread::get_id(); // the thread that made the host
    WriteJournal journal_;
    std::array<float, kWaveTableFloats> waveTable_{};
    bool hasWaveTable_ = false;
    bool sampleCoversTable_ = false;
    std::array<uint64_t, 10> factoryContext_{};
    // By P-number; filled before factoryLoaded is released.
    std::array<std::atomic<uint32_t>, 39> kernelOffsets_{};
    std::array<uint64_t, 10> choirContext_{};
    void* allocation_ = nullptr; // one zeroed arena backing every buffer above
};

} // namespace zv
