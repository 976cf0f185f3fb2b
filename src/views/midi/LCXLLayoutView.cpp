#include "views/midi/LCXLLayoutView.h"

#include "state/ControllerParamIds.h"
#include "views/midi/ReplicaLabels.h"

namespace zv {

const QColor LCXLLayoutView::accent = QColor::fromRgbF(0.15f, 0.85f, 0.65f);
const QColor LCXLLayoutView::bgSurface = QColor::fromRgbF(0.08f, 0.08f, 0.09f);
const QColor LCXLLayoutView::btnGreenColor = QColor::fromRgbF(0.2f, 0.85f, 0.3f);
const QColor LCXLLayoutView::btnBlueColor = QColor::fromRgbF(0.25f, 0.5f, 1.0f);
const std::array<QColor, 3> LCXLLayoutView::knobRowColors{
    QColor::fromRgbF(1.0f, 0.22f, 0.18f), QColor::fromRgbF(1.0f, 0.55f, 0.12f), QColor::fromRgbF(0.95f, 0.85f, 0.12f)};

const ReplicaLayout& LCXLLayoutView::layout()
{
    using K = ReplicaLayout::RowKind;
    static const ReplicaLayout design{
        .product = "LAUNCH CONTROL XL",
        .maker = "NOVATION",
        .accent = accent,
        .surface = bgSurface,
        .padding = 19,
        .radius = 14,
        .cellWidth = 61,
        .cellSpacing = 6,
        .rows = {{K::knobs, 0}, {K::knobs, 1}, {K::knobs, 2}, {K::gap, 3}, {K::faders}, {K::gap, 3}, {K::upperPads}, {K::lowerPads}},
        .knobColor = [](int row) { return knobRowColors[size_t(row)]; },
        .knob = [](ControllerState& s, int r, int c) -> float& { return s.lcxlKnobs[size_t(r)][size_t(c)]; },
        .knobId = [](int r, int c) { return lcxlKnobParamIds[size_t(r)][size_t(c)]; },
        .faderSize = {61, 140},
        .fader = [](ControllerState& s, int c) -> float& { return s.lcxlFaders[size_t(c)]; },
        .faderId = [](int c) { return lcxlFaderParamIds[size_t(c)]; },
        .padSize = {61, 32},
        .launchkeyPads = false,
        .upperFlags = &ControllerState::lcxlButtonsGreen,
        .upperLabels = lcxlButtonGreenLabels,
        .upperColor = btnGreenColor,
        .lowerFlags = &ControllerState::lcxlButtonsBlue,
        .lowerLabels = lcxlButtonBlueLabels,
        .lowerColor = btnBlueColor,
    };
    return design;
}

} // namespace zv
