#pragma once
// The on-screen Launchkey 49's controls: eight knobs, eight faders and two rows of pads.
#include "views/midi/ControllerReplicaView.h"

namespace zv {

class LaunchkeyFullView : public ControllerReplicaView {
public:
    LaunchkeyFullView(EngineState& state, ParamChange onParamChange, QWidget* parent = nullptr)
        : ControllerReplicaView(state, layout(), std::move(onParamChange), parent) {}
    static const ReplicaLayout& layout();
    static const QColor lkBlue, bgSurface;
};

} // namespace zv
