#include "views/showcase/ShowcaseGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "views/features/CardParts.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace showcase {

namespace {

QFont tagFont() { return ZelvarFonts::themed(7, QFont::Bold, 0.5); }

zv::TagStyle statusStyle(ShowcaseStatus s) {
    const QColor c = statusColor(s);
    return {tagFont(), c, withOpacity(c, 0.2), withOpacity(c, 0.08)};
}

zv::TagStyle languageStyle(const std::string& language) {
    const auto colours = languageColors(language);
    return {tagFont(), colours[0], colours[1], colours[2]};
}

QString upper(const std::string& s) { return QString::fromStdString(s).toUpper(); }

} // namespace

QSizeF statusTagSize(ShowcaseStatus s) { return tagSize(QString::fromStdString(statusLabel(s)), statusStyle(s)); }
QSizeF languageTagSize(const std::string& l) { return tagSize(upper(l), languageStyle(l)); }
QSizeF drawStatusTag(QPainter& p, QPointF at, ShowcaseStatus s) {
    return drawTag(p, at, QString::fromStdString(statusLabel(s)), statusStyle(s));
}
QSizeF drawLanguageTag(QPainter& p, QPointF at, const std::string& l) {
    return drawTag(p, at, upper(l), languageStyle(l));
}

} // namespace showcase

namespace {

constexpr qreal padH = 10, padV = 8, gap = 4, summarySpacing = 2;

QFont titleFont() { return ZelvarFonts::themed(10, QFont::DemiBold); }
QFont summaryFont() { return ZelvarFonts::system(9); }
QFont starFont() { return ZelvarFonts::system(8); }

TagStyle idStyle(ShowcaseCategory c) {
    const QColor col = showcase::categoryColor(c);
    return {ZelvarFonts::themed(8, QFont::Bold), col, withOpacity(col, 0.2), withOpacity(col, 0.1), 3, 4, 1};
}

TagStyle linesStyle() {
    return {ZelvarFonts::themed(7, QFont::Bold, 0.5), ZelvarColors::textDisabled(), ZelvarColors::borderSubtle(),
            ZelvarColors::bgInset()};
}

QString idText(int64_t id) { return QStringLiteral("#") + QString::number(id); }
QString linesText(int64_t n) { return QString::number(n) + QStringLiteral(" LOC"); }

} // namespace

ShowcaseGrid::ShowcaseGrid(std::vector<ShowcaseItem> items, QWidget* parent)
    : CardGrid(minColumnWidth, spacing, parent), items_(std::move(items)) {}

void ShowcaseGrid::setSelectedId(std::optional<int64_t> id) {
    if (id == selected_) return;
    selected_ = id;
    update();
}

qreal ShowcaseGrid::cardHeight(int i, qreal width) const {
    const ShowcaseItem& item = items_[std::size_t(i)];
    const qreal header =
        std::max({QFontMetricsF(titleFont()).height(), tagSize(idText(item.id), idStyle(item.category)).height(),
                  QFontMetricsF(starFont()).height()});
    const auto lines = qreal(wrapText(QString::fromStdString(item.summary), summaryFont(), width - 2 * padH, 2).size());
    const qreal summary = lines > 0 ? lines * QFontMetricsF(summaryFont()).lineSpacing() + (lines - 1) * summarySpacing : 0;
    const qreal tags = showcase::statusTagSize(item.status).height();
    return std::max<qreal>(minCardHeight, padV + header + gap + summary + gap + 2 + tags + padV);
}

void ShowcaseGrid::paintCard(QPainter& p, int i, const QRectF& r, bool hovered) const {
    const ShowcaseItem& item = items_[std::size_t(i)];
    const bool selected = selected_ && *selected_ == item.id;
    const QColor accent = ZelvarColors::accentPrimary();
    const QPainterPath shape = continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8);
    if (hovered) {
        // The hover shadow: a soft accent halo around the card.
        for (int k = 3; k >= 1; --k)
            p.strokePath(continuousRoundedRect(r.adjusted(-k, -k, k, k), 8 + k), QPen(withOpacity(accent, 0.03), 2));
    }
    p.fillPath(shape, selected ? withOpacity(accent, 0.06) : hovered ? ZelvarColors::bgElevated() : ZelvarColors::bgSurface());
    p.strokePath(shape, QPen(selected ? withOpacity(accent, 0.4) : hovered ? withOpacity(accent, 0.3)
                                                                            : ZelvarColors::borderSubtle(),
                             1));

    const qreal left = r.left() + padH, right = r.right() - padH;
    const QFontMetricsF tm(titleFont()), sm(starFont()), um(summaryFont());
    const QSizeF id = tagSize(idText(item.id), idStyle(item.category));
    const qreal header = std::max({tm.height(), id.height(), sm.height()});
    const qreal mid = r.top() + padV + header / 2;
    drawTag(p, QPointF(left, mid - id.height() / 2), idText(item.id), idStyle(item.category));

    const QString stars(int(std::max<int64_t>(0, item.stars)), QChar(0x2605));
    const qreal starsWidth = sm.horizontalAdvance(stars);
    p.setFont(starFont());
    p.setPen(withOpacity(accent, 0.7));
    p.drawText(QRectF(right - starsWidth, mid - sm.height() / 2, starsWidth + 1, sm.height()), Qt::AlignRight | Qt::AlignVCenter, stars);

    const qreal titleLeft = left + id.width() + 6, titleRight = right - starsWidth - 6;
    p.setFont(titleFont());
    p.setPen(ZelvarColors::textPrimary());
    p.drawText(QRectF(titleLeft, mid - tm.height() / 2, std::max<qreal>(0, titleRight - titleLeft), tm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(QString::fromStdString(item.title), Qt::ElideRight, std::max<qreal>(0, titleRight - titleLeft)));

    qreal y = r.top() + padV + header + gap;
    p.setFont(summaryFont());
    p.setPen(ZelvarColors::textDisabled());
    for (const QString& line : wrapText(QString::fromStdString(item.summary), summaryFont(), right - left, 2)) {
        p.drawText(QRectF(left, y, right - left, um.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line);
        y += um.lineSpacing() + summarySpacing;
    }
    y += gap + 2 - summarySpacing;
    qreal x = left;
    x += showcase::drawStatusTag(p, QPointF(x, y), item.status).width() + 4;
    x += showcase::drawLanguageTag(p, QPointF(x, y), item.language).width() + 4;
    if (const int64_t lines = showcase::linesTotal(item); lines >= 1) drawTag(p, QPointF(x, y), linesText(lines), linesStyle());
}

} // namespace zv
