#pragma once
// The catalogue's cards: the larger ones with an accent bar for the features only this
// application has, the compact ones for the rest; each with its status dot, label, key hint and
// a description of at most two lines.
#include <string>
#include <vector>

#include "views/features/CardGrid.h"
#include "views/features/FeatureCatalog.h"

namespace zv {

class FeatureGrid : public CardGrid {
    Q_OBJECT
public:
    enum class Kind { featured, compact };

    FeatureGrid(Kind kind, int minColumnWidth, int spacing, std::vector<Feature> features,
                QWidget* parent = nullptr);

    const std::vector<Feature>& features() const { return features_; }

protected:
    int cardCount() const override { return int(features_.size()); }
    QString cardKey(int i) const override { return QString::fromStdString(features_[std::size_t(i)].id); }
    qreal cardHeight(int i, qreal width) const override;
    void paintCard(QPainter& p, int i, const QRectF& r, bool hovered) const override;

private:
    Kind kind_;
    std::vector<Feature> features_;
};

} // namespace zv
