#include "views/waveform/VuzuVedaerView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv {

namespace {

using Rgba = SceneMesh::Rgba;
constexpr Rgba kCopper{0.784f, 0.533f, 0.471f, 1};

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void smoothPass(std::vector<float>& c)
{
    for (std::size_t m = 0; m + 2 < c.size(); ++m) c[m + 1] = (c[m] + 2 * c[m + 1] + c[m + 2]) * 0.25f;
}

// Second differences of the column edges over the scaled column spacing, smoothed once, and
// the normaliser that keeps the strongest bend within bounds.
struct Curvature {
    std::vector<float> max, min;
    float kappa = 1;
};

Curvature curvature(const VuzuVedaerView::Columns& c, double sigma)
{
    const std::size_t n = c.count();
    Curvature k{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    for (std::size_t i = 0; n >= 3 && i + 2 < n; ++i) {
        const double C = sigma * (c.cumX[i + 2] - c.cumX[i]);
        if (!(C > 0.001)) continue;
        const auto C2 = float(C * C);
        k.max[i + 1] = (c.maxV[i] - 2 * c.maxV[i + 1] + c.maxV[i + 2]) / C2;
        k.min[i + 1] = (c.minV[i] - 2 * c.minV[i + 1] + c.minV[i + 2]) / C2;
    }
    smoothPass(k.max);
    smoothPass(k.min);
    float maxCurv = 0.001f;
    for (std::size_t i = 0; i < n; ++i) maxCurv = std::max({maxCurv, std::fabs(k.max[i]), std::fabs(k.min[i])});
    k.kappa = std::min(8 / maxCurv, 1.0f);
    return k;
}

float peakOf(const VuzuVedaerView::Columns& c, std::size_t i)
{
    return std::min(std::max(std::fabs(c.minV[i]), std::fabs(c.maxV[i])), 1.0f);
}

Rgba columnColour(const VuzuVedaerView::Columns& c, std::size_t i)
{
    return VuzuVedaerView::bendColor(c.amp[i], c.drive[i], c.spectral[i], c.warp[i], peakOf(c, i));
}

void clearKeepingCapacity(SceneMesh& m)
{
    m.positions.clear();
    m.normals.clear();
    m.colours.clear();
    m.triangles.clear();
    m.lines.clear();
    m.emission = {};
    m.metalness = 0;
}

Vec3 reflect(Vec3 x, Vec3 v, float c) { return x - v * ((2 / c) * v.dot(x)); }

template <class T>
void feed(std::size_t& h, T v)
{
    h ^= std::hash<T>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

} // namespace

double VuzuVedaerView::columnTime(std::size_t i, std::size_t n) const
{
    const double z = zoom > 0 && std::isfinite(zoom) ? zoom : 1;
    const double s = std::isfinite(scroll) ? scroll : 0;
    return (1 / z) * (double(i) / double(std::max<std::size_t>(n, 1))) + s / z;
}

VuzuVedaerView::Columns VuzuVedaerView::prepareColumns() const
{
    const std::size_t n = peaks.size();
    Columns c;
    c.minV.resize(n);
    c.maxV.resize(n);
    c.amp.resize(n);
    c.drive.resize(n);
    c.spectral.resize(n);
    c.warp.resize(n);
    c.cumX.assign(n + 1, 0.0);
    const float gain = std::isfinite(verticalGain) ? float(verticalGain) : 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const auto f = VuzuVedaPoint::evaluateBend(bendPoints, float(columnTime(i, n)));
        c.amp[i] = f.amplitude;
        c.drive[i] = f.drive;
        c.spectral[i] = f.spectral;
        c.warp[i] = f.timeWarp;
        float lo = finite(peaks[i].first * gain * f.amplitude), hi = finite(peaks[i].second * gain * f.amplitude);
        if (f.drive > 1.01f) {
            const float norm = fastTanh(f.drive);
            lo = fastTanh(lo * f.drive) / norm;
            hi = fastTanh(hi * f.drive) / norm;
        }
        c.minV[i] = std::clamp(finite(lo), -1.0f, 1.0f);
        c.maxV[i] = std::clamp(finite(hi), -1.0f, 1.0f);
        c.cumX[i + 1] = c.cumX[i] + double(columnWidth(f.timeWarp));
    }
    // Lower spectral values blur a column towards its neighbours.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t k = 0; k + 2 < n; ++k) {
            const float l = 1 - c.spectral[k + 1];
            if (!(l > 0.01f)) continue;
            for (auto* v : {&c.minV, &c.maxV}) {
                auto& a = *v;
                a[k + 1] += l * 0.5f * ((a[k] + a[k + 2]) / 2 - a[k + 1]);
            }
        }
    return c;
}

SceneMesh VuzuVedaerView::buildSurface() const
{
    SceneMesh m;
    buildSurface(m);
    return m;
}

