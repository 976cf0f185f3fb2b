#include "views/scene/SceneCamera.h"

#include <algorithm>

namespace zv {

namespace {
double aspectOf(QSizeF s) { return std::max(s.width(), 1.0) / std::max(s.height(), 1.0); }

// M × (p, 1) with the projective divide; false when w is not positive.
bool unproject(const Mat4& m, double x, double y, double z, Vec3& out)
{
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = m(i, 0) * x + m(i, 1) * y + m(i, 2) * z + m(i, 3);
    if (!(v[3] > 1e-12)) return false;
    out = {float(v[0] / v[3]), float(v[1] / v[3]), float(v[2] / v[3])};
    return true;
}
} // namespace

SceneCamera::Ray SceneCamera::rayThrough(QPointF at, QSizeF size) const
{
    const double w = std::max(size.width(), 1.0), h = std::max(size.height(), 1.0);
    const double nx = 2 * at.x() / w - 1, ny = 1 - 2 * at.y() / h;
    const Mat4 inv = (projection(aspectOf(size)) * view()).inverted();
    Vec3 a, b;
    if (!unproject(inv, nx, ny, -1, a) || !unproject(inv, nx, ny, 1, b)) return {position, (target - position).normalized()};
    return {a, (b - a).normalized()};
}

bool SceneCamera::project(Vec3 p, QSizeF size, QPointF& at, double& depth) const
{
    const Mat4 m = projection(aspectOf(size)) * view();
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = m(i, 0) * p.x + m(i, 1) * p.y + m(i, 2) * p.z + m(i, 3);
    if (!(v[3] > 1e-9)) return false;
    at = QPointF((v[0] / v[3] + 1) / 2 * size.width(), (1 - v[1] / v[3]) / 2 * size.height());
    depth = v[2] / v[3];
    return true;
}

} // namespace zv
