#pragma once
// The on-screen MIDImix: three rows of orange knobs, two button rows and eight faders.
#include "views/midi/ControllerReplicaView.h"

namespace zv {

class AKAILayoutView : public ControllerReplicaView {
public:
    AKAILayoutView(EngineState& state, ParamChange onParamChange, QWidget* parent = nullptr)
        : ControllerReplicaView(state, layout(), std::move(onParamChange), parent) {}
    static const ReplicaLayout& layout();
    static const QColor accent, bgSurface;
};

} // namespace zv
