#include "views/transport/VolumeSliderView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "views/theme/FaceCache.h"
#include "views/theme/ShadowLayer.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

VolumeSliderView::VolumeSliderView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    ShadowLayer::cast(this, [this](QPainter& p, const QRectF& g) { paintKnobShadows(p, g); }, QMarginsF(8, 8, 8, 8));
}

double VolumeSliderView::valueAt(qreal x, qreal width) {
    const double v = (x - knobWidth / 2) / (width - knobWidth);
    if (std::isnan(v)) return 0;
    return std::min(std::max(v, 0.0), 1.0);
}

void VolumeSliderView::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    update();
    ShadowLayer::refresh(this);
}

QRectF VolumeSliderView::knobRect() const {
    const qreal cx = knobCentre(width(), value_);
    return QRectF(cx - knobWidth / 2, height() / 2.0 - knobHeight / 2, knobWidth, knobHeight);
}

void VolumeSliderView::paintKnobShadows(QPainter& p, const QRectF& geometry) {
    const QRectF knob = knobRect().translated(geometry.topLeft());
    if (dragging_) shadows::paintOuter(p, knob, 2, withOpacity(ZelvarColors::accentPrimary(), 0.2), 4);
    shadows::paintOuter(p, knob, 2, QColor::fromRgbF(0, 0, 0, 0.5f), 2, QPointF(0, 1), shadows::Shape::roundedRect, true);
}

void VolumeSliderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    const QColor accent = ZelvarColors::accentPrimary();
    static const qint64 trackKind = FaceCache::part(QStringLiteral("transport.volume-track"));
    static const qint64 knobKind = FaceCache::part(QStringLiteral("transport.volume-knob"));

    const QRectF track(0, h / 2 - trackHeight / 2, w, trackHeight);
    const bool hovered = hovered_;
    FaceCache::paint(
        p, track, FaceKey{{trackKind, hovered, FaceCache::sizePart(track.size()), FaceCache::themePart()}},
        [&](QPainter& fp, const QRectF& r) {
            shadows::paintOuter(fp, r, 1.5, QColor::fromRgbF(0, 0, 0, 0.5f), 1, QPointF(0, 0.5));
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, withOpacity(accent, hovered ? 0.25 : 0.15));
            g.setColorAt(1, QColor::fromRgbF(0.024f, 0.024f, 0.047f));
            const QPainterPath shape = continuousRoundedRect(r, 1.5);
            fp.fillPath(shape, g);
            fp.strokePath(shape, QPen(QColor::fromRgbF(0, 0, 0, 0.4f), 1));
        },
        QMarginsF(3, 3, 3, 4));

    const qreal centre = knobCentre(w, value_);
    if (centre > knobWidth / 2)
        p.fillPath(continuousRoundedRect(QRectF(0, track.top(), centre - knobWidth / 2, trackHeight), 1.5),
                   withOpacity(accent, 0.3));

    FaceCache::paint(p, knobRect(), FaceKey{{knobKind, FaceCache::themePart()}}, [](QPainter& fp, const QRectF& knob) {
        QLinearGradient k(knob.topLeft(), knob.bottomLeft());
        k.setColorAt(0, QColor::fromRgbF(0.85f, 0.85f, 0.95f));
        k.setColorAt(0.5, ZelvarColors::metalLight());
        k.setColorAt(1, ZelvarColors::metalMid());
        fp.fillPath(continuousRoundedRect(knob, 2), k);
        strokeInside(fp, knob, 2, 1, QColor::fromRgbF(0, 0, 0, 0.5f));
        fp.fillRect(QRectF(knob.left() + 1, knob.top() + 1, knob.width() - 2, 1), QColor::fromRgbF(1, 1, 1, 0.25f));
    });
}

void VolumeSliderView::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QWidget::enterEvent(e);
}

void VolumeSliderView::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(e);
}

void VolumeSliderView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    emit gestureBegan();
    emit edited(valueAt(e->position().x(), width()));
    ShadowLayer::refresh(this);
}

void VolumeSliderView::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    emit edited(valueAt(e->position().x(), width()));
}

void VolumeSliderView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragging_) return QWidget::mouseReleaseEvent(e);
    dragging_ = false;
    emit gestureEnded();
    ShadowLayer::refresh(this);
}

} // namespace zv
