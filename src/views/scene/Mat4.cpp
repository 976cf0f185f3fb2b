#include "views/scene/Mat4.h"

#include <cmath>

namespace zv {

Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(i, k) * o(k, j);
            r(i, j) = s;
        }
    return r;
}

Mat4 Mat4::translation(Vec3 t)
{
    Mat4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotationZ(double a)
{
    Mat4 r;
    r(0, 0) = std::cos(a);
    r(0, 1) = -std::sin(a);
    r(1, 0) = std::sin(a);
    r(1, 1) = std::cos(a);
    return r;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    const Vec3 f = (target - eye).normalized();
    Vec3 s = f.cross(up).normalized();
    if (s.length() == 0) s = f.cross(Vec3{0, 0, 1}).normalized(); // looking straight along `up`
    const Vec3 u = s.cross(f);
    Mat4 r;
    const Vec3 rows[3] = {s, u, -f};
    for (int i = 0; i < 3; ++i) {
        r(i, 0) = rows[i].x;
        r(i, 1) = rows[i].y;
        r(i, 2) = rows[i].z;
        r(i, 3) = -rows[i].dot(eye);
    }
    return r;
}

Mat4 Mat4::perspective(double fovY, double aspect, double n, double f)
{
    const double t = 1 / std::tan(fovY / 2);
    Mat4 r;
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    r(2, 2) = (f + n) / (n - f);
    r(2, 3) = 2 * f * n / (n - f);
    r(3, 2) = -1;
    r(3, 3) = 0;
    return r;
}

Mat4 Mat4::orthographic(double halfHeight, double aspect, double n, double f)
{
    Mat4 r;
    r(0, 0) = 1 / (halfHeight * aspect);
    r(1, 1) = 1 / halfHeight;
    r(2, 2) = -2 / (f - n);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::inverted() const
{
    // Gauss–Jordan elimination with partial pivoting on [M | I].
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? (*this)(i, j) : (j - 4 == i ? 1 : 0);
    for (int c = 0; c < 4; ++c) {
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (!(std::fabs(a[p][c]) > 1e-12)) return {};
        for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[p][j]);
        const double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double k = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= k * a[c][j];
        }
    }
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = a[i][j + 4];
    return r;
}

} // namespace zv
