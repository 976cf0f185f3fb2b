#include "views/waveform/VuzuVedaerScene.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "views/theme/ZelvarFonts.h"
#include "views/waveform/BendMath.h"

namespace zv {

namespace {

constexpr Vec3 kRotatorCentre{5, 0, 0};

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 rgb(const QColor& c) { return {float(c.redF()), float(c.greenF()), float(c.blueF())}; }

} // namespace

VuzuVedaerScene::VuzuVedaerScene(VuzuVedaerMode mode, std::function<double()> clock, QObject* parent)
    : QObject(parent), coordinator_(mode), clock_(std::move(clock))
{
    view_.mode = mode;
    spinTimer_.setInterval(1000 / 30);
    connect(&spinTimer_, &QTimer::timeout, this, [this] {
        const double now = clock_();
        advanceSpin(now - lastTick_);
        lastTick_ = now;
    });
    resetAnimation_.setDuration(kResetMilliseconds);
    resetAnimation_.setStartValue(0.0);
    resetAnimation_.setEndValue(1.0);
}

void VuzuVedaerScene::setView(VuzuVedaerView view)
{
    view.mode = coordinator_.mode; // fixed at creation
    view_ = std::move(view);
    coordinator_.update(view_);
    const std::size_t hash = view_.computeDataHash();
    if (!created_) {
        created_ = true;
        setupCamera();
        view_.buildSurface(surface_);
        ++rebuilds_;
        coordinator_.lastDataHash = hash;
        dirty();
        return;
    }
    if (coordinator_.mode == VuzuVedaerMode::inlineView) setupCamera();
    else updateBendVisuals();
    switch (coordinator_.throttle(hash, clock_())) {
    case VuzuVedaerCoordinator::Rebuild::none: break;
    case VuzuVedaerCoordinator::Rebuild::now: rebuild(); break;
    case VuzuVedaerCoordinator::Rebuild::queue: {
        const double wait = coordinator_.lastRebuildTime + VuzuVedaerCoordinator::kRebuildInterval - clock_();
        // The queued rebuild draws the newest value, so a change that arrives while it waits
        // reaches the screen with it. It dies with the scene.
        QTimer::singleShot(std::max(int(std::ceil(wait * 1000)), 0), this, [this] {
            coordinator_.queuedRebuildRuns(clock_());
            rebuild();
        });
        break;
    }
    }
    dirty();
}

void VuzuVedaerScene::setupCamera()
{
    const double W = view_.viewSize.width(), H = view_.viewSize.height();
    if (coordinator_.mode == VuzuVedaerMode::inlineView) {
        camera_.orthographic = true;
        camera_.orthographicScale = H >= 1 ? H / 2 : 0.5;
        camera_.zNear = 1;
        camera_.zFar = 500;
        const float cx = float(std::max(std::isfinite(W) ? W : 1.0, 1.0) / 2);
        camera_.position = {cx, 0, 200};
        camera_.target = {cx, 0, 0};
        return;
    }
    camera_.orthographic = false;
    camera_.fieldOfView = 45 * M_PI / 180;
    camera_.zNear = 0.1;
    camera_.zFar = 100;
    camera_.position = {5, 3, 8};
    camera_.target = kRotatorCentre;
    coordinator_.defaultCameraPosition = camera_.position;
    coordinator_.defaultCameraTarget = camera_.target;
    const Vec3 d = camera_.position - camera_.target;
    distance_ = d.length();
    azimuth_ = std::atan2(d.x, d.z);
    elevation_ = std::asin(std::clamp(d.y / float(distance_), -1.0f, 1.0f));
}

void VuzuVedaerScene::setCameraFromOrbit()
{
    if (!(distance_ > 0)) return;
    camera_.position = camera_.target + Vec3{float(distance_ * std::cos(elevation_) * std::sin(azimuth_)),
                                             float(distance_ * std::sin(elevation_)),
                                             float(distance_ * std::cos(elevation_) * std::cos(azimuth_))};
}

void VuzuVedaerScene::rebuild()
{
    view_.buildSurface(surface_);
    ++rebuilds_;
    dirty();
}

void VuzuVedaerScene::dirty()
{
    imageValid_ = false;
    emit changed();
}

Mat4 VuzuVedaerScene::surfaceTransform() const
{
    if (coordinator_.mode != VuzuVedaerMode::immersive) return {};
    return Mat4::translation(kRotatorCentre) * Mat4::rotationZ(spinAngle_) * Mat4::translation(-kRotatorCentre);
}

void VuzuVedaerScene::advanceSpin(double seconds)
{
    if (coordinator_.mode != VuzuVedaerMode::immersive || !(seconds > 0) || !std::isfinite(seconds)) return;
    spinAngle_ = std::fmod(spinAngle_ + 2 * M_PI * seconds / spinPeriod(), 2 * M_PI);
    dirty();
}

void VuzuVedaerScene::setAnimating(bool on)
{
    on = on && coordinator_.mode == VuzuVedaerMode::immersive;
    if (on == spinTimer_.isActive()) return;
    if (on) {
        lastTick_ = clock_();
        spinTimer_.start();
    } else {
        spinTimer_.stop();
    }
}

void VuzuVedaerScene::updateBendVisuals()
{
    const float m = view_.bendMagnitude;
    if (!view_.isBending || !(m > 0.01f)) {
        highlight_ = {};
        surface_.emission = {};
        return;
    }
    const QColor c = BendMath::blendColor(view_.bendAngle);
    const double pulse = 0.7 + 0.3 * std::sin(3.5 * clock_());
    surface_.emission = rgb(c) * float(m * 0.5 * pulse);
    float g = 0;
    if (view_.activeBendTime) {
        const float zoom = view_.zoom > 0 ? view_.zoom : 1;
        g = ((*view_.activeBendTime - view_.scroll / zoom) / (1 / zoom)) * VuzuVedaerView::kTubeLength - 5;
        if (!std::isfinite(g)) g = 0;
    }
    const auto scale = [&](double v) { return float(std::clamp(v, 0.0, 1.0)); };
    highlight_ = {true, QColor::fromRgbF(scale(c.redF() * pulse), scale(c.greenF() * pulse), scale(c.blueF() * pulse)), g, m};
}

std::vector<SceneLight> VuzuVedaerScene::lights() const
{
    using K = SceneLight::Kind;
    std::vector<SceneLight> l{{K::ambient, {0.05f, 0.05f, 0.07f}, 300, {}},
                              {K::directional, {1, 1, 1}, 800, {8, 12, 10}},
                              {K::directional, {0.25f, 0.35f, 0.55f}, 450, {-6, -4, -5}},
                              {K::directional, {0.55f, 0.4f, 0.28f}, 400, {-5, 4, -12}}};
    if (highlight_.active) {
        const Mat4 rotator = Mat4::translation(kRotatorCentre) * Mat4::rotationZ(spinAngle_);
        l.push_back({K::omni, rgb(highlight_.colour), 800 * highlight_.magnitude + 400, rotator.point({highlight_.x, 0, 1.5f}),
                     0.5f, 6, 2});
    }
    return l;
}

const QImage& VuzuVedaerScene::render(QSizeF size, qreal dpr)
{
    const QSize pixels(std::max(int(std::ceil(size.width() * dpr)), 1), std::max(int(std::ceil(size.height() * dpr)), 1));
    if (image_.size() != pixels || image_.devicePixelRatio() != dpr) {
        image_ = QImage(pixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(dpr);
        imageValid_ = false;
    }
    if (!imageValid_) {
        const std::vector<SceneLight> l = lights();
        // The tube is drawn from outside: its far half is skipped.
        renderer_.render(image_, size, surface_, surfaceTransform(), camera_, l, background(),
                         coordinator_.mode == VuzuVedaerMode::immersive);
        imageValid_ = true;
    }
    return image_;
}

void VuzuVedaerScene::paint(QPainter& p, const QRectF& r)
{
    p.drawImage(r.topLeft(), render(r.size(), p.device()->devicePixelRatioF()));
    if (surface_.empty()) {
        p.setFont(ZelvarFonts::system(13, QFont::Medium, FontDesign::monospaced));
        p.setPen(QColor::fromRgbF(0.784f, 0.533f, 0.471f, 0.25f));
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(VuzuVedaerView::kPlaceholder));
        return;
    }
    if (coordinator_.mode != VuzuVedaerMode::immersive) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (highlight_.active) {
        // The glow ball with a soft halo in place of the bloom and the particle burst.
        const Mat4 rotator = Mat4::translation(kRotatorCentre) * Mat4::rotationZ(spinAngle_);
        const Vec3 centre = rotator.point({highlight_.x, 0, 0});
        const float radius = 0.12f * (2 * highlight_.magnitude + 0.6f);
        const Vec3 right = (camera_.target - camera_.position).cross({0, 1, 0}).normalized();
        QPointF at, edge;
        double z1 = 0, z2 = 0;
        if (camera_.project(centre, r.size(), at, z1) && camera_.project(centre + right * radius, r.size(), edge, z2)) {
            const double px = std::max(std::hypot(edge.x() - at.x(), edge.y() - at.y()), 1.0);
            const QPointF c = at + r.topLeft();
            QColor core = highlight_.colour;
            QRadialGradient halo(c, px * 4);
            halo.setColorAt(0, QColor(255, 255, 255, 230));
            halo.setColorAt(0.25, core);
            core.setAlphaF(0.35f);
            halo.setColorAt(0.5, core);
            halo.setColorAt(1, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_Plus);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(c, px * 4, px * 4);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    // The vignette: the corners darken by about a third.
    QRadialGradient vignette(r.center(), std::hypot(r.width(), r.height()) / 2);
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.6, Qt::transparent);
    vignette.setColorAt(1, QColor(0, 0, 0, 77));
    p.fillRect(r, vignette);
    p.restore();
}

std::optional<Vec3> VuzuVedaerScene::hitSurface(QPointF at, QSizeF viewSize) const
{
    const auto hit = SceneRenderer::pick(surface_, surfaceTransform(), camera_, viewSize, at);
    if (!hit) return std::nullopt;
    return hit->local;
}

void VuzuVedaerScene::press(QPointF at)
{
    if (coordinator_.mode != VuzuVedaerMode::immersive) return;
    drag_ = Drag::undecided;
    pressAt_ = lastAt_ = at;
}

void VuzuVedaerScene::move(QPointF at, QSizeF viewSize)
{
    if (drag_ == Drag::none || at == lastAt_) return;
    if (drag_ == Drag::undecided) {
        // The drag begins where the button went down: on the tube it bends, beside it orbits.
        const auto hit = hitSurface(pressAt_, viewSize);
        drag_ = hit ? Drag::bend : Drag::orbit;
        if (hit) {
            resetAnimation_.stop();
            coordinator_.dragBegan(hit->x);
        }
    }
    if (drag_ == Drag::bend) {
        coordinator_.dragChanged(at - pressAt_, viewSize.height());
    } else {
        resetAnimation_.stop();
        const QPointF d = at - lastAt_;
        azimuth_ -= d.x() * 0.01;
        elevation_ = std::clamp(elevation_ + d.y() * 0.01, -1.5, 1.5);
        setCameraFromOrbit();
        dirty();
    }
    lastAt_ = at;
}

void VuzuVedaerScene::release()
{
    if (drag_ == Drag::bend) coordinator_.dragEnded();
    drag_ = Drag::none;
}

void VuzuVedaerScene::wheel(double notches)
{
    if (coordinator_.mode != VuzuVedaerMode::immersive || !std::isfinite(notches) || notches == 0) return;
    resetAnimation_.stop();
    distance_ = std::clamp(distance_ * std::pow(0.9, notches), 1.0, 60.0);
    setCameraFromOrbit();
    dirty();
}

void VuzuVedaerScene::resetCamera()
{
    if (coordinator_.mode != VuzuVedaerMode::immersive || !created_) return;
    resetAnimation_.stop();
    resetAnimation_.disconnect(this);
    const Vec3 fromPosition = camera_.position, fromTarget = camera_.target;
    const Vec3 toPosition = coordinator_.defaultCameraPosition, toTarget = coordinator_.defaultCameraTarget;
    connect(&resetAnimation_, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& v) {
        const float t = v.toFloat();
        camera_.position = lerp(fromPosition, toPosition, t);
        camera_.target = lerp(fromTarget, toTarget, t);
        const Vec3 d = camera_.position - camera_.target;
        distance_ = d.length();
        if (distance_ > 0) {
            azimuth_ = std::atan2(d.x, d.z);
            elevation_ = std::asin(std::clamp(d.y / float(distance_), -1.0f, 1.0f));
        }
        dirty();
    });
    resetAnimation_.start();
}

} // namespace zv
