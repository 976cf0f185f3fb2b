#include "bridge/EffectsBus.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bridge/AudioGraphState.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "bridge/dsp/effects/GraphProgramReader.h"

namespace zv {

namespace {

// Node 0 takes the mix, the effects follow it, the output node comes last.
constexpr int kMaxEffects = AudioGraphState::kMaxNodes - 2;

} // namespace

EffectsBus::Instance::~Instance() { std::free(state); }

EffectsBus::EffectsBus()
    : graph_(std::make_unique<AudioGraphState>()), worker_(std::make_unique<SerialQueue>("com.zelvar.effects"))
{
}

EffectsBus::~EffectsBus() { worker_.reset(); }

void EffectsBus::submitRebuild(std::string program, std::vector<std::string> nodeKeys, CompileReport report)
{
    std::lock_guard lock(mutex_);
    pendingProgram_ = std::move(program);
    pendingKeys_ = std::move(nodeKeys);
    pendingReport_ = std::move(report);
    ++requested_;
    scheduleLocked();
}

void EffectsBus::submitProgram(std::vector<std::string> words)
{
    std::lock_guard lock(mutex_);
    pendingWords_ = std::move(words);
    ++requested_;
    scheduleLocked();
}

void EffectsBus::scheduleLocked()
{
    if (scheduled_) return;
    scheduled_ = true;
    worker_->async([this] { work(); });
}

void EffectsBus::setParams(const std::string& key, const std::string& word, std::span<const float> values)
{
    std::lock_guard lock(mutex_);
    Values v{word, std::vector<float>(values.begin(), values.end())};
    for (const auto& in : live_)
        if (in->key == key && in->word == word) writeParams(*in, v);
    const auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& e) { return e.first == key; });
    if (it != values_.end()) it->second = std::move(v);
    else values_.emplace_back(key, std::move(v));
}

bool EffectsBus::waitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_ == requested_; });
}

std::vector<std::string> EffectsBus::liveNodes() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& in : live_) out.push_back(in->key + " " + in->word);
    return out;
}

void EffectsBus::writeParams(Instance& in, const Values& v) const
{
    for (int i = 0; i < fx::kMaxEffectParams; ++i) {
        const bool given = v.word == in.word && size_t(i) < v.values.size();
        in.params.set(i, given ? v.values[size_t(i)] : in.processor->defaults[size_t(i)]);
    }
}

void EffectsBus::work()
{
    // Gather what arrives while a control is still moving; the newest request wins.
    std::this_thread::sleep_for(std::chrono::milliseconds(kDebounceMs));
    std::optional<std::string> program;
    std::vector<std::string> keys;
    CompileReport report;
    std::optional<std::vector<std::string>> words;
    uint64_t upTo = 0;
    {
        std::lock_guard lock(mutex_);
        program = std::move(pendingProgram_);
        keys = std::move(pendingKeys_);
        report = std::move(pendingReport_);
        words = std::move(pendingWords_);
        pendingProgram_.reset();
        pendingWords_.reset();
        scheduled_ = false;
        upTo = requested_;
    }
    bool changed = false;
    if (program) {
        if (auto nodes = readRebuild(*program, keys, report)) {
            std::lock_guard lock(mutex_);
            rebuilt_ = std::move(*nodes);
            changed = true;
        }
    }
    if (words) {
        std::vector<Wanted> nodes;
        for (size_t i = 0; i < words->size(); ++i)
            if (fx::processorFor((*words)[i])) nodes.push_back({"program-" + std::to_string(i), (*words)[i]});
        std::lock_guard lock(mutex_);
        program_ = std::move(nodes);
        changed = true;
    }
    if (changed) {
        std::vector<Wanted> all;
        {
            std::lock_guard lock(mutex_);
            all = rebuilt_;
            all.insert(all.end(), program_.begin(), program_.end());
        }
        if (all.size() > size_t(kMaxEffects)) all.resize(size_t(kMaxEffects));
        apply(all);
    }
    std::lock_guard lock(mutex_);
    done_ = std::max(done_, upTo);
    idle_.notify_all();
}

