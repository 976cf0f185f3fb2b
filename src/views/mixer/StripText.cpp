#include "views/mixer/StripText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"

namespace zv {

StripText::StripText(QFont font, ColorRef color, QWidget* parent)
    : QWidget(parent), font_(std::move(font)), fontKey_(FaceCache::part(font_.key())), color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StripText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    update();
}

void StripText::setColor(ColorRef color)
{
    color_ = color;
    update();
}

void StripText::setGlow(std::optional<qreal> opacity, qreal radius)
{
    glow_ = opacity;
    glowRadius_ = radius;
    update();
}

QSize StripText::sizeHint() const
{
    const QFontMetricsF fm(font_);
    return {int(std::ceil(fm.horizontalAdvance(text_))) + 2, int(std::ceil(fm.height()))};
}

int StripText::heightForWidth(int w) const
{
    const QFontMetricsF fm(font_);
    return int(std::ceil(fm.boundingRect(QRectF(0, 0, w, 1e4), int(align_) | Qt::TextWordWrap, text_).height()));
}

void StripText::paintEvent(QPaintEvent*)
{
    if (wrap_) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font_);
        p.setPen(color_.resolve());
        p.drawText(QRectF(rect()), int(align_) | Qt::TextWordWrap, text_);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font_);
    const QString shown = fm.elidedText(text_, Qt::ElideRight, width());
    const QColor c = color_.resolve();
    // Read-outs change often but show few distinct texts: each is a cached face.
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.strip-text"));
    const FaceKey key{{kind, FaceCache::part(shown), qint64(c.rgba()), fontKey_, qint64(align_) | qint64(layoutDirection()) << 32,
                       glow_ ? qint64(std::lround(*glow_ * 4096)) << 24 | qint64(std::lround(glowRadius_ * 64)) : -1,
                       FaceCache::sizePart(size())}};
    FaceCache::paint(p, QRectF(rect()), key, [&](QPainter& fp, const QRectF& r) {
        fp.setFont(font_);
        if (glow_) {
            const QRectF ink = QStyle::alignedRect(layoutDirection(), align_, fm.size(0, shown).toSize(), r.toRect());
            shadows::paintOuter(fp, ink, 2, withOpacity(c, *glow_), glowRadius_);
        }
        fp.setPen(c);
        fp.drawText(r, int(align_) | Qt::AlignVCenter, shown);
    });
}

} // namespace zv
