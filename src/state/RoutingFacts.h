#pragma once
// Everything the routing inspector shows of the engine, read in one go on the main thread
// (EngineState::routingFacts). A plain value, so checks over it are pure and a view can compare
// two reads to know whether anything it shows changed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineTypes.h"

namespace zv {

// One of the render callback's sixteen instrument slots.
struct RoutingSlot {
    ForthInstrument instrument = ForthInstrument::none;
    bool active = false;
    float gain = 1.0f;
    float peak = 0.0f;
    bool muted = false;
    bool solo = false;
    bool operator==(const RoutingSlot&) const = default;
};

struct RoutingFacts {
    static constexpr int kSlots = 16;

    // Instrument choice.
    InstrumentMode::Case mode = InstrumentMode::Case::none;
    ForthInstrument forthInstrument = ForthInstrument::none;
    std::vector<ForthInstrument> slotInstruments = std::vector<ForthInstrument>(kSlots, ForthInstrument::none);
    int64_t selectedSlotIndex = 0;
    bool factoryActive = false; // the factory program of the current instrument runs

    // Output paths.
    bool forthDawEngine = false;     // the stereo audio host library is bound
    bool forthEngineRunning = false; // the stand-alone mono output
    bool audioEngineActive = false;  // the stereo output
    float masterGain = 1.0f;
    bool metronomeEnabled = false;

    // The engine model: its device figures, graph walker, callback state and DSP host.
    uint32_t sampleRate = 0;
    uint32_t bufferSize = 0;
    bool graphWalk = false;
    bool callbackState = false;
    bool dspHost = false;
    bool dspPage = false; // the host's executable page is allocated
    std::array<int64_t, kSlots> dspSlotSizes{};
    std::array<RoutingSlot, kSlots> slotStates{};

    // Load figures.
    float cpuUsagePercent = 0.0f;
    float callbackDurationMs = 0.0f;
    uint64_t xrunCount = 0;

    // MIDI.
    std::vector<std::string> midiDeviceNames;
    bool midiActivityFlash = false;
    std::optional<std::string> midiLastEventDesc;
    bool midiThruEnabled = false;
    std::optional<std::string> midiOutputDeviceName;
    bool isLearningNoteAction = false;

    bool riroDurevActive() const { return mode == InstrumentMode::Case::synth; }
    bool sculptorActive() const { return forthInstrument == ForthInstrument::sculptor; }
    bool fiberActive() const { return mode == InstrumentMode::Case::fiber; }
    bool hasActiveSlots() const {
        for (ForthInstrument i : slotInstruments)
            if (i != ForthInstrument::none) return true;
        return false;
    }
    int activeSlotCount() const {
        int n = 0;
        for (ForthInstrument i : slotInstruments) n += i != ForthInstrument::none;
        return n;
    }
    int64_t loadedBinarySize() const {
        int64_t sum = 0;
        if (dspHost)
            for (int64_t s : dspSlotSizes) sum += s > 0 ? s : 0;
        return sum;
    }
    int dspActiveSlotCount() const {
        int n = 0;
        if (dspHost)
            for (int64_t s : dspSlotSizes) n += s > 0;
        return n;
    }

    bool operator==(const RoutingFacts&) const = default;
};

} // namespace zv
