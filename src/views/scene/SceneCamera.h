#pragma once
// The point of view of a software-rendered scene: perspective or orthographic, at `position`
// looking at `target` with y up.
#include <QPointF>
#include <QSizeF>

#include "views/scene/Mat4.h"

namespace zv {

struct SceneCamera {
    bool orthographic = false;
    double orthographicScale = 1; // half the visible height, in scene units
    double fieldOfView = 0.785398163397448; // vertical, radians
    double zNear = 0.1, zFar = 100;
    Vec3 position{0, 0, 10}, target;

    Mat4 view() const { return Mat4::lookAt(position, target, {0, 1, 0}); }
    Mat4 projection(double aspect) const
    {
        return orthographic ? Mat4::orthographic(orthographicScale, aspect, zNear, zFar)
                            : Mat4::perspective(fieldOfView, aspect, zNear, zFar);
    }

    struct Ray {
        Vec3 origin, direction; // direction of unit length
    };
    // The ray through the point `at` of a view of `size` (y down), in world space.
    Ray rayThrough(QPointF at, QSizeF size) const;
    // Where a world point appears in a view of `size`, with its depth −1…1; none behind the eye.
    bool project(Vec3 world, QSizeF size, QPointF& at, double& depth) const;
};

} // namespace zv
