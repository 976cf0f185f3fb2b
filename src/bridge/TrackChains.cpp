#include "bridge/TrackChains.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bridge/arrangement/StreamRing.h"

namespace zv {

namespace {

void* zeroed(size_t bytes)
{
    const size_t size = (std::max<size_t>(bytes, 1) + 63) / 64 * 64;
    void* p = std::aligned_alloc(64, size);
    if (p != nullptr) std::memset(p, 0, size);
    return p;
}

inline void run(const fx::EffectProcessor& p, float* buf, uint32_t frames, const fx::EffectParams& params,
                void* state)
{
    p.process(buf, frames, 2, reinterpret_cast<uint64_t>(&params), reinterpret_cast<uint64_t>(state));
}

} // namespace

TrackChains::Stage::~Stage() { std::free(state); }

TrackChains& TrackChains::shared()
{
    static TrackChains chains;
    return chains;
}

TrackChains::TrackChains() : tracks_(std::make_unique<std::array<Track, kTracks>>())
{
    for (Track& t : *tracks_) {
        for (Fixed* f : {&t.hpf, &t.eq[0], &t.eq[1], &t.eq[2]}) f->bytes = fx::kBiquadEffect.stateBytes;
        t.tape.bytes = fx::kTapeEffect.stateBytes;
        t.limiter.bytes = fx::kLimiterEffect.stateBytes;
        for (Fixed* f : {&t.hpf, &t.eq[0], &t.eq[1], &t.eq[2], &t.tape, &t.limiter}) f->state = zeroed(f->bytes);
    }
}

TrackChains::~TrackChains()
{
    for (Track& t : *tracks_)
        for (Fixed* f : {&t.hpf, &t.eq[0], &t.eq[1], &t.eq[2], &t.tape, &t.limiter}) std::free(f->state);
}

std::unique_ptr<TrackChains::Stage> TrackChains::makeStage(const fx::EffectProcessor* processor)
{
    auto s = std::make_unique<Stage>();
    s->processor = processor;
    for (int i = 0; i < fx::kMaxEffectParams; ++i)
        s->params.set(i, i < int(processor->paramCount) ? processor->defaults[size_t(i)] : 0.0f);
    s->state = zeroed(processor->stateBytes);
    return s;
}

void TrackChains::writeValues(fx::EffectParams& params, std::span<const float> values)
{
    for (size_t i = 0; i < values.size() && i < size_t(fx::kMaxEffectParams); ++i) params.set(int(i), values[i]);
}

void TrackChains::setDsp(int track, const ChannelDsp& d)
{
    if (track < 0 || track >= kTracks) return;
    Track& t = (*tracks_)[size_t(track)];
    t.inputGain.store(std::isfinite(d.inputGain) ? d.inputGain : 1.0f, std::memory_order_relaxed);
    writeValues(t.hpf.params, d.hpfCoeffs);
    for (size_t b = 0; b < 3; ++b) writeValues(t.eq[b].params, d.eqCoeffs[b]);
    writeValues(t.tape.params, d.tapeParams);
    writeValues(t.limiter.params, d.limiterParams);
    const uint32_t sections = (d.hpf ? kHpf : 0u) | (d.eq ? kEq : 0u) | (d.tape ? kTape : 0u) |
                              (d.limiter ? kLimiter : 0u);
    // Release: the values above are in place before the render sees a section turn on.
    t.sections.store(sections, std::memory_order_release);
}

void TrackChains::setInsert(int track, int slot, const fx::EffectProcessor* processor,
                            std::span<const float> values, bool bypassed)
{
    if (track < 0 || track >= kTracks || slot < 0 || slot >= kInserts) return;
    Track& t = (*tracks_)[size_t(track)];
    std::unique_ptr<Stage>& own = owned_[size_t(track)][size_t(slot)];
    const fx::EffectProcessor* now = own ? own->processor : nullptr;
    if (processor != now) {
        std::unique_ptr<Stage> next = processor != nullptr ? makeStage(processor) : nullptr;
        if (next) {
            writeValues(next->params, values);
            next->bypassed.store(bypassed, std::memory_order_relaxed);
            if (next->state == nullptr) next.reset(); // no memory: the slot stays empty
        }
        t.inserts[size_t(slot)].store(next.get(), std::memory_order_seq_cst);
        if (own) retired_.emplace_back(renders_.load(std::memory_order_seq_cst), std::move(own));
        own = std::move(next);
        return;
    }
    if (!own) return;
    writeValues(own->params, values);
    own->bypassed.store(bypassed, std::memory_order_relaxed);
}

void TrackChains::setMonitor(int track, bool on)
{
    if (track < 0 || track >= kTracks) return;
    // The poll sets every track's flag each time; only a change needs the summary again.
    if ((*tracks_)[size_t(track)].monitor.exchange(on, std::memory_order_relaxed) != on) updateMonitoring();
}

void TrackChains::updateMonitoring()
{
    bool any = false;
    for (const Track& t : *tracks_) any = any || t.monitor.load(std::memory_order_relaxed);
    monitoring_.store(any, std::memory_order_relaxed);
}

void TrackChains::clear(int track)
{
    if (track < 0 || track >= kTracks) return;
    setDsp(track, ChannelDsp{});
    for (int s = 0; s < kInserts; ++s) setInsert(track, s, nullptr, {}, false);
    setMonitor(track, false);
    (*tracks_)[size_t(track)].resets.fetch_add(1, std::memory_order_release);
}

void TrackChains::clearAll()
{
    for (int i = 0; i < kTracks; ++i) clear(i);
}

void TrackChains::collect()
{
    const uint64_t now = renders_.load(std::memory_order_seq_cst);
    std::erase_if(retired_, [now](const auto& r) { return rendersPassed(r.first, now); });
}

const fx::EffectProcessor* TrackChains::insertProcessor(int track, int slot) const
{
    if (track < 0 || track >= kTracks || slot < 0 || slot >= kInserts) return nullptr;
    const Stage* s = (*tracks_)[size_t(track)].inserts[size_t(slot)].load(std::memory_order_acquire);
    return s != nullptr ? s->processor : nullptr;
}

void TrackChains::process(float* const* buffers, uint32_t trackCount, uint32_t frames, const float* input)
{
    renders_.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t n = std::min<uint32_t>(trackCount, kTracks);
    const size_t samples = size_t(frames) * 2;
    for (uint32_t i = 0; i < n; ++i) {
        Track& t = (*tracks_)[i];
        float* buf = buffers[i];
        if (input != nullptr && t.monitor.load(std::memory_order_relaxed))
            for (size_t k = 0; k < samples; ++k) buf[k] += input[k];

        const uint32_t sections = t.sections.load(std::memory_order_acquire);
        if (const uint32_t r = t.resets.load(std::memory_order_acquire); r != t.seenResets) {
            t.seenResets = r;
            t.seen = 0;
        }
        if (const uint32_t turnedOn = sections & ~t.seen; turnedOn != 0) {
            if (turnedOn & kHpf) std::memset(t.hpf.state, 0, t.hpf.bytes);
            if (turnedOn & kEq)
                for (Fixed& f : t.eq) std::memset(f.state, 0, f.bytes);
            if (turnedOn & kTape) std::memset(t.tape.state, 0, t.tape.bytes);
            if (turnedOn & kLimiter) std::memset(t.limiter.state, 0, t.limiter.bytes);
        }
        t.seen = sections;

        const float gain = t.inputGain.load(std::memory_order_relaxed);
        if (gain != 1.0f)
            for (size_t k = 0; k < samples; ++k) buf[k] *= gain;
        if (sections & kHpf) run(fx::kBiquadEffect, buf, frames, t.hpf.params, t.hpf.state);

        std::array<Stage*, kInserts> stages{};
        bool anyInsert = false;
        for (int s = 0; s < kInserts; ++s) {
            Stage* st = t.inserts[size_t(s)].load(std::memory_order_acquire);
            if (st != nullptr && !st->bypassed.load(std::memory_order_relaxed)) {
                stages[size_t(s)] = st;
                anyInsert = true;
            }
        }
        if (!anyInsert && (sections & ~uint32_t(kHpf)) == 0) continue;
        // The effects judge levels at mix level on a buffer carried at half level, as on the bus.
        for (size_t k = 0; k < samples; ++k) buf[k] *= fx::kBusLevel;
        for (Stage* st : stages)
            if (st != nullptr) run(*st->processor, buf, frames, st->params, st->state);
        if (sections & kEq)
            for (Fixed& f : t.eq) run(fx::kBiquadEffect, buf, frames, f.params, f.state);
        if (sections & kTape) run(fx::kTapeEffect, buf, frames, t.tape.params, t.tape.state);
        if (sections & kLimiter) run(fx::kLimiterEffect, buf, frames, t.limiter.params, t.limiter.state);
        constexpr float kBack = 1.0f / fx::kBusLevel;
        for (size_t k = 0; k < samples; ++k) buf[k] *= kBack;
    }
    renders_.fetch_add(1, std::memory_order_seq_cst);
}

} // namespace zv
