#pragma once
// A grid of feature cards with adaptive columns: as many columns of at least the minimum width
// as fit, sharing the width. Cards are painted, not widgets, and only those inside the exposed
// rectangle are drawn. A card under the pointer is reported as hovered; a press and release on
// the same card chooses it.
#include <QWidget>

#include <string>
#include <vector>

#include "views/features/FeatureCatalog.h"

namespace zv {

class FeatureGrid : public QWidget {
    Q_OBJECT
public:
    // featured: the larger cards with an accent bar; compact: the smaller ones.
    enum class Kind { featured, compact };

    FeatureGrid(Kind kind, int minColumnWidth, int spacing, std::vector<Feature> features,
                QWidget* parent = nullptr);

    const std::vector<Feature>& features() const { return features_; }
    // The panel's hovered feature id (empty: none); a card is highlighted when it matches.
    void setHoveredId(const std::string& id);
    int columnCount(int width) const;
    // The card rectangles at the current width, in feature order.
    std::vector<QRectF> cardRects() const { return layout(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hovered(const std::string& id);
    void chosen(const std::string& id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    std::vector<QRectF> layout(int width) const;
    qreal cardHeight(const Feature& f, qreal width) const;
    int cardAt(QPointF pos) const;
    void paintCard(QPainter& p, const Feature& f, const QRectF& r, bool hover) const;

    Kind kind_;
    int minColumn_, spacing_;
    std::vector<Feature> features_;
    std::string hoveredId_;
    int pressed_ = -1;
};

} // namespace zv
