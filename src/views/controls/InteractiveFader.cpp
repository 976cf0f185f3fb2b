#include "views/controls/InteractiveFader.h"

#include <QPainter>

#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont captionFont() { return ZelvarFonts::themed(6, QFont::Bold, 0.3); }
} // namespace

InteractiveFader::InteractiveFader(ColorRef color, QString label, QWidget* parent)
    : VerticalDragControl(pointsPerRange, parent), color_(color), label_(std::move(label))
{
    setAccessibleName(label_);
}

QRectF InteractiveFader::canvas() const
{
    const qreal captionRow = QFontMetrics(captionFont()).height() + 3;
    return QRectF(0, 0, width(), std::max<qreal>(0, height() - captionRow));
}

qreal InteractiveFader::thumbY() const
{
    const QRectF c = canvas();
    const qreal bottom = c.height() - 4, travel = c.height() - 8;
    return bottom - travel * qreal(value());
}

void InteractiveFader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color_.resolve();
    const QRectF cv = canvas();
    const qreal cx = cv.width() / 2, bottom = cv.height() - 4, travel = cv.height() - 8;
    p.fillPath(continuousRoundedRect(QRectF(cx - 1.5, 4, 3, travel), 1.5), QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    const qreal u = thumbY();
    if (value() > 0.01f)
        p.fillPath(continuousRoundedRect(QRectF(cx - 1.5, u, 3, bottom - u), 1.5), withOpacity(c, 0.4));
    p.fillPath(continuousRoundedRect(QRectF(cx - 8, u - 5, 16, 10), 2), QColor::fromRgbF(0.28f, 0.28f, 0.28f));
    p.setPen(QPen(withOpacity(c, 0.7), 1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - 4, u), QPointF(cx + 4, u));

    const QFont f = captionFont();
    p.setFont(f);
    p.setPen(withOpacity(c, 0.6));
    p.drawText(QRectF(0, cv.bottom() + 3, width(), height() - cv.bottom() - 3), Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(f).elidedText(label_, Qt::ElideRight, width()));
}

} // namespace zv
