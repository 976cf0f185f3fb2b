#pragma once
// The main thread's side of instrument tracks on instruments of their own: which track holds
// which slot and instance, and the edit target (EngineStateTrackInstruments.cpp).
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dsp/FactoryInstance.h"
#include "state/EngineTypes.h"

namespace zv {

class EngineState;

class TrackInstrumentHost {
public:
    struct Entry {
        std::string trackId;
        ForthInstrument kind = ForthInstrument::none;
        int32_t track = -1;
        int slot = -1;
        std::unique_ptr<FactoryInstance> instance;
        bool bound = false;
        bool activationTried = false;
        std::vector<uint8_t> pendingBlock; // a project's block, loaded when the entry is primed
        // The block the instance started from, with every edit since: what a project keeps (the
        // running block also holds where its notes and oscillators stand).
        std::vector<uint8_t> settings;
    };

    TrackInstrumentHost() = default;
    ~TrackInstrumentHost();
    TrackInstrumentHost(const TrackInstrumentHost&) = delete;
    TrackInstrumentHost& operator=(const TrackInstrumentHost&) = delete;

    void sync(EngineState& s);
    const Entry* find(const std::string& id) const
    {
        for (const Entry& e : entries_)
            if (e.trackId == id) return &e;
        return nullptr;
    }
    Entry* find(const std::string& id) { return const_cast<Entry*>(std::as_const(*this).find(id)); }
    std::map<std::string, std::vector<uint8_t>> restored; // blocks for tracks not yet seen

private:
    static bool current(const EngineState& s, ForthInstrument kind);
    void prime(EngineState& s, Entry& e);
    void follow(EngineState& s, Entry& e);
    void release(std::vector<Entry>& gone);

    std::vector<Entry> entries_;
    // The edit target: the entry that takes the main thread's writes into the current block.
    std::string targetId_;
};

} // namespace zv
