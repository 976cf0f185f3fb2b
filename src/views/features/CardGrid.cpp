#include "views/features/CardGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace zv {

CardGrid::CardGrid(int minColumnWidth, int spacing, QWidget* parent)
    : QWidget(parent), minColumn_(std::max(1, minColumnWidth)), spacing_(spacing) {
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setHoveredKey(const QString& key) {
    if (key == hoveredKey_) return;
    hoveredKey_ = key;
    update();
}

int CardGrid::columnCount(int width) const { return std::max(1, (width + spacing_) / (minColumn_ + spacing_)); }

const std::vector<QRectF>& CardGrid::layout(int width) const {
    if (width == laidOutWidth_) return rects_;
    std::vector<QRectF>& rects = rects_;
    rects.clear();
    laidOutWidth_ = width;
    const int n = columnCount(width), count = cardCount();
    const qreal column = std::max<qreal>(1, (width - (n - 1) * spacing_) / qreal(n));
    qreal y = 0;
    std::vector<qreal> heights;
    for (int begin = 0; begin < count; begin += n) {
        const int end = std::min(count, begin + n);
        heights.clear();
        qreal rowHeight = 0;
        for (int i = begin; i < end; ++i) {
            heights.push_back(std::ceil(cardHeight(i, column)));
            rowHeight = std::max(rowHeight, heights.back());
        }
        for (int i = begin; i < end; ++i) {
            const qreal h = heights[std::size_t(i - begin)];
            rects.emplace_back(qreal(i - begin) * (column + spacing_), y + (rowHeight - h) / 2, column, h);
        }
        y += rowHeight + spacing_;
    }
    return rects_;
}

int CardGrid::heightForWidth(int w) const {
    qreal bottom = 0;
    for (const QRectF& r : layout(w)) bottom = std::max(bottom, r.bottom());
    return int(std::ceil(bottom));
}

QSize CardGrid::sizeHint() const { return QSize(minColumn_, heightForWidth(std::max(width(), minColumn_))); }
QSize CardGrid::minimumSizeHint() const { return QSize(minColumn_ / 2, 0); }

int CardGrid::cardAt(QPointF pos) const {
    const auto& rects = layout(width());
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos)) return int(i);
    return -1;
}

void CardGrid::mouseMoveEvent(QMouseEvent* e) {
    const int i = cardAt(e->position());
    setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString key = i >= 0 ? cardKey(i) : QString();
    if (key != hoveredKey_) {
        setHoveredKey(key);
        emit hovered(key);
    }
}

void CardGrid::changeEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::StyleChange:
        laidOutWidth_ = -1;
        updateGeometry();
        break;
    default: break;
    }
    QWidget::changeEvent(e);
}

void CardGrid::leaveEvent(QEvent*) {
    if (hoveredKey_.isEmpty()) return;
    setHoveredKey({});
    emit hovered({});
}

void CardGrid::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton ? cardAt(e->position()) : -1;
}

void CardGrid::mouseReleaseEvent(QMouseEvent* e) {
    const int pressed = std::exchange(pressed_, -1);
    if (e->button() != Qt::LeftButton || pressed < 0 || cardAt(e->position()) != pressed) return;
    emit chosen(cardKey(pressed));
}

void CardGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& rects = layout(width());
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].intersects(QRectF(e->rect())))
            paintCard(p, int(i), rects[i], !hoveredKey_.isEmpty() && cardKey(int(i)) == hoveredKey_);
}

} // namespace zv
