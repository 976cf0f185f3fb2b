#pragma once
// The Launchkey replica's pad: a controller pad with a wider inset, rounder corners and a
// larger caption.
#include "views/controls/ControllerPad.h"

namespace zv {

class LaunchkeyPad : public ControllerPad {
    Q_OBJECT
public:
    static constexpr Look look{3, 6, 7};
    LaunchkeyPad(QString label, ColorRef color, QWidget* parent = nullptr)
        : ControllerPad(look, std::move(label), color, parent) {}
};

} // namespace zv