std::optional<std::vector<EffectsBus::Wanted>> EffectsBus::readRebuild(const std::string& program,
                                                                        const std::vector<std::string>& keys,
                                                                        const CompileReport& report) const
{
    const auto t0 = std::chrono::steady_clock::now();
    auto result = fx::GraphProgramReader::read(program);
    CompileOutcome outcome;
    std::optional<std::vector<Wanted>> nodes;
    if (auto* err = std::get_if<fx::GraphProgramError>(&result)) {
        outcome.error = err->describe();
    } else {
        const auto& read = std::get<fx::GraphProgram>(result).nodes;
        if (read.size() != keys.size()) {
            outcome.error = "the graph adds " + std::to_string(read.size()) + " effects for " +
                            std::to_string(keys.size()) + " nodes";
        } else {
            nodes.emplace();
            for (size_t i = 0; i < read.size(); ++i)
                if (fx::processorFor(read[i].word)) nodes->push_back({keys[i], read[i].word});
            outcome.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    if (report) report(outcome);
    return nodes;
}

std::unique_ptr<EffectsBus::Instance> EffectsBus::makeInstance(const Wanted& w) const
{
    auto in = std::make_unique<Instance>();
    in->key = w.key;
    in->word = w.word;
    in->processor = fx::processorFor(w.word);
    const size_t bytes = (std::max<size_t>(in->processor->stateBytes, 1) + 63) / 64 * 64;
    in->state = std::aligned_alloc(64, bytes);
    if (in->state == nullptr) std::abort();
    std::memset(in->state, 0, bytes);
    writeParams(*in, Values{});
    return in;
}

void EffectsBus::apply(const std::vector<Wanted>& nodes)
{
    // Effects that stay (same key, same word) keep their state; the others are made afresh here,
    // off the audio thread, before the walker can see them.
    std::vector<int> reuse(nodes.size(), -1);
    {
        std::lock_guard lock(mutex_);
        std::vector<bool> taken(live_.size(), false);
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = 0; j < live_.size(); ++j)
                if (!taken[j] && live_[j]->key == nodes[i].key && live_[j]->word == nodes[i].word) {
                    reuse[i] = int(j);
                    taken[j] = true;
                    break;
                }
    }
    std::vector<std::unique_ptr<Instance>> fresh(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (reuse[i] < 0) fresh[i] = makeInstance(nodes[i]);

    std::vector<Instance*> order;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::unique_ptr<Instance>> next;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (reuse[i] >= 0) {
                next.push_back(std::move(live_[size_t(reuse[i])]));
            } else {
                Instance& in = *fresh[i];
                for (const auto& [key, v] : values_)
                    if (key == in.key) writeParams(in, v);
                next.push_back(std::move(fresh[i]));
            }
            order.push_back(next.back().get());
        }
        for (auto& old : live_)
            if (old) retired_.push_back(std::move(old));
        live_ = std::move(next);
    }

    const auto n = static_cast<uint32_t>(order.size());
    std::vector<uint32_t> walk;
    if (n > 0) {
        graph_->setPassThroughNode(0, fx::kBusLevel, 0.0f);
        walk.push_back(0);
        for (uint32_t i = 0; i < n; ++i) {
            const Instance& in = *order[i];
            graphwalk::EffectEntry e{};
            e.processFn = reinterpret_cast<uint64_t>(in.processor->process);
            e.paramsPtr = reinterpret_cast<uint64_t>(&in.params);
            e.statePtr = reinterpret_cast<uint64_t>(in.state);
            e.paramCount = in.processor->paramCount;
            graph_->setEffectEntry(i, e);
            const uint32_t input[] = {i};
            graph_->setEffectNode(i + 1, input, int32_t(i));
            walk.push_back(i + 1);
        }
        const uint32_t last[] = {n};
        graph_->setOutputNode(n + 1, last);
        walk.push_back(n + 1);
    }
    graph_->setOrder(walk);
    graph_->finalize(n > 0 ? n + 2 : 0);
    applied_.fetch_add(1);
    // Free what the previous set used once no walk begun before the swap can still run.
    if (graph_->waitUntilShadowWritable()) retired_.clear();
}

void EffectsBus::process(float* out, uint32_t frames, const ForthGraphWalkDylib* walk)
{
    if (walk == nullptr || frames == 0 || frames > uint32_t(AudioGraphState::kNodeBufferFloats / 2)) return;
    GraphWalkContext ctx = graph_->makeContext(frames, 2);
    if (ctx.orderCount == 0) return;
    auto* in = reinterpret_cast<float*>(graph_->bufPtrs[0]);
    const size_t samples = size_t(frames) * 2;
    std::memcpy(in, out, samples * sizeof(float));
    walk->call(ctx);
    const float* result = graph_->outputBuffer;
    for (size_t i = 0; i < samples; ++i) out[i] = result[i] / fx::kBusLevel;
}

} // namespace zv
