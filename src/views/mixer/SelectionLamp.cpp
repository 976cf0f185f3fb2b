#include "views/mixer/SelectionLamp.h"

#include <QPainter>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

SelectionLamp::SelectionLamp(QWidget* parent) : QWidget(parent)
{
    // Room for the glow around the 6-point lamp.
    setFixedSize(14, 10);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SelectionLamp::setLit(bool lit)
{
    if (lit == lit_) return;
    lit_ = lit;
    update();
}

void SelectionLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.selection-lamp"));
    const FaceKey key{{kind, lit_, FaceCache::themePart(), FaceCache::sizePart(size())}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF&) { paintFace(fp); });
}

void SelectionLamp::paintFace(QPainter& p) const
{
    const QRectF dot(width() / 2.0 - 3, height() / 2.0 - 3, 6, 6);
    if (lit_)
        shadows::paintOuter(p, dot, 3, withOpacity(ZelvarColors::midiGreen(), 0.4), 4, {}, shadows::Shape::ellipse);
    p.setPen(Qt::NoPen);
    p.setBrush(lit_ ? ZelvarColors::midiGreen() : ZelvarColors::metalDark());
    p.drawEllipse(dot);
}

} // namespace zv
