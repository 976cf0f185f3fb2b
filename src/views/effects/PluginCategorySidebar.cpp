#include "views/effects/PluginCategorySidebar.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "views/effects/PluginBrowserView.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr qreal kRow = 31;
constexpr qreal kSource = 21;

} // namespace

PluginCategorySidebar::PluginCategorySidebar(PluginBrowserView& browser, QWidget* parent)
    : QWidget(parent), browser_(browser)
{
    setFixedWidth(180);
    setCursor(Qt::PointingHandCursor);
}

QRectF PluginCategorySidebar::rowRect(int index) const { return QRectF(0, 4 + index * (kRow + 1), width(), kRow); }

QRectF PluginCategorySidebar::sourceRowRect(int index) const
{
    const qreal top = rowRect(int(kPluginCategories.size()) - 1).bottom() + 17;
    return QRectF(0, top + index * kSource, 180, kSource);
}

void PluginCategorySidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, width(), 0);
    bg.setColorAt(0, ZelvarColors::bgPanel());
    bg.setColorAt(1, withOpacity(ZelvarColors::bgInset(), 0.95));
    p.fillRect(rect(), bg);

    const PluginCatalogue& cat = browser_.catalogue();
    const QFont badgeFont = ZelvarFonts::themed(10);
    const QFontMetricsF bm(badgeFont);
    for (size_t i = 0; i < kPluginCategories.size(); ++i) {
        const PluginCategory c = kPluginCategories[i];
        const bool selected = cat.selectedCategory == c;
        const QRectF r = rowRect(int(i));
        if (selected) {
            p.fillRect(r, withOpacity(ZelvarColors::accentPrimary(), 0.08));
            p.fillRect(QRectF(r.left(), r.top(), 2, r.height()), ZelvarColors::accentPrimary());
        }
        const QColor ink = selected ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary();
        SymbolImage::paint(p, QRectF(r.left() + 10, r.center().y() - 7, 14, 14), categoryIcon(c), ink);
        p.setFont(ZelvarFonts::themed(12, selected ? QFont::DemiBold : QFont::Normal));
        p.setPen(ink);
        p.drawText(QRectF(r.left() + 33, r.top(), 100, r.height()), Qt::AlignLeft | Qt::AlignVCenter, rawValue(c));
        const QString count = QString::number(cat.categoryCount(c));
        const qreal bw = bm.horizontalAdvance(count) + 10;
        const QRectF badge(r.right() - 10 - bw, r.center().y() - (bm.height() + 4) / 2, bw, bm.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::bgInset());
        p.drawRoundedRect(badge, 6, 6);
        ZelvarEffects::slotInset(p, badge, 6);
        p.setFont(badgeFont);
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(badge, Qt::AlignCenter, count);
    }
    const qreal divider = rowRect(int(kPluginCategories.size()) - 1).bottom() + 8;
    p.fillRect(QRectF(8, divider, width() - 16, 1), ZelvarColors::metalDark());
    const std::pair<const char*, PluginSource> sources[] = {{"FORTH (.fs)", PluginSource::forth},
                                                            {"NATIVE DSP", PluginSource::nativeDSP}};
    for (int i = 0; i < 2; ++i) {
        const QRectF r = sourceRowRect(i).adjusted(12, 4, -12, -4);
        p.setFont(ZelvarFonts::themed(10, QFont::DemiBold, 0.5));
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(sources[i].first));
        p.setFont(ZelvarFonts::themed(10));
        p.setPen(withOpacity(ZelvarColors::textDisabled(), 0.6));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(cat.sourceCount(sources[i].second)));
    }
    ZelvarEffects::shineTop(p, rect(), 0.03, 0);
    ZelvarEffects::copperGlowLine(p, rect(), 0.06, 0);
    p.fillRect(QRectF(width() - 1, 0, 1, height()), withOpacity(ZelvarColors::metalDark(), 0.5));
}

void PluginCategorySidebar::mousePressEvent(QMouseEvent* e)
{
    for (size_t i = 0; i < kPluginCategories.size(); ++i)
        if (rowRect(int(i)).contains(e->position())) return browser_.setCategory(kPluginCategories[i]);
}

} // namespace zv
