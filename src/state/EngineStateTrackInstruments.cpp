// EngineState: instrument tracks on instruments of their own. Every instrument track of a kind
// with a note recipe gets a factory instance in one of the sixteen slots the render callback
// plays; its sound starts as the current instrument of its kind (made current once for it when
// it is not) or as the block a project kept, and the selected track's instance takes every edit
// of the current instrument while that is its kind.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "bridge/AudioCallbackState.h"
#include "bridge/TrackInstruments.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryInstance.h"
#include "bridge/dsp/FactoryMIDIQueue.h"
#include "state/EngineState.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/TrackInstrumentHost.h"
#include "state/TrackInstrumentRecipes.h"

namespace zv {

namespace {

using Case = InstrumentMode::Case;
constexpr std::size_t kWords = DSPHost::kFactoryBlockBytes / 4;
// The program's header and stage words: a change there is a new program, never written under a
// running render.
constexpr std::size_t kProgramWords = 16;
// The block's MIDI ring: notes, never settings.
constexpr std::size_t kMidiFirstWord = 3072 / 4, kMidiEndWord = 3344 / 4;

std::optional<Case> modeOf(ForthInstrument k)
{
    switch (k) {
    case ForthInstrument::synth: return Case::synth;
    case ForthInstrument::chorus: return Case::chorus;
    case ForthInstrument::fm: return Case::fm;
    case ForthInstrument::drums: return Case::drums;
    case ForthInstrument::vintagePoly: return Case::vintagePoly;
    case ForthInstrument::string: return Case::string;
    case ForthInstrument::universal: return Case::universal;
    case ForthInstrument::wavetable: return Case::wavetable;
    case ForthInstrument::pluck: return Case::pluck;
    default: return std::nullopt;
    }
}

uint32_t loadWord(const uint8_t* block, std::size_t w)
{
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(block) + 4 * w))
        .load(std::memory_order_relaxed);
}

void storeWord(uint8_t* block, std::size_t w, uint32_t v)
{
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(block + 4 * w)).store(v, std::memory_order_relaxed);
}

} // namespace

bool hasNoteRecipe(ForthInstrument kind) { return modeOf(kind).has_value(); }

void queuedNoteRecipe(NoteRecipe& out)
{
    monophonicRecipe(out, [](uint8_t p) {
        NoteAction a;
        a.freq = instr::noteHz(double(p) - 69.0);
        return a;
    });
}

bool buildNoteRecipe(EngineState& s, ForthInstrument kind, NoteRecipe& out)
{
    switch (kind) {
    case ForthInstrument::synth:
    case ForthInstrument::chorus: polySynthNoteRecipe(s, out); return true;
    case ForthInstrument::fm: monoSynthNoteRecipe(s, out); return true;
    case ForthInstrument::drums: drumNoteRecipe(s, out); return true;
    case ForthInstrument::vintagePoly: vintagePolyNoteRecipe(s, out); return true;
    case ForthInstrument::string: partialsNoteRecipe(s, out); return true;
    case ForthInstrument::universal: universalNoteRecipe(s, true, out); return true;
    case ForthInstrument::wavetable: universalNoteRecipe(s, false, out); return true;
    case ForthInstrument::pluck: queuedNoteRecipe(out); return true;
    default: out = {}; return false;
    }
}


TrackInstrumentHost::~TrackInstrumentHost()
{
    for (Entry& e : entries_)
        if (e.bound) TrackInstruments::shared().unbind(e.slot);
    if (!entries_.empty()) (void)waitForCallbacksToPass();
}

bool TrackInstrumentHost::current(const EngineState& s, ForthInstrument kind)
{
    const auto mode = modeOf(kind);
    return mode && s.instrumentMode.kind == *mode && s.factoryActive.get();
}

void TrackInstrumentHost::release(std::vector<Entry>& gone)
{
    if (gone.empty()) return;
    for (Entry& e : gone)
        if (e.bound) TrackInstruments::shared().unbind(e.slot);
    // The instances are freed only once no render can still run them.
    (void)waitForCallbacksToPass();
    gone.clear();
}

