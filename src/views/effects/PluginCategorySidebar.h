#pragma once
// The browser's category column: one row per category with its count badge, a divider, and the
// number of Forth and native entries.
#include <QWidget>

#include "views/effects/PluginEntry.h"

namespace zv {

class PluginBrowserView;

class PluginCategorySidebar : public QWidget {
    Q_OBJECT
public:
    explicit PluginCategorySidebar(PluginBrowserView& browser, QWidget* parent = nullptr);

    QRectF rowRect(int index) const;
    QSize sizeHint() const override { return {180, int(sourceRowRect(1).bottom()) + 4}; }
    QRectF sourceRowRect(int index) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    PluginBrowserView& browser_;
};

} // namespace zv
