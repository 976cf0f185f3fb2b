#include "views/scene/SceneRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {

namespace {

double aspectOf(QSizeF s) { return std::max(s.width(), 1.0) / std::max(s.height(), 1.0); }

uint8_t channel(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Möller–Trumbore; the distance along the ray, or a negative value for a miss.
float intersect(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c)
{
    const Vec3 e1 = b - a, e2 = c - a, p = d.cross(e2);
    const float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f) return -1;
    const float inv = 1 / det;
    const Vec3 s = o - a;
    const float u = s.dot(p) * inv;
    if (u < 0 || u > 1) return -1;
    const Vec3 q = s.cross(e1);
    const float v = d.dot(q) * inv;
    if (v < 0 || u + v > 1) return -1;
    return e2.dot(q) * inv;
}

} // namespace

Vec3 SceneRenderer::shade(Vec3 position, Vec3 normal, Vec3 albedo, Vec3 emission, std::span<const SceneLight> lights)
{
    Vec3 light;
    for (const SceneLight& l : lights) {
        const Vec3 c = l.colour * (l.intensity / 1000.0f);
        switch (l.kind) {
        case SceneLight::Kind::ambient: light += c; break;
        case SceneLight::Kind::directional: light += c * std::max(normal.dot(l.position.normalized()), 0.0f); break;
        case SceneLight::Kind::omni: {
            const Vec3 to = l.position - position;
            const float d = to.length();
            float k = 1;
            if (l.attenuationEnd > l.attenuationStart && d > l.attenuationStart)
                k = std::pow(std::clamp(1 - (d - l.attenuationStart) / (l.attenuationEnd - l.attenuationStart), 0.0f, 1.0f),
                             l.falloffExponent);
            if (d > 0) light += c * (k * std::max(normal.dot(to * (1 / d)), 0.0f));
            break;
        }
        }
    }
    return {albedo.x * light.x + emission.x, albedo.y * light.y + emission.y, albedo.z * light.z + emission.z};
}

