#include "views/transport/LetterToggle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kRadius = 4;

} // namespace

LetterToggle::LetterToggle(const QString& letter, QColor on, QColor off, QWidget* parent)
    : BarButton(parent), letter_(letter), onColor_(on), offColor_(off) {
    setPressFeedback(false, false);
}

void LetterToggle::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    restyle();
}

QColor LetterToggle::letterColor() const { return on_ ? onColor_ : withOpacity(offColor_, 0.7); }

void LetterToggle::paintBeneath(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.letter-shadow"));
    const bool on = on_;
    const QColor glow = withOpacity(onColor_, 0.2);
    FaceCache::paint(
        p, face, FaceKey{{kind, on, on ? qint64(glow.rgba()) : 0, FaceCache::sizePart(face.size())}},
        [&](QPainter& fp, const QRectF& r) {
            if (on) shadows::paintOuter(fp, r, kRadius, glow, 6);
            shadows::paintOuter(fp, r, kRadius, QColor::fromRgbF(0, 0, 0, 0.5f), 2, QPointF(0, 1),
                                shadows::Shape::roundedRect, true);
        },
        QMarginsF(10, 10, 10, 10));
}

void LetterToggle::paintFace(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.letter"));
    FaceCache::paint(p, face,
                     FaceKey{{kind, on_, FaceCache::part(letter_), qint64(onColor_.rgba()), qint64(offColor_.rgba()),
                              FaceCache::sizePart(face.size()), FaceCache::themePart()}},
                     [this](QPainter& fp, const QRectF& r) { drawFace(fp, r); });
}

void LetterToggle::drawFace(QPainter& p, const QRectF& face) const {
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    if (on_) {
        g.setColorAt(0, ZelvarColors::metalMid());
        g.setColorAt(1, ZelvarColors::metalDark());
    } else {
        g.setColorAt(0, ZelvarColors::bgElevated());
        g.setColorAt(0.5, ZelvarColors::bgSurface());
        g.setColorAt(1, ZelvarColors::bgPanel());
    }
    p.fillPath(continuousRoundedRect(face, kRadius), g);
    strokeInside(p, face, kRadius, 1, on_ ? withOpacity(onColor_, 0.3) : ZelvarColors::metalDark());

    const QFont f = ZelvarFonts::themed(12, QFont::Black);
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(letterColor());
    p.drawText(QPointF(face.center().x() - m.horizontalAdvance(letter_) / 2, face.center().y() - m.height() / 2 + m.ascent()),
               letter_);
}

} // namespace zv