void VuzuVedaerView::buildSurface(SceneMesh& into) const
{
    clearKeepingCapacity(into);
    if (peaks.size() < 2) return;
    const Columns c = prepareColumns();
    if (mode == VuzuVedaerMode::immersive) buildTubeSurface(c, into);
    else buildFlatSurface(c, viewSize, into);
}

void VuzuVedaerView::buildFlatSurface(const Columns& c, QSizeF viewSize, SceneMesh& m)
{
    clearKeepingCapacity(m);
    const std::size_t n = c.count();
    if (n < 2) return;
    const double W = viewSize.width(), H = viewSize.height();
    const double sigma = c.total() > 0.001 ? std::max(W, 1.0) / c.total() : 1;
    const double h = H >= 1 ? H / 2 : 0.5;
    const Curvature k = curvature(c, sigma);
    std::vector<float> zTop(n), zBot(n);
    for (std::size_t i = 0; i < n; ++i) {
        zTop[i] = float(0.15 * h * c.maxV[i] - h * (0.008 * h) * k.kappa * k.max[i]);
        zBot[i] = float(0.15 * h * c.minV[i] - h * (0.008 * h) * k.kappa * k.min[i]);
    }
    m.positions.reserve(2 * n);
    m.normals.reserve(2 * n);
    m.colours.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 top{float(sigma * c.cumX[i]), float(h * c.maxV[i]), zTop[i]};
        const Vec3 bottom{float(sigma * c.cumX[i]), float(h * c.minV[i]), zBot[i]};
        Vec3 u{1, 0, 0};
        if (i > 0 && i + 1 < n)
            u = {float(sigma * (c.cumX[i + 1] - c.cumX[i - 1])), float(h * (c.maxV[i + 1] - c.maxV[i - 1])), zTop[i + 1] - zTop[i - 1]};
        Vec3 normal = (bottom - top).cross(u);
        normal = normal.length() > 0.001f ? normal.normalized() : Vec3{0, 0, 1};
        normal.z = std::fabs(normal.z); // never facing away from the camera
        const Rgba colour = columnColour(c, i);
        m.positions.push_back(top);
        m.positions.push_back(bottom);
        m.normals.push_back(normal);
        m.normals.push_back(normal);
        m.colours.push_back(colour);
        m.colours.push_back(colour);
    }
    m.triangles.resize(6 * (n - 1));
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t q = 2 * i;
        std::copy_n(std::array<uint32_t, 6>{q, q + 1, q + 2, q + 1, q + 3, q + 2}.begin(), 6, m.triangles.begin() + 6 * i);
    }
    m.metalness = 0.55f;
    // The two edges: the top at 0.6, the bottom at 0.3.
    for (const auto& [first, opacity] : {std::pair{0u, 0.6f}, std::pair{1u, 0.3f}}) {
        SceneMesh::Line line;
        line.colour = {kCopper[0], kCopper[1], kCopper[2], opacity};
        for (uint32_t i = 0; i < n; ++i) line.indices.push_back(2 * i + first);
        m.lines.push_back(std::move(line));
    }
}

