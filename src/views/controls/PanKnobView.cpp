#include "views/controls/PanKnobView.h"

#include <QMouseEvent>
#include <QPainter>
#include <bit>
#include <cmath>

#include "views/controls/KnobGeometry.h"
#include "views/controls/StripGestures.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

PanKnobView::PanKnobView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(34, 34);
    setCursor(Qt::SizeHorCursor);
}

void PanKnobView::setPan(float pan)
{
    if (pan == pan_) return;
    pan_ = pan;
    update();
}

void PanKnobView::setTrackAngles(double startDeg, double endDeg)
{
    startDeg_ = startDeg;
    endDeg_ = endDeg;
    update();
}

double PanKnobView::pointerAngleDeg() const { return 135.0 * double(pan_); }

void PanKnobView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("controls.pan-knob"));
    const FaceKey key{{kind, qint64(std::bit_cast<quint32>(pan_)), qint64(std::lround(startDeg_ * 64)),
                       qint64(std::lround(endDeg_ * 64)), FaceCache::sizePart(size()), FaceCache::themePart()}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF& r) { paintFace(fp, r); });
}

void PanKnobView::paintFace(QPainter& p, const QRectF& area) const
{
    const QPointF c = area.center();
    const qreal r = std::min(area.width(), area.height()) / 2.0 - 1;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::metalDark(), 2));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::bgInset());
    p.drawEllipse(c, r - 2.5, r - 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(ZelvarColors::metalDark(), 0.5), 1.5));
    knob::arc(p, c, r - 2, startDeg_, endDeg_);
    if (std::fabs(pan_) > 0.01f) {
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.6), 1.5));
        knob::arc(p, c, r - 2, 0, pointerAngleDeg());
    }
    p.setPen(QPen(withOpacity(ZelvarColors::textSecondary(), 0.5), 1));
    p.drawLine(knob::radial(c, r - 4, 0), knob::radial(c, r + 0.5, 0));
    p.setPen(QPen(ZelvarColors::chrome(), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(knob::radial(c, 3, pointerAngleDeg()), knob::radial(c, r - 3, pointerAngleDeg()));
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::metalMid());
    p.drawEllipse(c, 2, 2);
}

void PanKnobView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    drag_.press(e->position(), pan_);
}

void PanKnobView::mouseMoveEvent(QMouseEvent* e)
{
    QPointF d;
    bool began = false;
    if (!drag_.move(e->position(), d, began)) return;
    if (began) emit gestureBegan();
    emit edited(strip::panAfterDrag(float(drag_.startValue()), d.x()));
}

void PanKnobView::mouseReleaseEvent(QMouseEvent*)
{
    if (drag_.release()) emit gestureEnded();
}

} // namespace zv