void SceneRenderer::render(QImage& target, QSizeF viewSize, const SceneMesh& mesh, const Mat4& model,
                           const SceneCamera& camera, std::span<const SceneLight> lights, QColor background, bool cullHidden)
{
    target.fill(background);
    const int W = target.width(), H = target.height();
    if (W <= 0 || H <= 0 || mesh.positions.empty()) return;
    depth_.assign(std::size_t(W) * std::size_t(H), std::numeric_limits<float>::infinity());

    const Mat4 mvp = camera.projection(aspectOf(viewSize)) * camera.view() * model;
    const std::size_t n = mesh.positions.size();
    screen_.resize(n);
    front_.resize(n);
    const Vec3 forward = (camera.target - camera.position).normalized();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.positions[i];
        double v[4];
        for (int r = 0; r < 4; ++r) v[r] = mvp(r, 0) * p.x + mvp(r, 1) * p.y + mvp(r, 2) * p.z + mvp(r, 3);
        ScreenVertex& s = screen_[i];
        s.visible = v[3] > 1e-6 && std::fabs(v[2] / v[3]) <= 1;
        if (s.visible) {
            s.x = float((v[0] / v[3] + 1) / 2 * W);
            s.y = float((1 - v[1] / v[3]) / 2 * H);
            s.z = float(v[2] / v[3]);
        }
        // Both faces are lit: the normal that faces the eye counts.
        const Vec3 world = model.point(p);
        Vec3 normal = i < mesh.normals.size() ? model.direction(mesh.normals[i]).normalized() : Vec3{0, 0, 1};
        const Vec3 toEye = camera.orthographic ? -forward : camera.position - world;
        s.facing = normal.dot(toEye) >= 0;
        if (!s.facing) normal = -normal;
        const auto& c = i < mesh.colours.size() ? mesh.colours[i] : SceneMesh::Rgba{1, 1, 1, 1};
        front_[i] = shade(world, normal, {c[0], c[1], c[2]}, mesh.emission, lights);
    }

    uchar* bits = target.bits();
    const qsizetype bytesPerLine = target.bytesPerLine();
    const std::size_t tris = mesh.triangles.size() / 3;
    for (std::size_t t = 0; t < tris; ++t) {
        const uint32_t ia = mesh.triangles[3 * t], ib = mesh.triangles[3 * t + 1], ic = mesh.triangles[3 * t + 2];
        if (ia >= n || ib >= n || ic >= n) continue;
        const ScreenVertex &a = screen_[ia], &b = screen_[ib], &c = screen_[ic];
        if (!a.visible || !b.visible || !c.visible) continue;
        // Where all three normals turn away the far side of a closed surface lies behind the
        // near side: skipped, which halves the work for a tube.
        if (cullHidden && !a.facing && !b.facing && !c.facing) continue;
        const float area = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(int(std::floor(std::min({a.x, b.x, c.x}))), 0);
        const int x1 = std::min(int(std::ceil(std::max({a.x, b.x, c.x}))), W - 1);
        const int y0 = std::max(int(std::floor(std::min({a.y, b.y, c.y}))), 0);
        const int y1 = std::min(int(std::ceil(std::max({a.y, b.y, c.y}))), H - 1);
        if (x0 > x1 || y0 > y1) continue;
        const float inv = 1 / area;
        const Vec3 ca = front_[ia], cb = front_[ib], cc = front_[ic];
        // Edge functions, weight of a, b and c; each steps linearly along a row.
        const auto edge = [](const ScreenVertex& p, const ScreenVertex& q, float x, float y) {
            return (x - p.x) * (q.y - p.y) - (y - p.y) * (q.x - p.x);
        };
        const float dxA = (c.y - b.y) * inv, dxB = (a.y - c.y) * inv, dxC = (b.y - a.y) * inv;
        for (int y = y0; y <= y1; ++y) {
            const float py = float(y) + 0.5f, px = float(x0) + 0.5f;
            const float ea = edge(b, c, px, py) * inv, eb = edge(c, a, px, py) * inv, ec = edge(a, b, px, py) * inv;
            // The run of this row inside all three edges, solved from each edge's linear step,
            // so thin slanted triangles cost only their own pixels.
            float lo = 0, hi = float(x1 - x0);
            bool empty = false;
            for (const auto& [e, d] : {std::pair{ea, dxA}, std::pair{eb, dxB}, std::pair{ec, dxC}}) {
                if (d > 0) lo = std::max(lo, -e / d);
                else if (d < 0) hi = std::min(hi, -e / d);
                else if (e < 0) empty = true;
            }
            if (empty || lo > hi) continue;
            const int from = x0 + std::max(int(std::floor(lo)), 0), to = x0 + std::min(int(std::ceil(hi)), x1 - x0);
            float wa = ea + dxA * float(from - x0), wb = eb + dxB * float(from - x0), wc = ec + dxC * float(from - x0);
            auto* row = reinterpret_cast<QRgb*>(bits + std::ptrdiff_t(y) * bytesPerLine);
            float* zrow = depth_.data() + std::size_t(y) * std::size_t(W);
            for (int x = from; x <= to; ++x, wa += dxA, wb += dxB, wc += dxC) {
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const float z = wa * a.z + wb * b.z + wc * c.z;
                if (!(z < zrow[x])) continue;
                zrow[x] = z;
                row[x] = qRgb(channel(wa * ca.x + wb * cb.x + wc * cc.x), channel(wa * ca.y + wb * cb.y + wc * cc.y),
                              channel(wa * ca.z + wb * cb.z + wc * cc.z));
            }
        }
    }

    if (mesh.lines.empty()) return;
    // Decorations write no depth; a segment shows where nothing lies clearly in front of its middle.
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    const double dpr = target.devicePixelRatio();
    QList<QLineF>& segments = segments_;
    for (const SceneMesh::Line& line : mesh.lines) {
        segments.clear();
        for (std::size_t k = 0; k + 1 < line.indices.size(); ++k) {
            const uint32_t i = line.indices[k], j = line.indices[k + 1];
            if (i >= n || j >= n || !screen_[i].visible || !screen_[j].visible) continue;
            const ScreenVertex &a = screen_[i], &b = screen_[j];
            const int mx = int((a.x + b.x) / 2), my = int((a.y + b.y) / 2);
            if (mx >= 0 && my >= 0 && mx < W && my < H && depth_[std::size_t(my) * std::size_t(W) + std::size_t(mx)] < (a.z + b.z) / 2 - 1e-4f)
                continue;
            segments.append(QLineF(a.x / dpr, a.y / dpr, b.x / dpr, b.y / dpr));
        }
        if (segments.isEmpty()) continue;
        QColor colour = QColor::fromRgbF(line.colour[0], line.colour[1], line.colour[2], line.colour[3]);
        p.setPen(QPen(colour, 1));
        p.drawLines(segments);
    }
}

std::optional<SceneRenderer::Hit> SceneRenderer::pick(const SceneMesh& mesh, const Mat4& model, const SceneCamera& camera,
                                                      QSizeF viewSize, QPointF at)
{
    const SceneCamera::Ray ray = camera.rayThrough(at, viewSize);
    const Mat4 inv = model.inverted();
    const Vec3 o = inv.point(ray.origin), d = inv.direction(ray.direction);
    std::optional<Hit> best;
    const std::size_t n = mesh.positions.size();
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        const float s = intersect(o, d, mesh.positions[a], mesh.positions[b], mesh.positions[c]);
        if (s > 0 && (!best || s < best->distance)) best = Hit{o + d * s, s, uint32_t(t / 3)};
    }
    return best;
}

} // namespace zv
