#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

const char* InstrumentPanelState::icon(EngineMode m)
{
    static constexpr const char* kIcons[] = {"~", ">", "A", "*", "M"};
    return kIcons[static_cast<std::size_t>(m)];
}

uint32_t InstrumentPanelState::engineModeToIndex(EngineMode m) { return static_cast<uint32_t>(m); }

uint32_t InstrumentPanelState::shapeToIndex(WaveformShape s) { return static_cast<uint32_t>(s); }

uint32_t InstrumentPanelState::arpModeToIndex(ArpMode m)
{
    // The engine knows seven directions; circle, euclidean and chord play as the seventh.
    static constexpr uint32_t kIndex[] = {0, 1, 2, 3, 4, 5, 6, 6, 6};
    return kIndex[static_cast<std::size_t>(m)];
}

uint32_t InstrumentPanelState::arpRateToIndex(ArpRate r)
{
    // Positions on the engine's fourteen-step scale of note values (EngineState::setArpNoteValue).
    static constexpr uint32_t kIndex[] = {0, 2, 5, 8, 11, 13, 4, 7, 10, 3, 6};
    return kIndex[static_cast<std::size_t>(r)];
}

uint32_t InstrumentPanelState::arcadePlayModeToIndex(ArcadePlayMode m)
{
    static constexpr uint32_t kIndex[] = {1, 0, 2, 3};
    return kIndex[static_cast<std::size_t>(m)];
}

uint32_t InstrumentPanelState::filterTypeToIndex(FilterType t) { return static_cast<uint32_t>(t); }

} // namespace zv
