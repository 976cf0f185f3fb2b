#include "views/controls/SendKnobView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <bit>
#include <cmath>

#include "views/controls/KnobGeometry.h"
#include "views/controls/StripGestures.h"
#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont labelFont() { return ZelvarFonts::themed(7, QFont::Medium); }
} // namespace

SendKnobView::SendKnobView(const QString& label, QWidget* parent) : QWidget(parent), label_(label)
{
    setCursor(Qt::SizeVerCursor);
    setFixedSize(sizeHint());
}

QSize SendKnobView::sizeHint() const
{
    const QFontMetricsF fm(labelFont());
    return {int(std::ceil(std::max<qreal>(26, fm.horizontalAdvance(label_)))), int(std::ceil(26 + 2 + fm.height()))};
}

void SendKnobView::setLevel(float level)
{
    if (level == level_) return;
    level_ = level;
    update();
}

void SendKnobView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("controls.send-knob"));
    const FaceKey key{{kind, qint64(std::bit_cast<quint32>(level_)), FaceCache::part(label_), FaceCache::sizePart(size()),
                       FaceCache::themePart()}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF& r) { paintFace(fp, r); });
}

void SendKnobView::paintFace(QPainter& p, const QRectF& area) const
{
    const QRectF k((area.width() - 26) / 2.0, 0, 26, 26);
    const QPointF c = k.center();
    const qreal r = 26 / 2.0 - 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(ZelvarColors::metalDark(), 0.5), 2));
    knob::arc(p, c, r, -135, 135);
    if (level_ > 0.01f) {
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.7), 2));
        knob::arc(p, c, r, -135, 270.0 * std::min(1.0, double(level_)) - 135);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::metalMid());
    p.drawEllipse(c, 2, 2);
    p.setFont(labelFont());
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(0, 28, area.width(), area.height() - 28), Qt::AlignHCenter | Qt::AlignTop, label_);
}

void SendKnobView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !knobRect().contains(e->position())) return QWidget::mousePressEvent(e);
    drag_.press(e->position(), level_);
}

void SendKnobView::mouseMoveEvent(QMouseEvent* e)
{
    QPointF d;
    bool began = false;
    if (!drag_.move(e->position(), d, began)) return;
    if (began) emit gestureBegan();
    emit edited(strip::sendAfterDrag(float(drag_.startValue()), d.y()));
}

void SendKnobView::mouseReleaseEvent(QMouseEvent*)
{
    if (drag_.release()) emit gestureEnded();
}

} // namespace zv
