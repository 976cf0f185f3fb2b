#include "bridge/TrackInstruments.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryInstance.h"
#include "bridge/dsp/FactoryMIDIQueue.h"

namespace zv {

namespace {

void storeWord(uint8_t* block, uint16_t word, uint32_t bits)
{
    if (word >= DSPHost::kFactoryBlockBytes / 4) return;
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(block + 4 * std::size_t(word)))
        .store(bits, std::memory_order_relaxed);
}

void storeFloat(uint8_t* block, uint16_t word, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    storeWord(block, word, bits);
}

float loadFloat(const uint8_t* block, uint16_t word)
{
    const uint32_t bits = std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(block) + 4 * std::size_t(word)))
                              .load(std::memory_order_relaxed);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

} // namespace

bool NoteRecipe::writes(uint16_t word) const
{
    if (style == Style::none) return false;
    if (style == Style::lanes && gateWord >= 0 && word >= uint16_t(gateWord) && word < uint16_t(gateWord + kLanes))
        return true;
    auto in = [word](const NoteAction& a) {
        for (uint8_t i = 0; i < a.count; ++i)
            if (a.writes[i].word == word) return true;
        return false;
    };
    // A trigger's pitches hit different groups; every pitch of a lane writes the same words, so
    // one stands for all.
    if (style == Style::trigger) return std::any_of(on[0].begin(), on[0].end(), in);
    for (int l = 0; l < std::max<int>(lanes, 1); ++l)
        if (in(on[std::size_t(l)][60]) || in(off[std::size_t(l)])) return true;
    return false;
}

TrackInstruments& TrackInstruments::shared()
{
    static TrackInstruments instruments;
    return instruments;
}

void TrackInstruments::bind(int slot, FactoryInstance* instance, int32_t track)
{
    if (slot < 0 || slot >= kSlots) return;
    Slot& s = slots_[std::size_t(slot)];
    s.track.store(track, std::memory_order_relaxed);
    s.epoch.fetch_add(1, std::memory_order_relaxed);
    s.instance.store(instance, std::memory_order_release);
}

void TrackInstruments::unbind(int slot)
{
    if (slot < 0 || slot >= kSlots) return;
    Slot& s = slots_[std::size_t(slot)];
    s.instance.store(nullptr, std::memory_order_release);
    s.track.store(-1, std::memory_order_relaxed);
}

void TrackInstruments::retrack(int slot, int32_t track)
{
    if (slot < 0 || slot >= kSlots) return;
    slots_[std::size_t(slot)].track.store(track, std::memory_order_release);
}

void TrackInstruments::apply(uint8_t* block, const NoteAction& a, float velocity)
{
    const float v = std::clamp(velocity, 0.0f, 1.0f);
    for (uint8_t i = 0; i < a.count; ++i) {
        const NoteWrite& w = a.writes[i];
        switch (w.how) {
        case NoteWrite::plain: storeFloat(block, w.word, w.value); break;
        case NoteWrite::velocity: storeFloat(block, w.word, w.value * v); break;
        case NoteWrite::velocityCubed: storeFloat(block, w.word, w.value * v * v * v); break;
        case NoteWrite::bits: {
            uint32_t bits;
            std::memcpy(&bits, &w.value, 4);
            storeWord(block, w.word, bits);
            break;
        }
        }
    }
}

int TrackInstruments::clipNote(const ClipNoteScheduler::Event& e)
{
    if (e.track >= 0) {
        for (Slot& s : slots_) {
            if (s.track.load(std::memory_order_acquire) != e.track) continue;
            FactoryInstance* inst = s.instance.load(std::memory_order_acquire);
            if (inst == nullptr) continue;
            return playOn(s, *inst, e);
        }
    }
    ClipNoteScheduler::Sink* next = fallback_.load(std::memory_order_acquire);
    return next != nullptr ? next->clipNote(e) : -1;
}

