#pragma once
// The drum machine's step clock, run by the render callback from the audio clock: a step sounds
// at the first render block that starts on or after its sample (the callback ends a block where a
// step is due), so a busy main thread never delays or bunches a step. The main thread hands over
// the patterns through a triple buffer (no lock, no allocation on either side) and the settings
// as atomics; the clock publishes where it is.
//
// A step is one sixteenth note. Swing delays each odd step by half the swing fraction of a step
// and the following even step comes on the straight grid again, so a pair of steps always lasts
// two steps and the tempo holds.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace zv {

class DSPHost;
struct FactoryStage;

// Where the voices' sounds live in the running drum program: for each of its three groups (a
// pitched source, a band-passed and a high-passed noise) the source, the filter and the envelope
// stage, with the values the program was built with. Taken on the main thread from the program's
// stages; the audio thread touches a stage only while the block still runs the same code there.
struct DrumKitLayout {
    struct Group {
        int source = -1;      // stage index of the generator
        int sourceAmpSlot = 0; // its amplitude's context slot
        bool pitched = false; // a recurrence sine (else noise)
        float baseAmp = 0;
        float baseFreq = 0;   // pitched source: Hz
        int filter = -1;      // biquad between source and envelope, or -1
        bool highpass = false;
        float filterFreq = 0, filterQ = 1;
        int envelope = -1;
        float decayRate = 0;  // the envelope's decay rate per sample
    };
    std::array<Group, 3> groups{};
    std::array<uint32_t, 16> words{}; // stage code words at arming
    int stageCount = 0;
    bool valid = false;

    static DrumKitLayout of(std::span<const FactoryStage> stages, const DSPHost& host);
};

// A value handed from one writer thread to one reader thread without a lock or an allocation:
// the writer fills its back slot and swaps it into the middle with the fresh bit; the reader
// swaps a fresh middle for its front slot.
template <class T>
class TripleBuffer {
public:
    T& back() { return slots_[back_]; } // writer
    void publish() { back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & 3; }
    const T& front() // reader
    {
        if ((middle_.load(std::memory_order_acquire) & kFresh) != 0)
            front_ = middle_.exchange(front_, std::memory_order_acq_rel) & 3;
        return slots_[front_];
    }

private:
    static constexpr uint8_t kFresh = 4;
    std::array<T, 3> slots_{};
    std::atomic<uint8_t> middle_{1};
    uint8_t back_ = 0;
    uint8_t front_ = 2;
};

class DrumStepClock {
public:
    static constexpr int kPatterns = 8, kVoices = 16, kSteps = 64, kChainMax = 32;
    static constexpr int kTableSize = kPatterns * kVoices * kSteps;
    static constexpr double kSampleRate = 48000.0;

    // The voice table of the synthesized kit: which group sounds a voice, and how its pitch and
    // decay sit against the group's own.
    struct VoiceShape {
        int group;
        float pitchRatio;
        float decayScale;
    };
    static const std::array<VoiceShape, kVoices>& voiceShapes();

    struct Position {
        bool running = false;
        int64_t step = -1;
        int64_t pattern = 0;
        int64_t stepsPlayed = 0;
        uint32_t voicesHit = 0;
    };

    // The application's drum clock. It runs in the render callback of the callback state it
    // was last armed for, and in no other (an offline or second engine never advances it).
    static DrumStepClock& shared();

    // Samples from one step to the next at a tempo and swing, for the step about to play.
    static double stepSamples(double bpm, double swing, int64_t nextStep);

    // Main thread.
    void publishSequence(std::span<const uint8_t> velocities, std::span<const uint8_t> chain, bool chainOn);
    void arm(const void* owner, const DrumKitLayout& layout);
    void start();
    void stop();
    void setTempo(float bpm) { tempo_.store(bpm, std::memory_order_relaxed); }
    void setSwing(float amount) { swing_.store(amount, std::memory_order_relaxed); }
    void setPattern(int pattern);
    void setLength(int length);
    // Voice sound settings: pitch in semitones, decay factor, filter offset in octaves, level
    // factor (1 = the kit's own).
    enum class Setting { semitones, decayFactor, toneOctaves, level };
    void setVoiceSetting(int voice, Setting setting, float value);
    // A hand-played hit, sounded in the next buffer.
    void trigger(int voice, float velocity);
    Position position() const;

    // Audio thread: whole frames from the start of the next block to the next step, or none
    // (-1) when no step is pending for this owner. The callback ends its block there, so that
    // the step sounds on its own sample whatever the host's buffer size.
    int64_t framesUntilNextStep(const void* owner) const;
    // Audio thread, once per buffer before the program renders; nothing for another owner.
    void render(const void* owner, DSPHost* host, int64_t frames);

private:
    struct Sequence {
        std::array<uint8_t, kTableSize> velocities{};
        std::array<uint8_t, kChainMax> chain{};
        int chainLength = 0;
        bool chainOn = false;
    };
    struct VoiceSound {
        std::atomic<float> semitones{0}, decayFactor{1}, toneOctaves{0}, level{1};
        std::atomic<float> pending{0};
    };

    void playStep(DSPHost* host, const Sequence& seq, const DrumKitLayout& kit);
    void sound(DSPHost* host, const DrumKitLayout& kit, int voice, float velocity);

    TripleBuffer<Sequence> sequence_;
    TripleBuffer<DrumKitLayout> layout_;
    std::atomic<const void*> owner_{nullptr};
    std::atomic<float> tempo_{120}, swing_{0};
    std::atomic<int> pattern_{0}, length_{16};
    std::array<VoiceSound, kVoices> voices_{};

    // Start and stop requests, taken by the audio thread.
    std::atomic<uint32_t> startRequests_{0};
    uint32_t startsTaken_ = 0; // audio thread
    std::atomic<bool> running_{false};
    // Audio thread's clock: samples until the next step, the step and chain position.
    double untilNext_ = 0;
    int64_t nextStep_ = 0;
    int chainPos_ = 0;
    int playingPattern_ = 0;

    // Published position.
    std::atomic<bool> pubRunning_{false};
    std::atomic<int64_t> pubStep_{-1}, pubPattern_{0}, pubPlayed_{0};
    std::atomic<uint32_t> pubHit_{0};
};

} // namespace zv
