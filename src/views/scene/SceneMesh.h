#pragma once
// One shaded object of a software-rendered scene: triangles with a normal and a colour per
// vertex, and polylines through some of its vertices drawn over it (decorations that write no
// depth). Built whole and then only read.
#include <array>
#include <cstdint>
#include <vector>

#include "views/scene/Vec3.h"

namespace zv {

struct SceneMesh {
    using Rgba = std::array<float, 4>;
    // A polyline through vertices of the mesh, segment (i, i + 1) of `indices` each.
    struct Line {
        std::vector<uint32_t> indices;
        Rgba colour{1, 1, 1, 1}; // alpha is the line's opacity
    };
    std::vector<Vec3> positions, normals;
    std::vector<Rgba> colours;
    std::vector<uint32_t> triangles; // three indices each
    std::vector<Line> lines;
    Vec3 emission;       // added to every lit colour
    float metalness = 0; // kept for the look's description; the shading is diffuse only

    bool empty() const { return triangles.empty(); }
};

} // namespace zv