void TrackInstrumentHost::prime(EngineState& s, Entry& e)
{
    DSPHost& h = s.dspHost();
    if (!current(s, e.kind)) {
        if (e.activationTried) return;
        e.activationTried = true;
        s.forthEnsureInstrument(e.kind);
        if (!current(s, e.kind)) return;
    }
    if (!h.factoryLoaded.load() || h.factoryParamsBuffer == nullptr) return;
    TrackInstruments& ti = TrackInstruments::shared();
    NoteRecipe& r = ti.recipe(e.slot);
    if (!buildNoteRecipe(s, e.kind, r)) return;
    ti.publishRecipe(e.slot);
    if (!e.instance) e.instance = std::make_unique<FactoryInstance>();
    std::vector<uint8_t> block(DSPHost::kFactoryBlockBytes);
    if (e.pendingBlock.size() == block.size()) block = std::move(e.pendingBlock);
    else
        for (std::size_t w = 0; w < kWords; ++w) {
            const uint32_t v = loadWord(h.factoryParamsBuffer, w);
            std::memcpy(block.data() + 4 * w, &v, 4);
        }
    e.pendingBlock.clear();
    e.instance->load(block.data());
    e.settings = std::move(block);
    // The instance starts silent: no lane held, nothing queued.
    for (int l = 0; l < NoteRecipe::kLanes; ++l) {
        TrackInstruments::apply(e.instance->block, r.off[std::size_t(l)], 0.0f);
        if (r.style == NoteRecipe::Style::lanes && r.gateWord >= 0 && l < r.lanes)
            storeWord(e.instance->block, std::size_t(r.gateWord + l), 0u);
    }
    FactoryMIDIQueue::drain(e.instance->block);
    ti.bind(e.slot, e.instance.get(), e.track);
    e.bound = true;
    // The current block as it stands is what the instance already has.
    if (targetId_ == e.trackId) targetId_.clear();
}

void TrackInstrumentHost::follow(EngineState& s, Entry& e)
{
    DSPHost& h = s.dspHost();
    TrackInstruments& ti = TrackInstruments::shared();
    if (targetId_ != e.trackId) {
        // A new target: the edits from here on are its own.
        targetId_ = e.trackId;
        h.setJournaling(true);
        DSPHost::WriteJournal dropped;
        h.takeWrites(dropped);
        return;
    }
    NoteRecipe& r = ti.recipe(e.slot);
    if (!buildNoteRecipe(s, e.kind, r)) return;
    ti.publishRecipe(e.slot);
    DSPHost::WriteJournal j;
    h.takeWrites(j);
    std::vector<std::pair<std::size_t, uint32_t>> changed;
    bool program = j.program || j.overflowed;
    if (program) {
        // A new program (or more edits than were kept): the whole current block, settings only.
        for (std::size_t w = 0; w < kWords; ++w)
            if ((w < kMidiFirstWord || w >= kMidiEndWord) && !r.writes(uint16_t(w)))
                changed.emplace_back(w, loadWord(h.factoryParamsBuffer, w));
    } else {
        for (const auto& [w, v] : j.words) {
            // Notes and the MIDI ring are the instance's own.
            if ((w >= kMidiFirstWord && w < kMidiEndWord) || r.writes(w)) continue;
            changed.emplace_back(w, v);
            program = program || w < kProgramWords;
        }
    }
    if (changed.empty()) return;
    if (program) {
        ti.unbind(e.slot);
        (void)waitForCallbacksToPass();
    }
    for (const auto& [w, v] : changed) {
        storeWord(e.instance->block, w, v);
        std::memcpy(e.settings.data() + 4 * w, &v, 4);
    }
    if (program) ti.bind(e.slot, e.instance.get(), e.track);
}

