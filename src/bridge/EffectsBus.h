#pragma once
// The effects bus: a second graph, walked by the graph walker every buffer on the finished mix
// (after the instruments and the loaded audio, before the send returns, the master equaliser and
// the master gain). Its nodes: a pass-through node that takes the mix at half level (headroom under
// the walker's clamp), the effects of the rebuilt effect graph (the instrument's chain, then the
// insert slots) and of the last compiled graph program, each feeding the next, and the output,
// brought back to full level.
//
// Graph texts are read and applied on the bus's own worker thread: the newest request wins, so a
// burst of rebuilds while a control is dragged costs one application. The node set is swapped the
// way the graph state swaps (never while walked); an effect that stays in place keeps its state.
// Parameter values are atomics, changed from any thread without a swap.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/dsp/effects/EffectProcessor.h"
#include "platform/SerialQueue.h"

namespace zv {

class AudioGraphState;
class ForthGraphWalkDylib;

class EffectsBus {
public:
    // How long the worker gathers requests before it applies the newest.
    static constexpr int kDebounceMs = 10;
    // Outcome of reading one graph text: the reading time in milliseconds, or the error.
    struct CompileOutcome {
        std::optional<double> milliseconds;
        std::string error;
    };
    using CompileReport = std::function<void(const CompileOutcome&)>;

    EffectsBus();
    ~EffectsBus();
    EffectsBus(const EffectsBus&) = delete;
    EffectsBus& operator=(const EffectsBus&) = delete;

    // Any thread. The rebuilt graph program and one key per node it adds (the keys of the
    // parameters below). Read on the worker; a text that does not read, or whose nodes do not
    // match the keys, leaves the bus as it was. The report runs on the worker.
    void submitRebuild(std::string program, std::vector<std::string> nodeKeys, CompileReport report = {});
    // Any thread. The effects of the last compiled graph program, by word, after the rebuilt ones;
    // their parameters are keyed "program-<position>".
    void submitProgram(std::vector<std::string> words);
    // Any thread. Parameter values, in engine units, of the node under this key when it runs this
    // word; kept for a node added later under the key.
    void setParams(const std::string& key, const std::string& word, std::span<const float> values);
    // True once every request made so far has been applied (tests, diagnostics).
    bool waitIdle(int timeoutMs = 5000);

    // Audio thread: runs the bus over an interleaved stereo block in place. Nothing happens while
    // the bus holds no effect or there is no walker.
    void process(float* out, uint32_t frames, const ForthGraphWalkDylib* walk);

    // The running nodes, as "key word" in bus order (tests, diagnostics).
    std::vector<std::string> liveNodes() const;
    // Applications so far (a swap of the node set, or an empty bus).
    uint64_t appliedCount() const { return applied_.load(); }

private:
    struct Instance {
        std::string key;
        std::string word;
        const fx::EffectProcessor* processor = nullptr;
        fx::EffectParams params;
        void* state = nullptr;
        ~Instance();
    };
    struct Wanted {
        std::string key;
        std::string word;
    };
    struct Values {
        std::string word;
        std::vector<float> values;
    };

    void scheduleLocked();
    void work();
    std::optional<std::vector<Wanted>> readRebuild(const std::string& program,
                                                   const std::vector<std::string>& keys,
                                                   const CompileReport& report) const;
    void apply(const std::vector<Wanted>& nodes);
    std::unique_ptr<Instance> makeInstance(const Wanted& w) const;
    void writeParams(Instance& in, const Values& v) const;

    std::unique_ptr<AudioGraphState> graph_;
    std::atomic<uint64_t> applied_{0};

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    // Guarded by mutex_: requests waiting for the worker and the values kept per key.
    bool scheduled_ = false;
    uint64_t requested_ = 0;
    uint64_t done_ = 0;
    std::optional<std::string> pendingProgram_;
    std::vector<std::string> pendingKeys_;
    CompileReport pendingReport_;
    std::optional<std::vector<std::string>> pendingWords_;
    std::vector<Wanted> rebuilt_;
    std::vector<Wanted> program_;
    std::vector<std::pair<std::string, Values>> values_;
    // The running instances in bus order.
    std::vector<std::unique_ptr<Instance>> live_;
    // Worker only: instances taken out of the bus that a walk may still reach.
    std::vector<std::unique_ptr<Instance>> retired_;

    // Last, so it is the first to go: queued work finishes while everything above still exists.
    std::unique_ptr<SerialQueue> worker_;
};

} // namespace zv
