#pragma once
// A 4 × 4 transform of the software-rendered scenes, row-major, acting on column vectors:
// (A * B) applies B first.
#include <array>

#include "views/scene/Vec3.h"

namespace zv {

class Mat4 {
public:
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double operator()(int r, int c) const { return m[std::size_t(r * 4 + c)]; }
    double& operator()(int r, int c) { return m[std::size_t(r * 4 + c)]; }
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;

    static Mat4 translation(Vec3 t);
    // Turns by `radians` about the z axis (x towards y).
    static Mat4 rotationZ(double radians);
    // World to camera: the camera at `eye` looks at `target` with y up.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    // Camera to clip space, OpenGL convention (visible depth −1…1).
    static Mat4 perspective(double fovYRadians, double aspect, double near, double far);
    // `halfHeight` is half the visible height in scene units.
    static Mat4 orthographic(double halfHeight, double aspect, double near, double far);

    // With the translation, no projective divide; inline, as renderers call it per vertex.
    Vec3 point(Vec3 p) const
    {
        const auto row = [&](int i) { return float((*this)(i, 0) * p.x + (*this)(i, 1) * p.y + (*this)(i, 2) * p.z + (*this)(i, 3)); };
        return {row(0), row(1), row(2)};
    }
    // Without the translation.
    Vec3 direction(Vec3 d) const
    {
        const auto row = [&](int i) { return float((*this)(i, 0) * d.x + (*this)(i, 1) * d.y + (*this)(i, 2) * d.z); };
        return {row(0), row(1), row(2)};
    }
    // The general inverse; the identity when the matrix is singular.
    Mat4 inverted() const;
};

} // namespace zv
