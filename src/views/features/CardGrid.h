#pragma once
// A grid of painted cards with adaptive columns: as many columns of at least the minimum width as
// fit, sharing the width; a shorter card sits in the middle of its row. Only the cards inside
// the exposed rectangle are drawn. The card under the pointer is reported as hovered (by its
// key); a press and release on the same card chooses it.
#include <QString>
#include <QWidget>

#include <vector>

namespace zv {

class CardGrid : public QWidget {
    Q_OBJECT
public:
    CardGrid(int minColumnWidth, int spacing, QWidget* parent = nullptr);

    // The owner's hovered key (empty: none); the card with that key is drawn hovered.
    void setHoveredKey(const QString& key);
    const QString& hoveredKey() const { return hoveredKey_; }
    int columnCount(int width) const;
    // The card rectangles at the current width, in card order.
    std::vector<QRectF> cardRects() const { return layout(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hovered(const QString& key);
    void chosen(const QString& key);

protected:
    virtual int cardCount() const = 0;
    virtual QString cardKey(int i) const = 0;
    virtual qreal cardHeight(int i, qreal width) const = 0;
    virtual void paintCard(QPainter& p, int i, const QRectF& r, bool hovered) const = 0;

    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // Laid out once per width (the cards' texts are measured); a theme switch lays out anew.
    const std::vector<QRectF>& layout(int width) const;
    int cardAt(QPointF pos) const;

    int minColumn_, spacing_;
    mutable int laidOutWidth_ = -1;
    mutable std::vector<QRectF> rects_;
    QString hoveredKey_;
    int pressed_ = -1;
};

} // namespace zv