void VuzuVedaerView::buildTubeSurface(const Columns& c, SceneMesh& m)
{
    clearKeepingCapacity(m);
    const std::size_t n = c.count();
    if (n < 2) return;
    constexpr int R = kRingVertices;
    const double sigma = c.total() > 0.001 ? kTubeLength / c.total() : 1;
    const Curvature k = curvature(c, sigma);
    std::vector<float> X(n), Y(n), Z(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float mid = (c.maxV[i] + c.minV[i]) * 0.5f;
        X[i] = float(sigma * c.cumX[i]);
        Y[i] = 3 * mid;
        Z[i] = 2.5f * (0.8f * mid - 0.25f * k.kappa * (k.max[i] + k.min[i]) - 1.2f * (1 - c.spectral[i]));
    }
    for (int pass = 0; pass < 5; ++pass) {
        smoothPass(Y);
        smoothPass(Z);
    }
    std::vector<Vec3> P(n), T(n), N(n), B(n);
    for (std::size_t i = 0; i < n; ++i) P[i] = {X[i], Y[i], Z[i]};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 t = i == 0 ? P[1] - P[0] : P[std::min(i + 1, n - 1)] - P[i - 1];
        T[i] = t.length() > 0.0001f ? t.normalized() : Vec3{1, 0, 0};
    }
    const Vec3 ref = std::fabs(T[0].y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    B[0] = T[0].cross(ref).normalized();
    N[0] = B[0].cross(T[0]).normalized();
    // Rotation-minimising frames by double reflection.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3 v1 = P[i + 1] - P[i];
        const float c1 = v1.dot(v1);
        if (c1 <= 0.00001f) {
            N[i + 1] = N[i];
            B[i + 1] = B[i];
            continue;
        }
        Vec3 r = reflect(N[i], v1, c1);
        const Vec3 t = reflect(T[i], v1, c1);
        const Vec3 v2 = T[i + 1] - t;
        const float c2 = v2.dot(v2);
        if (c2 > 0.00001f) r = reflect(r, v2, c2);
        N[i + 1] = r.normalized();
        B[i + 1] = T[i + 1].cross(N[i + 1]).normalized();
    }
    m.positions.reserve(n * R);
    m.normals.reserve(n * R);
    m.colours.reserve(n * R);
    // cos and sin of θ = twist + 2πj/24 from the ring's twist and a table of the 24 steps.
    double stepCos[R], stepSin[R];
    for (int j = 0; j < R; ++j) {
        stepCos[j] = std::cos(double(j) / R * 2 * M_PI);
        stepSin[j] = std::sin(double(j) / R * 2 * M_PI);
    }
    double twist = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float rho = std::max((c.maxV[i] - c.minV[i]) * 0.5f, 0.05f);
        const float q = c.drive[i] > 1.01f ? 1 / std::max(0.7f * c.drive[i], 1.0f) : 1;
        twist += (double(c.warp[i]) - 1) * 0.8;
        const double ct = std::cos(twist), st = std::sin(twist);
        const Rgba colour = columnColour(c, i);
        for (int j = 0; j < R; ++j) {
            const double cosTheta = ct * stepCos[j] - st * stepSin[j], sinTheta = st * stepCos[j] + ct * stepSin[j];
            const Vec3 offset = B[i] * float(rho * cosTheta) + N[i] * float(q * rho * sinTheta);
            m.positions.push_back(P[i] + offset);
            m.normals.push_back(offset.normalized());
            m.colours.push_back(colour);
        }
    }
    m.triangles.resize(std::size_t(6 * R) * (n - 1));
    auto tri = m.triangles.begin();
    for (uint32_t ring = 0; ring + 1 < n; ++ring)
        for (uint32_t j = 0; j < uint32_t(R); ++j) {
            const uint32_t K = ring * R + j, L = ring * R + (j + 1) % R;
            tri = std::copy_n(std::array<uint32_t, 6>{K, L, K + R, L, L + R, K + R}.begin(), 6, tri);
        }
    m.metalness = 0.7f;
    m.emission = {0.03f, 0.02f, 0.04f};
    // Two ridges, along vertex 0 and vertex 12 of every ring.
    for (uint32_t first : {0u, uint32_t(R / 2)}) {
        SceneMesh::Line ridge;
        ridge.colour = {0.9f, 0.7f, 0.5f, 0.7f};
        for (uint32_t i = 0; i < n; ++i) ridge.indices.push_back(i * R + first);
        m.lines.push_back(std::move(ridge));
    }
    // Ring outlines: every ring below 20 columns, otherwise about twenty of them.
    const std::size_t step = n < 20 ? 1 : n / 20;
    for (std::size_t i = 0; i < n; i += step) {
        SceneMesh::Line ring;
        ring.colour = {kCopper[0], kCopper[1], kCopper[2], 0.12f};
        for (int j = 0; j <= R; ++j) ring.indices.push_back(uint32_t(i * R + std::size_t(j % R)));
        m.lines.push_back(std::move(ring));
    }
}

std::size_t VuzuVedaerView::computeDataHash() const
{
    std::size_t h = 0;
    feed(h, peaks.size());
    feed(h, zoom);
    feed(h, scroll);
    feed(h, verticalGain);
    feed(h, viewSize.width());
    feed(h, viewSize.height());
    feed(h, bendPoints.size());
    feed(h, int(mode));
    feed(h, isBending);
    feed(h, bendAngle);
    feed(h, bendMagnitude);
    if (!peaks.empty()) {
        feed(h, peaks[0].first);
        feed(h, peaks[0].second);
    }
    if (peaks.size() > 10) feed(h, peaks[10].first);
    if (peaks.size() > 100) feed(h, peaks[100].first);
    for (const VuzuVedaPoint& p : bendPoints) {
        feed(h, p.normalizedTime);
        feed(h, p.amplitudeScale);
        feed(h, p.driveAmount);
        feed(h, p.spectralAlpha);
        feed(h, p.timeWarpRate);
    }
    return h;
}

SceneMesh::Rgba VuzuVedaerView::bendColor(float ampScale, float drive, float spectral, float timeWarp, float peakLevel)
{
    const float dA = std::fabs(ampScale - 1), dD = std::fabs(drive - 1), dS = std::fabs(spectral - 1), dW = std::fabs(timeWarp - 1);
    const float total = dA + dD + dS + dW;
    if (!(total >= 0.01f)) {
        const float p = std::isfinite(peakLevel) ? peakLevel : 0;
        return {0.784f + 0.071f * p, 0.533f + 0.126f * p, 0.471f + 0.125f * p, 1};
    }
    const float a = dA / total, d = dD / total, s = dS / total, w = dW / total;
    return {a * 1 + d * 1 + s * 0.25f + w * 0.2f, a * 0.85f + d * 0.35f + s * 0.4f + w * 0.9f,
            a * 0.15f + d * 0.1f + s * 1 + w * 0.4f, 1};
}

} // namespace zv
