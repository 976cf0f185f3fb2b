#include "views/controls/InteractiveKnob.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont captionFont() { return ZelvarFonts::themed(6.5, QFont::Bold, 0.3); }
QFont readoutFont() { return ZelvarFonts::themed(6, QFont::Medium); }
} // namespace

InteractiveKnob::InteractiveKnob(ColorRef color, QString label, double startAngle, QWidget* parent)
    : VerticalDragControl(pointsPerRange, parent), color_(color), label_(std::move(label)), startAngle_(startAngle)
{
    setAccessibleName(label_);
}

QString InteractiveKnob::readout(float v) { return QString::asprintf("%.0f", double(v) * 127.0); }

QPointF InteractiveKnob::dotCentre() const
{
    const qreal r = 0.4 * dialSide;
    const double rad = valueAngle() * std::numbers::pi / 180.0;
    return QPointF(width() / 2.0, dialSide / 2.0) + QPointF(std::cos(rad), std::sin(rad)) * (r - 1);
}

QSize InteractiveKnob::sizeHint() const
{
    const int h = int(dialSide) + 2 + QFontMetrics(captionFont()).height() + 2 + QFontMetrics(readoutFont()).height();
    return {int(dialSide), h};
}

void InteractiveKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color_.resolve();
    const QPointF centre(width() / 2.0, dialSide / 2.0);
    const qreal r = 0.4 * dialSide;
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // Qt's arcs run counter-clockwise in sixteenths of a degree; ours run clockwise.
    auto arc = [&](double from, double to) { p.drawArc(box, int(std::lround(-from * 16)), int(std::lround(-(to - from) * 16))); };
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(c, 0.15), 2.5, Qt::SolidLine, Qt::RoundCap));
    arc(startAngle_, 405);
    const double a = valueAngle();
    if (value() > 0.01f) {
        p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
        arc(startAngle_, a);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(dotCentre(), 2.5, 2.5);
    p.setBrush(QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    p.setPen(QPen(withOpacity(c, 0.3), 0.8));
    p.drawEllipse(centre, 5, 5);

    const QFont cf = captionFont();
    const int ch = QFontMetrics(cf).height();
    p.setFont(cf);
    p.setPen(withOpacity(c, 0.6));
    const QRectF captionRect(0, dialSide + 2, width(), ch);
    p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetrics(cf).elidedText(label_, Qt::ElideRight, width()));
    p.setFont(readoutFont());
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(0, captionRect.bottom() + 2, width(), height() - captionRect.bottom() - 2),
               Qt::AlignHCenter | Qt::AlignTop, readout(value()));
}

} // namespace zv
