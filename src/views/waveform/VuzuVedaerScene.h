#pragma once
// The scene of one wave bender, rendered in software: the camera, the four lights, the turning
// rotator that carries the tube (immersive) or the head-on ribbon (inline), the bend highlight,
// the throttled rebuilds of the surface, and the pointer and key input of the immersive mode
// (a drag on the tube bends, beside it orbits the camera, the wheel moves the camera nearer
// or further, "h" puts it back). Its owner hands it a new view value on every change and
// paints it; `changed` asks for a repaint.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <optional>
#include <vector>

#include "views/scene/SceneCamera.h"
#include "views/scene/SceneLight.h"
#include "views/scene/SceneRenderer.h"
#include "views/waveform/VuzuVedaerCoordinator.h"
#include "views/waveform/VuzuVedaerView.h"

class QPainter;

namespace zv {

class VuzuVedaerScene : public QObject {
    Q_OBJECT
public:
    // `clock` gives seconds (the throttle, the spin and the highlight's pulse read it).
    VuzuVedaerScene(VuzuVedaerMode mode, std::function<double()> clock, QObject* parent = nullptr);

    static QColor background() { return QColor::fromRgbF(0.008f, 0.008f, 0.012f); }
    static constexpr double kIdleSpinPeriod = 120, kBendingSpinPeriod = 30;
    static constexpr int kResetMilliseconds = 500;

    // A new view value: the first creates the scene, each later one updates it.
    void setView(VuzuVedaerView view);
    const VuzuVedaerView& view() const { return view_; }
    VuzuVedaerCoordinator& coordinator() { return coordinator_; }
    const SceneMesh& surface() const { return surface_; }
    int rebuildCount() const { return rebuilds_; }

    const SceneCamera& camera() const { return camera_; }
    // The surface's place in the world: the rotator's turn about its z axis through (5, 0, 0).
    Mat4 surfaceTransform() const;
    double spinAngle() const { return spinAngle_; }
    double spinPeriod() const { return view_.isBending ? kBendingSpinPeriod : kIdleSpinPeriod; }
    // Turns the rotator by `seconds` of its current period.
    void advanceSpin(double seconds);
    // Starts or stops the display-rate turning (immersive only).
    void setAnimating(bool on);
    bool animating() const { return spinTimer_.isActive(); }
    std::vector<SceneLight> lights() const;

    struct Highlight {
        bool active = false;
        QColor colour;   // the bend direction's colour at its pulse
        float x = 0;     // along the tube, rotator space
        float magnitude = 0;
    };
    const Highlight& highlight() const { return highlight_; }

    // The picture of a view of `size` points at `dpr` device pixels per point.
    void paint(QPainter& p, const QRectF& r);
    const QImage& render(QSizeF size, qreal dpr);

    // Immersive input, in view points; each returns whether the picture changed.
    void press(QPointF at);
    void move(QPointF at, QSizeF viewSize);
    void release();
    void wheel(double notches);
    // "h": the camera goes back to its default place over half a second.
    void resetCamera();
    bool bending() const { return drag_ == Drag::bend; }

    // The surface point under `at`, in the surface's own coordinates.
    std::optional<Vec3> hitSurface(QPointF at, QSizeF viewSize) const;

signals:
    void changed();

private:
    void setupCamera();
    void rebuild();
    void updateBendVisuals();
    void dirty();
    void setCameraFromOrbit();

    VuzuVedaerCoordinator coordinator_;
    std::function<double()> clock_;
    VuzuVedaerView view_;
    bool created_ = false;
    SceneMesh surface_;
    int rebuilds_ = 0;
    SceneCamera camera_;
    SceneRenderer renderer_;
    QImage image_;
    bool imageValid_ = false;
    double spinAngle_ = 0;
    double lastTick_ = 0;
    QTimer spinTimer_;
    Highlight highlight_;
    // The orbit of the immersive camera about its target.
    double azimuth_ = 0, elevation_ = 0, distance_ = 1;
    QVariantAnimation resetAnimation_;
    enum class Drag { none, undecided, bend, orbit };
    Drag drag_ = Drag::none;
    QPointF pressAt_, lastAt_;
};

} // namespace zv
