#include "state/MidiEventHistory.h"

#include "state/EngineState.h"

namespace zv {

MidiEventHistory& MidiEventHistory::of(EngineState& state) {
    if (auto* h = state.findChild<MidiEventHistory*>(QString(), Qt::FindDirectChildrenOnly)) return *h;
    return *new MidiEventHistory(&state);
}

const MidiEventHistory* MidiEventHistory::find(const EngineState& state) {
    return state.findChild<const MidiEventHistory*>(QString(), Qt::FindDirectChildrenOnly);
}

void MidiEventHistory::record(int64_t epoch, const Batch& batch) {
    batches_.emplace_back(epoch, batch);
    std::size_t held = 0;
    for (const auto& b : batches_) held += b.second.size();
    while (batches_.size() > 1 && held - batches_.front().second.size() >= kEvents) {
        held -= batches_.front().second.size();
        batches_.erase(batches_.begin());
    }
}

std::vector<MidiEventHistory::Batch> MidiEventHistory::between(int64_t after, int64_t upTo) const {
    std::vector<Batch> out;
    bool holdsLast = false;
    for (const auto& [epoch, batch] : batches_) {
        if (epoch <= after || epoch > upTo) continue;
        out.push_back(batch);
        holdsLast = holdsLast || epoch == upTo;
    }
    if (!holdsLast) out.clear();
    return out;
}

} // namespace zv
