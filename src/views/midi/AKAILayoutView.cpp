#include "views/midi/AKAILayoutView.h"

#include "state/ControllerParamIds.h"
#include "views/midi/ReplicaLabels.h"

namespace zv {

const QColor AKAILayoutView::accent = QColor::fromRgbF(1.0f, 0.55f, 0.15f);
const QColor AKAILayoutView::bgSurface = QColor::fromRgbF(0.11f, 0.11f, 0.12f);

const ReplicaLayout& AKAILayoutView::layout()
{
    using K = ReplicaLayout::RowKind;
    static const ReplicaLayout design{
        .product = "AKAI MIDI MIX",
        .maker = "AKAI",
        .accent = accent,
        .surface = bgSurface,
        .padding = 16,
        .radius = 10,
        .cellWidth = 54,
        .cellSpacing = 5,
        .rows = {{K::knobs, 0}, {K::knobs, 1}, {K::knobs, 2}, {K::gap, 2}, {K::upperPads}, {K::lowerPads}, {K::gap, 2}, {K::faders}},
        .knobColor = [](int) { return accent; },
        .knob = [](ControllerState& s, int r, int c) -> float& { return s.akaiKnobs[size_t(r)][size_t(c)]; },
        .knobId = [](int r, int c) { return akaiKnobParamIds[size_t(r)][size_t(c)]; },
        .faderSize = {54, 110},
        .fader = [](ControllerState& s, int c) -> float& { return s.akaiFaders[size_t(c)]; },
        .faderId = [](int c) { return akaiFaderParamIds[size_t(c)]; },
        .padSize = {54, 28},
        .launchkeyPads = false,
        .upperFlags = &ControllerState::akaiButtonsTop,
        .upperLabels = akaiButtonTopLabels,
        .upperColor = accent,
        .lowerFlags = &ControllerState::akaiButtonsBot,
        .lowerLabels = akaiButtonBotLabels,
        .lowerColor = accent,
    };
    return design;
}

} // namespace zv
