#include "views/features/FeatureGrid.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "views/features/CardParts.h"
#include "views/theme/KeyHintText.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

struct CardStyle {
    qreal barWidth, padLeft, padRight, padTop, padBottom, lineGap, minHeight, radius;
    QFont label, description;
    qreal strokeHoverOpacity;
};

CardStyle styleOf(FeatureGrid::Kind kind) {
    if (kind == FeatureGrid::Kind::featured)
        return {2, 10, 10, 10, 10, 5, 0, 8, ZelvarFonts::system(11, QFont::DemiBold),
                ZelvarFonts::system(9.5), 0.2};
    return {0, 10, 10, 8, 8, 4, 52, 6, ZelvarFonts::system(10, QFont::Medium), ZelvarFonts::system(9), 0.15};
}

constexpr qreal extraLineSpacing = 2;
constexpr int maxDescriptionLines = 2;
constexpr qreal dotSide = 5;

TagStyle badgeStyle() {
    return {ZelvarFonts::themed(8, QFont::Medium), ZelvarColors::textDisabled(), ZelvarColors::borderSubtle(),
            ZelvarColors::bgInset()};
}

QSizeF badgeSize(const QString& text) { return tagSize(text, badgeStyle()); }

} // namespace

FeatureGrid::FeatureGrid(Kind kind, int minColumnWidth, int spacing, std::vector<Feature> features, QWidget* parent)
    : CardGrid(minColumnWidth, spacing, parent), kind_(kind), features_(std::move(features)) {}

qreal FeatureGrid::cardHeight(int i, qreal width) const {
    const Feature& f = features_[std::size_t(i)];
    const CardStyle s = styleOf(kind_);
    const QFontMetricsF lm(s.label), dm(s.description);
    qreal first = lm.height();
    if (f.shortcut) first = std::max(first, badgeSize(keyHintText(QString::fromStdString(*f.shortcut))).height());
    const qreal textWidth = width - s.barWidth - s.padLeft - s.padRight;
    const auto lines = qreal(wrapText(QString::fromStdString(f.description), s.description, textWidth, maxDescriptionLines).size());
    const qreal description = lines > 0 ? lines * dm.lineSpacing() + (lines - 1) * extraLineSpacing : 0;
    return std::max(s.minHeight, s.padTop + first + s.lineGap + description + s.padBottom);
}

void FeatureGrid::paintCard(QPainter& p, int i, const QRectF& r, bool hover) const {
    const Feature& f = features_[std::size_t(i)];
    const CardStyle s = styleOf(kind_);
    const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = continuousRoundedRect(box, s.radius);
    p.fillPath(outline, hover ? ZelvarColors::bgElevated() : ZelvarColors::bgSurface());
    p.strokePath(outline, QPen(hover ? withOpacity(ZelvarColors::accentPrimary(), s.strokeHoverOpacity)
                                     : ZelvarColors::borderSubtle(),
                               1));
    if (kind_ == Kind::featured) {
        const QRectF bar(r.left(), r.top(), s.barWidth, r.height());
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(ZelvarColors::accentPrimary(), hover ? 0.8 : 0.4));
        p.drawRoundedRect(bar, 1, 1);
    }

    const QFontMetricsF lm(s.label), dm(s.description);
    const qreal left = r.left() + s.barWidth + s.padLeft, right = r.right() - s.padRight;
    const QString hint = f.shortcut ? keyHintText(QString::fromStdString(*f.shortcut)) : QString();
    const QSizeF badge = f.shortcut ? badgeSize(hint) : QSizeF();
    const qreal first = std::max(lm.height(), badge.height());
    const qreal midY = r.top() + s.padTop + first / 2;

    p.setPen(Qt::NoPen);
    p.setBrush(featureCatalog::statusColor(f.status));
    p.drawEllipse(QRectF(left, midY - dotSide / 2, dotSide, dotSide));

    qreal labelRight = right;
    if (f.shortcut) {
        const QPointF at(right - badge.width(), midY - badge.height() / 2);
        drawTag(p, at, hint, badgeStyle());
        labelRight = at.x() - 6;
    }
    const qreal labelLeft = left + dotSide + 6;
    p.setFont(s.label);
    p.setPen(ZelvarColors::textPrimary());
    const QRectF labelBox(labelLeft, midY - lm.height() / 2, std::max<qreal>(0, labelRight - labelLeft), lm.height());
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
               lm.elidedText(QString::fromStdString(f.label), Qt::ElideRight, labelBox.width()));

    p.setFont(s.description);
    p.setPen(kind_ == Kind::featured ? ZelvarColors::textSecondary() : ZelvarColors::textDisabled());
    qreal y = r.top() + s.padTop + first + s.lineGap;
    for (const QString& line : wrapText(QString::fromStdString(f.description), s.description, right - left, maxDescriptionLines)) {
        p.drawText(QRectF(left, y, right - left, dm.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line);
        y += dm.lineSpacing() + extraLineSpacing;
    }
}

} // namespace zv