int TrackInstruments::playOn(Slot& s, FactoryInstance& inst, const ClipNoteScheduler::Event& e)
{
    const uint32_t epoch = s.epoch.load(std::memory_order_acquire);
    if (epoch != s.seenEpoch) {
        // A new instance: no lane of it holds a clip note yet.
        s.seenEpoch = epoch;
        s.lanes.fill({});
    }
    const NoteRecipe& r = s.recipe.front();
    if (e.pitch > 127) return ClipNoteScheduler::kOwnInstrument;
    const float vel = float(e.velocity) / 127.0f;
    uint8_t* block = inst.block;
    if (r.style == NoteRecipe::Style::trigger) {
        if (e.on) apply(block, r.on[0][e.pitch], vel);
        return ClipNoteScheduler::kOwnInstrument;
    }
    if (r.style != NoteRecipe::Style::lanes || r.lanes == 0) return ClipNoteScheduler::kOwnInstrument;
    const int lanes = std::min<int>(r.lanes, NoteRecipe::kLanes);
    auto gateOpen = [&](int l) { return r.gateWord >= 0 && loadFloat(block, uint16_t(r.gateWord + l)) != 0.0f; };
    if (!e.on) {
        for (int l = 0; l < lanes; ++l) {
            Lane& lane = s.lanes[std::size_t(l)];
            if (lane.key != int64_t(e.key)) continue;
            apply(block, r.off[std::size_t(l)], 0.0f);
            if (r.queue) (void)FactoryMIDIQueue::pushEvent(block, FactoryMIDIQueue::EventType::noteOff, e.pitch, 0.0f, 0.0f);
            lane = {};
        }
        return ClipNoteScheduler::kOwnInstrument;
    }
    // A free lane first, else the one whose note began first.
    int pick = -1;
    for (int l = 0; l < lanes && pick < 0; ++l)
        if (s.lanes[std::size_t(l)].key < 0 && !gateOpen(l)) pick = l;
    for (int l = 0; l < lanes && pick < 0; ++l)
        if (s.lanes[std::size_t(l)].key < 0) pick = l;
    if (pick < 0) {
        pick = 0;
        for (int l = 1; l < lanes; ++l)
            if (s.lanes[std::size_t(l)].started < s.lanes[std::size_t(pick)].started) pick = l;
    }
    const NoteAction& a = r.on[std::size_t(pick)][e.pitch];
    if (r.clearLaneDreg)
        for (int word : {pick, 4 + pick})
            for (int b = 0; b < 4; ++b) rt::store(inst.dreg, 4 * word + b, uint8_t{0});
    apply(block, a, vel);
    if (r.gateWord >= 0) storeFloat(block, uint16_t(r.gateWord + pick), 1.0f);
    if (r.queue) (void)FactoryMIDIQueue::pushEvent(block, FactoryMIDIQueue::EventType::noteOn, e.pitch, vel, a.freq);
    s.lanes[std::size_t(pick)] = {int64_t(e.key), e.pitch, ++s.starts};
    return ClipNoteScheduler::kOwnInstrument;
}

uint32_t TrackInstruments::beginBlock(bool running, uint32_t frames)
{
    bool any = false;
    for (const Slot& s : slots_) any = any || s.instance.load(std::memory_order_relaxed) != nullptr;
    if (running) {
        wasRunning_ = true;
        fading_ = false;
        tailLeft_ = 0;
        audible_ = any ? frames : 0;
        return audible_;
    }
    if (wasRunning_) {
        wasRunning_ = false;
        tailLeft_ = any ? kDeclick : 0;
    }
    fading_ = true;
    fadeFrom_ = kDeclick - tailLeft_;
    audible_ = std::min(tailLeft_, frames);
    tailLeft_ -= audible_;
    return audible_;
}

void TrackInstruments::render(DSPHost& host, float* const* trackBuffers, uint32_t trackCount, uint32_t frames,
                              float* sendA, float* sendB)
{
    if (frames == 0 || frames > DSPHost::kMaxRenderFrames) return;
    const uint32_t heard = trackBuffers != nullptr ? std::min(audible_, frames) : 0;
    for (Slot& s : slots_) {
        FactoryInstance* inst = s.instance.load(std::memory_order_acquire);
        const int32_t track = s.track.load(std::memory_order_acquire);
        if (inst == nullptr) continue;
        if (!host.processInstance(*inst, frames)) continue;
        DSPHost::calmRegisters(inst->dreg);
        if (heard == 0 || track < 0 || uint32_t(track) >= trackCount) continue;
        float* dst = trackBuffers[track];
        const float* src = inst->output;
        for (uint32_t f = 0; f < heard; ++f) {
            const float g = fading_ ? (float(kDeclick - (fadeFrom_ + f)) - 0.5f) / float(kDeclick) : 1.0f;
            for (uint32_t c = 0; c < 2; ++c) {
                const float x = src[2 * f + c];
                dst[2 * f + c] += std::isfinite(x) ? g * DSPHost::roundPeak(x) : 0.0f;
            }
        }
        const uint32_t n = std::min<uint32_t>(heard, uint32_t(std::min(DSPHost::kSendFloats, std::size_t(AudioCallbackState::kSendFloats))));
        if (sendA != nullptr && sendB != nullptr && !fading_)
            for (uint32_t i = 0; i < n; ++i) {
                sendA[i] += inst->sendA[i];
                sendB[i] += inst->sendB[i];
            }
    }
}

} // namespace zv
