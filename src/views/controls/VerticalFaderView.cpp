#include "views/controls/VerticalFaderView.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <bit>

#include "views/controls/StripGestures.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

VerticalFaderView::VerticalFaderView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::SizeVerCursor);
}

void VerticalFaderView::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

QPointF VerticalFaderView::thumbCentre() const
{
    const qreal h = qreal(height()) * std::clamp(qreal(value_), 0.0, 1.0);
    return {width() / 2.0, height() - h};
}

void VerticalFaderView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    // While the pointer drags the value changes at every event: painted directly. At rest the
    // face comes from the cache, one per value shown.
    if (dragging_) {
        paintFace(p, r);
        return;
    }
    static const qint64 kind = FaceCache::part(QStringLiteral("controls.vertical-fader"));
    const FaceKey key{{kind, qint64(std::bit_cast<quint32>(value_)), isEnabled(), FaceCache::sizePart(r.size()),
                       FaceCache::themePart()}};
    FaceCache::paint(p, r, key, [this](QPainter& fp, const QRectF& fr) { paintFace(fp, fr); });
}

void VerticalFaderView::paintFace(QPainter& p, const QRectF& r) const
{
    // A control without an engine behind it is shown faded.
    if (!isEnabled()) p.setOpacity(0.45);
    // Track.
    QLinearGradient track(r.topLeft(), r.bottomLeft());
    track.setColorAt(0, ZelvarColors::bgInset());
    track.setColorAt(1, withOpacity(ZelvarColors::bgInset(), 0.8));
    p.fillPath(continuousRoundedRect(r, 3), track);
    p.setPen(QPen(black(0.4), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    // Fill.
    const qreal h = r.height() * std::clamp(qreal(value_), 0.0, 1.0);
    if (h > 0) {
        const QRectF fill(1, r.height() - 1 - h, r.width() - 2, h);
        QLinearGradient g(fill.topLeft(), fill.bottomLeft());
        g.setColorAt(0, withOpacity(ZelvarColors::accentPrimary(), 0.25));
        g.setColorAt(1, withOpacity(ZelvarColors::accentPrimary(), 0.08));
        p.fillPath(continuousRoundedRect(fill, 2), g);
    }
    // Thumb.
    const QPointF c = thumbCentre();
    const QRectF thumb(c.x() - 12, c.y() - 4, 24, 8);
    if (dragging_)
        shadows::paintOuter(p, thumb, 2, withOpacity(ZelvarColors::accentPrimary(), 0.3), 6);
    QLinearGradient tg(thumb.topLeft(), thumb.bottomLeft());
    tg.setColorAt(0, ZelvarColors::metalLight());
    tg.setColorAt(1, ZelvarColors::metalDark());
    p.setBrush(tg);
    p.setPen(QPen(dragging_ ? ZelvarColors::accentPrimary() : ZelvarColors::metalMid(), 1));
    p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.fillRect(QRectF(c.x() - 6, c.y() - 0.5, 12, 1), withOpacity(ZelvarColors::chrome(), 0.5));
}

void VerticalFaderView::dragTo(qreal y) { emit edited(strip::faderValueAt(y, height())); }

void VerticalFaderView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    emit gestureBegan();
    dragTo(e->position().y());
    update();
}

void VerticalFaderView::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) dragTo(e->position().y());
}

void VerticalFaderView::mouseReleaseEvent(QMouseEvent* e)
{
    if (!dragging_ || e->button() != Qt::LeftButton) return;
    dragging_ = false;
    emit gestureEnded();
    update();
}

} // namespace zv
