#include "views/scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/scene/SceneLineRaster.h"

namespace zv {

namespace {

double aspectOf(QSizeF s) { return std::max(s.width(), 1.0) / std::max(s.height(), 1.0); }

// Whole-pixel bounds without a library call per row (the baseline x86-64 build has no rounding
// instruction); values far beyond the image (and NaN) are limited first, so the conversion
// stays defined.
float limited(float v) { return v > -1e8f ? std::min(v, 1e8f) : -1e8f; }
int floorInt(float v)
{
    v = limited(v);
    const int i = int(v);
    return i - (float(i) > v);
}
int ceilInt(float v)
{
    v = limited(v);
    const int i = int(v);
    return i + (float(i) < v);
}

// A colour channel already scaled to 0…255; NaN gives 0.
int byte(float v) { return int((v > 0 ? std::min(v, 255.0f) : 0.0f) + 0.5f); }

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

void SceneRenderer::prepareLights(std::span<const SceneLight> lights, PreparedLights& out)
{
    out.ambient = {};
    out.directional.clear();
    out.omni.clear();
    for (const SceneLight& l : lights) {
        const Vec3 c = l.colour * (l.intensity / 1000.0f);
        switch (l.kind) {
        case SceneLight::Kind::ambient: out.ambient += c; break;
        case SceneLight::Kind::directional: out.directional.push_back({c, l.position.normalized()}); break;
        case SceneLight::Kind::omni: out.omni.push_back({c, l}); break;
        }
    }
}

Vec3 SceneRenderer::shade(const PreparedLights& lights, Vec3 position, Vec3 normal, Vec3 albedo, Vec3 emission)
{
    Vec3 light = lights.ambient;
    for (const auto& [colour, direction] : lights.directional) light += colour * std::max(normal.dot(direction), 0.0f);
    for (const auto& [colour, l] : lights.omni) {
        const Vec3 to = l.position - position;
        const float d = to.length();
        float k = 1;
        if (l.attenuationEnd > l.attenuationStart && d > l.attenuationStart)
            k = std::pow(std::clamp(1 - (d - l.attenuationStart) / (l.attenuationEnd - l.attenuationStart), 0.0f, 1.0f),
                         l.falloffExponent);
        if (d > 0) light += colour * (k * std::max(normal.dot(to * (1 / d)), 0.0f));
    }
    return {albedo.x * light.x + emission.x, albedo.y * light.y + emission.y, albedo.z * light.z + emission.z};
}

Vec3 SceneRenderer::shade(Vec3 position, Vec3 normal, Vec3 albedo, Vec3 emission, std::span<const SceneLight> lights)
{
    PreparedLights prepared;
    prepareLights(lights, prepared);
    return shade(prepared, position, normal, albedo, emission);
}

void SceneRenderer::render(QImage& target, QSizeF viewSize, const SceneMesh& mesh, const Mat4& model,
                           const SceneCamera& camera, std::span<const SceneLight> lights, QColor background, bool cullHidden)
{
    if (target.isNull()) return;
    if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32_Premultiplied) {
        // The raster writes opaque and premultiplied 32-bit pixels; other formats get a copy.
        QImage own(target.size(), QImage::Format_RGB32);
        own.setDevicePixelRatio(target.devicePixelRatio());
        render(own, viewSize, mesh, model, camera, lights, background, cullHidden);
        target = own.convertToFormat(target.format());
        return;
    }
    const int W = target.width(), H = target.height();
    if (target.format() == QImage::Format_RGB32) {
        // Row by row on this thread: the image's own fill hands a large image to worker
        // threads and waits for them, which costs more than the fill.
        const QRgb ground = background.rgb() | 0xff000000u;
        for (int y = 0; y < H; ++y) std::fill_n(reinterpret_cast<QRgb*>(target.scanLine(y)), W, ground);
    } else {
        target.fill(background);
    }
    if (W <= 0 || H <= 0 || mesh.positions.empty()) return;
    depth_.resize(std::size_t(W) * std::size_t(H));

