#include "views/main/PanelHost.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

bool scrolls(PanelWrap w) {
    return w == PanelWrap::verticalScroll || w == PanelWrap::stretchedVerticalScroll || w == PanelWrap::bothAxesScroll;
}

} // namespace

PanelHost::PanelHost(QWidget* parent) : QWidget(parent) {}

QWidget* PanelHost::wrap(QWidget* panel, const PanelRoute& route, QScrollArea** scrollOut) {
    if (scrollOut) *scrollOut = nullptr;
    if (!scrolls(route.wrap)) {
        if (!route.focusable) panel->setFocusPolicy(Qt::NoFocus);
        return panel;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(route.wrap == PanelWrap::bothAxesScroll ? Qt::ScrollBarAsNeeded
                                                                                 : Qt::ScrollBarAlwaysOff);
    if (route.wrap == PanelWrap::bothAxesScroll && route.minWidth > 0)
        panel->setMinimumWidth(std::max(panel->minimumWidth(), int(std::ceil(route.minWidth))));
    if (!route.focusable) scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll view would fill the panel's background; the panel keeps its own choice.
    const bool fills = panel->autoFillBackground();
    scroll->setWidget(panel);
    panel->setAutoFillBackground(fills);
    if (scrollOut) *scrollOut = scroll;
    return scroll;
}

void PanelHost::clear() {
    delete outer_;
    outer_ = panel_ = nullptr;
    scroll_ = nullptr;
}

void PanelHost::setRoute(const PanelRoute& route, const PanelContext& context, const PanelRegistry& registry) {
    if (route == route_) return;
    const bool sameRow = route.holds() && route.row == route_.row && route.wrap == route_.wrap;
    route_ = route;
    // The same row with another panel in its scroll view: only the panel changes.
    if (sameRow && scroll_ && scrolls(route.wrap)) {
        QWidget* next = route.showsPanel() ? registry.build(route.panel, context) : nullptr;
        if (next) {
            if (route.wrap == PanelWrap::bothAxesScroll && route.minWidth > 0)
                next->setMinimumWidth(std::max(next->minimumWidth(), int(std::ceil(route.minWidth))));
            const bool fills = next->autoFillBackground();
            scroll_->setWidget(next); // deletes the old panel
            next->setAutoFillBackground(fills);
            panel_ = next;
            return;
        }
    }
    clear();
    if (!route.showsPanel()) return;
    QWidget* built = registry.build(route.panel, context);
    if (!built) return;
    panel_ = built;
    outer_ = wrap(built, route, &scroll_);
    outer_->setParent(this);
    outer_->setGeometry(rect());
    outer_->show();
}

void PanelHost::resizeEvent(QResizeEvent*) {
    if (outer_) outer_->setGeometry(rect());
}

} // namespace zv
