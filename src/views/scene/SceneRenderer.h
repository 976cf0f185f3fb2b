#pragma once
// A small software renderer: one mesh, placed by a model transform, seen through a camera,
// lit by a few lights (Lambert shading per vertex, both faces lit), rasterised with a depth
// buffer into an image; its decoration lines are drawn over the triangles where nothing
// nearer hides them. Picking casts the ray under a point of the view against the same
// triangles. The renderer keeps its buffers between frames, so a frame allocates nothing once
// the sizes settle.
#include <QColor>
#include <QImage>

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "views/scene/SceneCamera.h"
#include "views/scene/SceneLight.h"
#include "views/scene/SceneMesh.h"

namespace zv {

class SceneRenderer {
public:
    // Clears `target` (its pixels; its device pixel ratio scales the view of `viewSize` points)
    // to `background` and draws the mesh. With `cullHidden` a triangle whose three normals all
    // turn away from the eye is not drawn (right for closed surfaces seen from outside).
    void render(QImage& target, QSizeF viewSize, const SceneMesh& mesh, const Mat4& model, const SceneCamera& camera,
                std::span<const SceneLight> lights, QColor background, bool cullHidden = false);

    struct Hit {
        Vec3 local;       // the hit point in the mesh's own coordinates
        float distance;   // along the ray, world units
        uint32_t triangle;
    };
    // The nearest triangle under `at` (view points, y down); none when the ray misses.
    static std::optional<Hit> pick(const SceneMesh& mesh, const Mat4& model, const SceneCamera& camera, QSizeF viewSize,
                                   QPointF at);

    // The lit colour of a surface point (world position and unit normal) of albedo `albedo`.
    static Vec3 shade(Vec3 position, Vec3 normal, Vec3 albedo, Vec3 emission, std::span<const SceneLight> lights);

private:
    // The lights as the shading reads them: their colours at strength, the directions unit.
    struct PreparedLights {
        Vec3 ambient;
        std::vector<std::pair<Vec3, Vec3>> directional;    // colour, unit direction
        std::vector<std::pair<Vec3, SceneLight>> omni; // colour, the light
    };
    static void prepareLights(std::span<const SceneLight> lights, PreparedLights& out);
    static Vec3 shade(const PreparedLights& lights, Vec3 position, Vec3 normal, Vec3 albedo, Vec3 emission);

    struct ScreenVertex {
        float x, y, z; // pixels, depth −1…1
        bool visible;
        bool facing; // its normal turns towards the eye
        bool shaded; // its entry of front_ holds its lit colour (else its world position)
    };
    std::vector<float> depth_;
    std::vector<ScreenVertex> screen_;
    std::vector<Vec3> front_, normals_;
    PreparedLights lights_;
};

} // namespace zv
