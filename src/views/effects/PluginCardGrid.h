#pragma once
// The browser's grid of effect cards: as many 220-300 point columns as fit, 14 points apart,
// inset 16 points. A click on a card selects it (again: clears the selection), a click on its
// star marks or unmarks it as a favourite. Only the cards in the exposed area are drawn.
#include <QWidget>

#include <vector>

#include "views/effects/PluginEntry.h"

namespace zv {

class PluginBrowserView;

class PluginCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit PluginCardGrid(PluginBrowserView& browser, QWidget* parent = nullptr);

    // Recomputes the shown entries from the browser (after any change of its filters).
    void reload();
    const std::vector<PluginEntry>& entries() const { return entries_; }
    int columns() const;
    QRectF cardRect(int index) const;
    QRectF starRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return {600, heightForWidth(600)}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static int columnsFor(int width);
    void paintCard(QPainter& p, const QRectF& r, const PluginEntry& e, bool selected, bool favorite) const;

    PluginBrowserView& browser_;
    std::vector<PluginEntry> entries_;
};

} // namespace zv
