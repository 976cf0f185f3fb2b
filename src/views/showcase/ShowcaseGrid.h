#pragma once
// The showcase's item cards: id badge, title, rating, a two-line summary and the status,
// language and lines tags; a selected card is tinted with the accent.
#include <vector>

#include "views/features/CardGrid.h"
#include "views/showcase/ShowcaseData.h"

namespace zv {

class ShowcaseGrid : public CardGrid {
    Q_OBJECT
public:
    static constexpr int minColumnWidth = 220, spacing = 8, minCardHeight = 72;

    ShowcaseGrid(std::vector<ShowcaseItem> items, QWidget* parent = nullptr);
    const std::vector<ShowcaseItem>& items() const { return items_; }
    void setSelectedId(std::optional<int64_t> id);

protected:
    int cardCount() const override { return int(items_.size()); }
    QString cardKey(int i) const override { return QString::number(items_[std::size_t(i)].id); }
    qreal cardHeight(int i, qreal width) const override;
    void paintCard(QPainter& p, int i, const QRectF& r, bool hovered) const override;

private:
    std::vector<ShowcaseItem> items_;
    std::optional<int64_t> selected_;
};

namespace showcase {
// The tags the cards and the detail panel share.
QSizeF drawStatusTag(QPainter& p, QPointF at, ShowcaseStatus s);
QSizeF drawLanguageTag(QPainter& p, QPointF at, const std::string& language);
QSizeF statusTagSize(ShowcaseStatus s);
QSizeF languageTagSize(const std::string& language);
} // namespace showcase

} // namespace zv
