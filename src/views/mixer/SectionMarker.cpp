#include "views/mixer/SectionMarker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont markerFont() { return ZelvarFonts::themed(7, QFont::Bold, 1.5); }
} // namespace

SectionMarker::SectionMarker(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setFixedWidth(20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SectionMarker::sizeHint() const
{
    return {20, int(std::ceil(80 + QFontMetricsF(markerFont()).horizontalAdvance(text_)))};
}

void SectionMarker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.section-marker"));
    const FaceKey key{{kind, FaceCache::part(text_), FaceCache::themePart(), FaceCache::sizePart(size())}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF&) { paintFace(fp); });
}

void SectionMarker::paintFace(QPainter& p) const
{
    const QFont f = markerFont();
    const qreal textLen = QFontMetricsF(f).horizontalAdvance(text_);
    const qreal total = 40 + textLen + 40;
    const qreal top = (height() - total) / 2;
    const qreal cx = width() / 2.0;
    p.fillRect(QRectF(cx - 0.5, top, 1, 40), ZelvarColors::metalDark());
    p.fillRect(QRectF(cx - 0.5, top + 40 + textLen, 1, 40), ZelvarColors::metalDark());
    p.save();
    p.translate(cx, top + 40 + textLen / 2);
    p.rotate(-90);
    p.setFont(f);
    p.setPen(ZelvarColors::textDisabled());
    const qreal h = QFontMetricsF(f).height();
    p.drawText(QRectF(-textLen / 2 - 2, -h / 2, textLen + 4, h), Qt::AlignCenter, text_);
    p.restore();
}

} // namespace zv
