#pragma once
// The on-screen Launch Control XL: three knob rows in red, orange and yellow, eight faders and a
// green and a blue button row.
#include "views/midi/ControllerReplicaView.h"

namespace zv {

class LCXLLayoutView : public ControllerReplicaView {
public:
    LCXLLayoutView(EngineState& state, ParamChange onParamChange, QWidget* parent = nullptr)
        : ControllerReplicaView(state, layout(), std::move(onParamChange), parent) {}
    static const ReplicaLayout& layout();
    static const QColor accent, bgSurface, btnGreenColor, btnBlueColor;
    static const std::array<QColor, 3> knobRowColors;
};

} // namespace zv
