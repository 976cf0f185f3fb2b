#include "views/midi/LaunchkeyFullView.h"

#include "state/ControllerParamIds.h"
#include "views/midi/ReplicaLabels.h"

namespace zv {

const QColor LaunchkeyFullView::lkBlue = QColor::fromRgbF(0.45f, 0.7f, 1.0f);
const QColor LaunchkeyFullView::bgSurface = QColor::fromRgbF(0.10f, 0.10f, 0.12f);

const ReplicaLayout& LaunchkeyFullView::layout()
{
    using K = ReplicaLayout::RowKind;
    // The master fader (ControllerState::lkMasterFader) has no cell here.
    static const ReplicaLayout design{
        .product = "LAUNCHKEY MK4 49",
        .maker = "NOVATION",
        .accent = lkBlue,
        .surface = bgSurface,
        .padding = 16,
        .radius = 12,
        .cellWidth = 52,
        .cellSpacing = 5,
        .rows = {{K::knobs, 0}, {K::gap, 4}, {K::faders}, {K::gap, 6}, {K::upperPads}, {K::lowerPads}},
        .knobColor = [](int) { return lkBlue; },
        .knob = [](ControllerState& s, int, int c) -> float& { return s.lkKnobs[size_t(c)]; },
        .knobId = [](int, int c) { return lkKnobParamIds[size_t(c)]; },
        .faderSize = {52, 120},
        .fader = [](ControllerState& s, int c) -> float& { return s.lkFaders[size_t(c)]; },
        .faderId = [](int c) { return lkFaderParamIds[size_t(c)]; },
        .padSize = {52, 40},
        .launchkeyPads = true,
        .upperFlags = &ControllerState::lkPadsTop,
        .upperLabels = lkPadTopLabels,
        .upperColor = lkBlue,
        .lowerFlags = &ControllerState::lkPadsBot,
        .lowerLabels = lkPadBotLabels,
        .lowerColor = lkBlue,
    };
    return design;
}

} // namespace zv
