#include "views/mixer/MasterEQButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/theme/FaceCache.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

MasterEQButton::MasterEQButton(QWidget* parent) : QAbstractButton(parent)
{
    setText(QStringLiteral("EQ"));
    setFixedSize(96, 14);
    setFocusPolicy(Qt::NoFocus);
}

void MasterEQButton::setLit(bool lit)
{
    if (lit == lit_) return;
    lit_ = lit;
    update();
}

QColor MasterEQButton::lampColor() const { return lit_ ? ZelvarColors::midiGreen() : ZelvarColors::metalDark(); }

void MasterEQButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.master-eq-button"));
    const FaceKey key{{kind, lit_, FaceCache::part(text()), FaceCache::themePart(), FaceCache::sizePart(size())}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF&) { paintFace(fp); });
}

void MasterEQButton::paintFace(QPainter& p) const
{
    const QRectF r = QRectF(rect());
    p.fillPath(continuousRoundedRect(r, 2), withOpacity(ZelvarColors::metalDark(), 0.5));
    p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.4), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2));
    const QFont f = ZelvarFonts::themed(8, QFont::Bold, 0.5);
    const qreal textW = QFontMetricsF(f).horizontalAdvance(text());
    const qreal x = (r.width() - (5 + 3 + textW)) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(lampColor());
    p.drawEllipse(QRectF(x, r.center().y() - 2.5, 5, 5));
    p.setFont(f);
    p.setPen(lit_ ? ZelvarColors::accentPrimary() : ZelvarColors::textDisabled());
    p.drawText(QRectF(x + 8, 0, textW + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace zv
