#pragma once
// A light of a software-rendered scene. Intensity 1000 is full strength. Directional lights
// shine from `position` towards the origin; an omni light fades linearly from full at
// `attenuationStart` to nothing at `attenuationEnd`, with the given exponent.
#include "views/scene/Vec3.h"

namespace zv {

struct SceneLight {
    enum class Kind { ambient, directional, omni };
    Kind kind = Kind::ambient;
    Vec3 colour{1, 1, 1};
    float intensity = 1000;
    Vec3 position;
    float attenuationStart = 0, attenuationEnd = 0, falloffExponent = 1;
};

} // namespace zv