void TrackInstrumentHost::sync(EngineState& s)
{
    if (s.dspHost().factoryParamsBuffer == nullptr) return;
    const auto& tracks = s.arrangement.get();
    std::vector<Entry> keep, gone;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const ArrangementTrack& t = tracks[i];
        if (!t.instrument || !hasNoteRecipe(*t.instrument) || keep.size() >= std::size_t(TrackInstruments::kSlots))
            continue;
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.trackId == t.id && e.kind == *t.instrument; });
        Entry e;
        // A block put back (a project opened) replaces what the track had.
        if (it != entries_.end() && restored.contains(t.id)) {
            gone.push_back(std::move(*it));
            entries_.erase(it);
            it = entries_.end();
        }
        if (it != entries_.end()) {
            e = std::move(*it);
            entries_.erase(it);
        } else {
            e.trackId = t.id;
            e.kind = *t.instrument;
            if (auto r = restored.find(t.id); r != restored.end()) {
                e.pendingBlock = std::move(r->second);
                restored.erase(r);
            }
        }
        if (e.track != int32_t(i)) {
            e.track = int32_t(i);
            if (e.bound) TrackInstruments::shared().retrack(e.slot, e.track);
        }
        keep.push_back(std::move(e));
    }
    for (Entry& e : entries_) gone.push_back(std::move(e));
    entries_.clear();
    release(gone);
    // Free slots for the new entries.
    std::array<bool, TrackInstruments::kSlots> used{};
    for (const Entry& e : keep)
        if (e.slot >= 0) used[std::size_t(e.slot)] = true;
    for (Entry& e : keep)
        if (e.slot < 0)
            for (int k = 0; k < TrackInstruments::kSlots; ++k)
                if (!used[std::size_t(k)]) {
                    used[std::size_t(k)] = true;
                    e.slot = k;
                    break;
                }
    entries_ = std::move(keep);
    for (Entry& e : entries_)
        if (!e.bound) prime(s, e);
    // The selected track follows the current instrument while that is its kind.
    const int64_t row = s.selectedInstrumentTrack.get();
    Entry* target = nullptr;
    if (row >= 0 && std::size_t(row) < tracks.size())
        for (Entry& e : entries_)
            if (e.trackId == tracks[std::size_t(row)].id && e.bound && current(s, e.kind)) target = &e;
    if (target != nullptr) {
        follow(s, *target);
    } else if (!targetId_.empty()) {
        targetId_.clear();
        s.dspHost().setJournaling(false);
    }
}

// ---------------------------------------------------------------------------------------------

void EngineState::syncTrackInstruments()
{
    if (!trackInstruments_) trackInstruments_ = std::make_unique<TrackInstrumentHost>();
    trackInstruments_->sync(*this);
    std::vector<std::string> notes;
    for (std::size_t row = 0; row < arrangement.get().size(); ++row) notes.push_back(trackInstrumentNote(int64_t(row)));
    if (notes != trackInstrumentNotes.get()) trackInstrumentNotes = std::move(notes);
}

std::string EngineState::trackInstrumentNote(int64_t row) const
{
    const auto& tracks = arrangement.get();
    if (row < 0 || std::size_t(row) >= tracks.size() || !tracks[std::size_t(row)].instrument) return {};
    const TrackInstrumentHost::Entry* e = trackInstruments_ ? trackInstruments_->find(tracks[std::size_t(row)].id) : nullptr;
    return e != nullptr && e->bound ? std::string() : std::string("plays on the current instrument");
}

std::vector<uint8_t> EngineState::trackInstrumentBlock(const std::string& trackId) const
{
    const TrackInstrumentHost::Entry* e = trackInstruments_ ? trackInstruments_->find(trackId) : nullptr;
    if (e == nullptr) return {};
    return e->bound ? e->settings : e->pendingBlock;
}

void EngineState::restoreTrackInstrumentBlock(const std::string& trackId, const std::vector<uint8_t>& block)
{
    if (block.size() != DSPHost::kFactoryBlockBytes) return;
    if (!trackInstruments_) trackInstruments_ = std::make_unique<TrackInstrumentHost>();
    trackInstruments_->restored[trackId] = block;
}

} // namespace zv