    const Mat4 mvp = camera.projection(aspectOf(viewSize)) * camera.view() * model;
    const std::size_t n = mesh.positions.size();
    screen_.resize(n);
    front_.resize(n);
    normals_.resize(n);
    const Vec3 forward = (camera.target - camera.position).normalized();
    const double* P = mvp.m.data();
    float lowX = std::numeric_limits<float>::infinity(), highX = -lowX, lowY = lowX, highY = -lowX;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.positions[i];
        const double cw = P[12] * p.x + P[13] * p.y + P[14] * p.z + P[15];
        const double cz = P[8] * p.x + P[9] * p.y + P[10] * p.z + P[11];
        ScreenVertex& s = screen_[i];
        s.visible = cw > 1e-6 && std::fabs(cz / cw) <= 1;
        s.shaded = false;
        if (s.visible) {
            s.x = float(((P[0] * p.x + P[1] * p.y + P[2] * p.z + P[3]) / cw + 1) / 2 * W);
            s.y = float((1 - (P[4] * p.x + P[5] * p.y + P[6] * p.z + P[7]) / cw) / 2 * H);
            s.z = float(cz / cw);
            lowX = std::min(lowX, s.x), highX = std::max(highX, s.x);
            lowY = std::min(lowY, s.y), highY = std::max(highY, s.y);
        }
        // Both faces are lit: the normal that faces the eye counts.
        const Vec3 world = model.point(p);
        const Vec3 normal = i < mesh.normals.size() ? model.direction(mesh.normals[i]).normalized() : Vec3{0, 0, 1};
        const Vec3 toEye = camera.orthographic ? -forward : camera.position - world;
        s.facing = normal.dot(toEye) >= 0;
        normals_[i] = s.facing ? normal : -normal;
        front_[i] = world; // shaded when a drawn triangle first needs it
    }
    // Only the depth under the visible vertices is cleared: no triangle reaches beyond them,
    // and elsewhere nothing hides a decoration.
    const int depthLeft = std::max(floorInt(lowX), 0), depthRight = std::min(ceilInt(highX), W - 1);
    const int depthTop = std::max(floorInt(lowY), 0), depthBottom = std::min(ceilInt(highY), H - 1);
    for (int y = depthTop; depthLeft <= depthRight && y <= depthBottom; ++y)
        std::fill_n(depth_.data() + std::size_t(y) * std::size_t(W) + std::size_t(depthLeft), depthRight - depthLeft + 1,
                    std::numeric_limits<float>::infinity());
    prepareLights(lights, lights_);
    const auto colourOf = [&](uint32_t i) -> const Vec3& {
        ScreenVertex& s = screen_[i];
        if (!s.shaded) {
            const auto& c = i < mesh.colours.size() ? mesh.colours[i] : SceneMesh::Rgba{1, 1, 1, 1};
            front_[i] = shade(lights_, front_[i], normals_[i], {c[0], c[1], c[2]}, mesh.emission);
            s.shaded = true;
        }
        return front_[i];
    };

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
        // Only the rows and columns whose pixel centres lie within the triangle's bounds; a
        // sliver narrower than a pixel often has none and costs nothing more.
        const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
        const int y0 = std::max(ceilInt(minY - 0.5f), 0), y1 = std::min(floorInt(maxY - 0.5f), H - 1);
        if (y0 > y1) continue;
        const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
        const int bx0 = std::max(ceilInt(minX - 0.5f), 0), bx1 = std::min(floorInt(maxX - 0.5f), W - 1);
        if (bx0 > bx1) continue;
        const float area = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        const float inv = 1 / area;
        const Vec3 &ca = colourOf(ia), &cb = colourOf(ib), &cc = colourOf(ic);
        // Depth and colour are planes over the screen (a value at the origin and a step per
        // pixel in x and in y), from the weights of a, b and c; the colour in 0…255.
        const float dxA = (c.y - b.y) * inv, dxB = (a.y - c.y) * inv, dxC = (b.y - a.y) * inv;
        const float dyA = (b.x - c.x) * inv, dyB = (c.x - a.x) * inv, dyC = (a.x - b.x) * inv;
        const float oA = (b.y * c.x - b.x * c.y) * inv, oB = (c.y * a.x - c.x * a.y) * inv, oC = (a.y * b.x - a.x * b.y) * inv;
        struct Plane {
            float o, dx, dy;
        };
        const auto plane = [&](float fa, float fb, float fc) {
            return Plane{fa * oA + fb * oB + fc * oC, fa * dxA + fb * dxB + fc * dxC, fa * dyA + fb * dyB + fc * dyC};
        };
        const Plane pz = plane(a.z, b.z, c.z), pr = plane(ca.x * 255, cb.x * 255, cc.x * 255),
                    pg = plane(ca.y * 255, cb.y * 255, cc.y * 255), pb = plane(ca.z * 255, cb.z * 255, cc.z * 255);
        // The scanline walk: the vertices from top to bottom, the long edge against the two
        // short ones, x on each edge found from its slope without a division per row.
        const ScreenVertex* v[3] = {&a, &b, &c};
        if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
        if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
        if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
        const auto slope = [](const ScreenVertex* p, const ScreenVertex* q) {
            const float dy = q->y - p->y;
            return dy > 0 ? (q->x - p->x) / dy : 0.0f;
        };
        const float sLong = slope(v[0], v[2]), sUpper = slope(v[0], v[1]), sLower = slope(v[1], v[2]);
        for (int y = y0; y <= y1; ++y) {
            const float py = float(y) + 0.5f;
            const float xl = v[0]->x + (py - v[0]->y) * sLong;
            const float xs = py < v[1]->y ? v[0]->x + (py - v[0]->y) * sUpper : v[1]->x + (py - v[1]->y) * sLower;
            const int from = std::max(ceilInt(std::min(xl, xs) - 0.5f), bx0);
            const int to = std::min(floorInt(std::max(xl, xs) - 0.5f), bx1);
            if (from > to) continue;
            const float px = float(from) + 0.5f;
            float z = pz.o + pz.dx * px + pz.dy * py, r = pr.o + pr.dx * px + pr.dy * py;
            float g = pg.o + pg.dx * px + pg.dy * py, bl = pb.o + pb.dx * px + pb.dy * py;
            auto* row = reinterpret_cast<QRgb*>(bits + std::ptrdiff_t(y) * bytesPerLine);
            float* zrow = depth_.data() + std::size_t(y) * std::size_t(W);
            for (int x = from; x <= to; ++x, z += pz.dx, r += pr.dx, g += pg.dx, bl += pb.dx) {
                if (!(z < zrow[x])) continue;
                zrow[x] = z;
                row[x] = qRgb(byte(r), byte(g), byte(bl));
            }
        }
    }

    if (mesh.lines.empty()) return;
    // Decorations write no depth; a segment shows where nothing lies clearly in front of its middle.
    SceneLineRaster raster(target);
    raster.setWidth(float(target.devicePixelRatio()));
    for (const SceneMesh::Line& line : mesh.lines) {
        raster.setColour(QColor::fromRgbF(line.colour[0], line.colour[1], line.colour[2], line.colour[3]));
        for (std::size_t k = 0; k + 1 < line.indices.size(); ++k) {
            const uint32_t i = line.indices[k], j = line.indices[k + 1];
            if (i >= n || j >= n || !screen_[i].visible || !screen_[j].visible) continue;
            const ScreenVertex &a = screen_[i], &b = screen_[j];
            const int mx = int((a.x + b.x) / 2), my = int((a.y + b.y) / 2);
            if (mx >= depthLeft && my >= depthTop && mx <= depthRight && my <= depthBottom &&
                depth_[std::size_t(my) * std::size_t(W) + std::size_t(mx)] < (a.z + b.z) / 2 - 1e-4f)
                continue;
            raster.draw(a.x, a.y, b.x, b.y);
        }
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
