#include "views/mixer/StripHeaderButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont headerFont() { return ZelvarFonts::themed(10, QFont::DemiBold, 0.5); }
} // namespace

StripHeaderButton::StripHeaderButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(76);
}

void StripHeaderButton::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QColor StripHeaderButton::textColor() const
{
    return selected_ ? ZelvarColors::accentPrimary() : ZelvarColors::metalHighlight();
}

QSize StripHeaderButton::sizeHint() const { return {76, int(std::ceil(QFontMetricsF(headerFont()).height()))}; }

void StripHeaderButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    static const qint64 kind = FaceCache::part(QStringLiteral("mixer.strip-header"));
    const FaceKey key{{kind, selected_, FaceCache::part(text()), FaceCache::themePart(), FaceCache::sizePart(size())}};
    FaceCache::paint(p, QRectF(rect()), key, [this](QPainter& fp, const QRectF&) { paintFace(fp); });
}

void StripHeaderButton::paintFace(QPainter& p) const
{
    const QFont f = headerFont();
    const QFontMetricsF fm(f);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, width());
    if (selected_) {
        const QRectF ink = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, fm.size(0, shown).toSize(), rect());
        shadows::paintOuter(p, ink, 2, withOpacity(ZelvarColors::accentPrimary(), 0.3), 6);
    }
    p.setFont(f);
    p.setPen(textColor());
    p.drawText(QRectF(rect()), Qt::AlignCenter, shown);
}

} // namespace zv
