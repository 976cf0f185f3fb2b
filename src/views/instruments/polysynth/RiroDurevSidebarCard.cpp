#include "views/instruments/polysynth/RiroDurevSidebarCard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "views/theme/SymbolImage.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr qreal iconSize = 9, titleSize = 11, iconGap = 4;
}

RiroDurevSidebarCard::RiroDurevSidebarCard(const QString& title, const QString& icon, QColor accent, QWidget* parent)
    : QWidget(parent), title_(title), icon_(icon), accent_(accent), content_(new QVBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content_->setSpacing(int(spacing));
    placeContent();
    // The theme's font design sets the title's height.
    connect(&ThemeManager::shared(), &ThemeManager::activePaletteChanged, this, [this] { placeContent(); });
}

QFont RiroDurevSidebarCard::titleFont() const { return ZelvarFonts::themed(titleSize, QFont::Bold, 1); }

qreal RiroDurevSidebarCard::titleHeight() const
{
    return std::max(QFontMetricsF(titleFont()).height(), SymbolImage::sideFor(iconSize));
}

void RiroDurevSidebarCard::placeContent()
{
    const int top = int(std::ceil(padding + titleHeight() + spacing));
    content_->setContentsMargins(int(padding), top, int(padding), int(padding));
    update();
}

QRectF RiroDurevSidebarCard::iconRect() const
{
    const qreal side = SymbolImage::sideFor(iconSize);
    return {padding, padding + (titleHeight() - side) / 2, side, side};
}

QRectF RiroDurevSidebarCard::titleRect() const
{
    const qreal left = iconRect().right() + iconGap;
    return {left, padding, std::max(0.0, width() - padding - left), titleHeight()};
}

void RiroDurevSidebarCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(QRectF(rect()), radius), ZelvarColors::bgSecondary());
    SymbolImage::paint(p, iconRect(), icon_, accent_, QFont::Bold);
    p.setFont(titleFont());
    p.setPen(accent_);
    const QRectF t = titleRect();
    p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(titleFont()).elidedText(title_, Qt::ElideRight, t.width()));
}

} // namespace zv
