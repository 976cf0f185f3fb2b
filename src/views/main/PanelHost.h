#pragma once
// Shows the panel a router chose: builds it from the registry, wraps it as the route says and
// keeps it while the route stays the same. A new row or layer builds afresh (the old panel and
// the state it kept go); the same row with another panel (the entrainment row, the shared
// instrument layer) keeps its scroll view and replaces only the panel inside.
#include <QWidget>

#include "views/main/PanelRegistry.h"
#include "views/main/PanelRoute.h"

class QScrollArea;

namespace zv {

class PanelHost : public QWidget {
    Q_OBJECT
public:
    explicit PanelHost(QWidget* parent = nullptr);

    void setRoute(const PanelRoute& route, const PanelContext& context, const PanelRegistry& registry);
    const PanelRoute& route() const { return route_; }
    // The panel shown, or nothing (no row holds, the empty view, or a panel not built yet).
    QWidget* panel() const { return panel_; }
    // The scroll view around the panel, when the route asks for one.
    QScrollArea* scrollArea() const { return scroll_; }
    bool hasContent() const { return panel_ != nullptr; }

    // Wraps `panel` (which it takes) as `route` says; returns the outermost widget.
    static QWidget* wrap(QWidget* panel, const PanelRoute& route, QScrollArea** scroll = nullptr);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void clear();

    PanelRoute route_;
    QWidget* outer_ = nullptr;
    QWidget* panel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

} // namespace zv
