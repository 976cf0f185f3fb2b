#include "views/features/FeatureGrid.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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

QFont badgeFont() { return ZelvarFonts::themed(8, QFont::Medium); }

// The description broken into at most two lines at word boundaries; the last shortened with an
// ellipsis when the text goes on.
QStringList wrapped(const QString& text, const QFont& font, qreal width) {
    QStringList lines;
    if (width <= 0) return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < maxDescriptionLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty())
        lines.back() = QFontMetricsF(font).elidedText(lines.back() + QStringLiteral(" ") + text.mid(consumed),
                                                      Qt::ElideRight, width);
    return lines;
}

QSizeF badgeSize(const QString& text) {
    const QFontMetricsF m(badgeFont());
    return {m.horizontalAdvance(text) + 10, m.height() + 2};
}

} // namespace

FeatureGrid::FeatureGrid(Kind kind, int minColumnWidth, int spacing, std::vector<Feature> features, QWidget* parent)
    : QWidget(parent), kind_(kind), minColumn_(std::max(1, minColumnWidth)), spacing_(spacing),
      features_(std::move(features)) {
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FeatureGrid::setHoveredId(const std::string& id) {
    if (id == hoveredId_) return;
    hoveredId_ = id;
    update();
}

int FeatureGrid::columnCount(int width) const {
    return std::max(1, (width + spacing_) / (minColumn_ + spacing_));
}

qreal FeatureGrid::cardHeight(const Feature& f, qreal width) const {
    const CardStyle s = styleOf(kind_);
    const QFontMetricsF lm(s.label), dm(s.description);
    qreal first = lm.height();
    if (f.shortcut) first = std::max(first, badgeSize(keyHintText(QString::fromStdString(*f.shortcut))).height());
    const qreal textWidth = width - s.barWidth - s.padLeft - s.padRight;
    const auto lines = qreal(wrapped(QString::fromStdString(f.description), s.description, textWidth).size());
    const qreal description = lines > 0 ? lines * dm.lineSpacing() + (lines - 1) * extraLineSpacing : 0;
    return std::max(s.minHeight, s.padTop + first + s.lineGap + description + s.padBottom);
}

std::vector<QRectF> FeatureGrid::layout(int width) const {
    std::vector<QRectF> rects;
    const int n = columnCount(width);
    const qreal column = std::max<qreal>(1, (width - (n - 1) * spacing_) / qreal(n));
    qreal y = 0;
    for (std::size_t row = 0; row * n < features_.size(); ++row) {
        const std::size_t begin = row * n, end = std::min(features_.size(), begin + n);
        qreal rowHeight = 0;
        std::vector<qreal> heights;
        for (std::size_t i = begin; i < end; ++i) {
            heights.push_back(std::ceil(cardHeight(features_[i], column)));
            rowHeight = std::max(rowHeight, heights.back());
        }
        for (std::size_t i = begin; i < end; ++i) {
            const qreal h = heights[i - begin];
            // Cells are leading-aligned; a shorter card sits in the middle of its row.
            rects.emplace_back(qreal(i - begin) * (column + spacing_), y + (rowHeight - h) / 2, column, h);
        }
        y += rowHeight + spacing_;
    }
    return rects;
}

int FeatureGrid::heightForWidth(int w) const {
    const auto rects = layout(w);
    qreal bottom = 0;
    for (const QRectF& r : rects) bottom = std::max(bottom, r.bottom());
    return int(std::ceil(bottom));
}

QSize FeatureGrid::sizeHint() const { return QSize(minColumn_, heightForWidth(std::max(width(), minColumn_))); }
QSize FeatureGrid::minimumSizeHint() const { return QSize(minColumn_ / 2, 0); }

int FeatureGrid::cardAt(QPointF pos) const {
    const auto rects = layout(width());
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos)) return int(i);
    return -1;
}

void FeatureGrid::mouseMoveEvent(QMouseEvent* e) {
    const int i = cardAt(e->position());
    setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const std::string id = i >= 0 ? features_[std::size_t(i)].id : std::string();
    if (id != hoveredId_) {
        setHoveredId(id);
        emit hovered(id);
    }
}

void FeatureGrid::leaveEvent(QEvent*) {
    if (hoveredId_.empty()) return;
    setHoveredId({});
    emit hovered({});
}

void FeatureGrid::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton ? cardAt(e->position()) : -1;
}

void FeatureGrid::mouseReleaseEvent(QMouseEvent* e) {
    const int pressed = std::exchange(pressed_, -1);
    if (e->button() != Qt::LeftButton || pressed < 0 || cardAt(e->position()) != pressed) return;
    emit chosen(features_[std::size_t(pressed)].id);
}

void FeatureGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto rects = layout(width());
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].intersects(QRectF(e->rect()))) paintCard(p, features_[i], rects[i], features_[i].id == hoveredId_);
}

void FeatureGrid::paintCard(QPainter& p, const Feature& f, const QRectF& r, bool hover) const {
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
        const QRectF b(right - badge.width(), midY - badge.height() / 2, badge.width(), badge.height());
        const QPainterPath pill = continuousRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 3);
        p.fillPath(pill, ZelvarColors::bgInset());
        p.strokePath(pill, QPen(ZelvarColors::borderSubtle(), 1));
        p.setFont(badgeFont());
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(b, Qt::AlignCenter, hint);
        labelRight = b.left() - 6;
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
    for (const QString& line : wrapped(QString::fromStdString(f.description), s.description, right - left)) {
        p.drawText(QRectF(left, y, right - left, dm.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line);
        y += dm.lineSpacing() + extraLineSpacing;
    }
}

} // namespace zv
