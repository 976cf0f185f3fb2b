#pragma once
// The sections of the routing inspector, drawn one under the other into a RoutingDraw pass.
// Each takes the top y and the width and returns the y under it; none stores anything.
#include <QColor>
#include <QString>

#include <optional>

#include "state/RoutingFacts.h"
#include "views/routing/RoutingCanvas.h"

namespace zv {

class EngineState;

// The panel's presentation state.
struct RoutingViewState {
    bool vcpuExpanded = false;
    std::optional<QString> selectedFlowNode;
    bool showVCPURegistry = false;
};

struct RoutingContext {
    const RoutingFacts& f;
    EngineState& es;
    RoutingViewState& vs;
};

// The explanation of one signal-flow stage.
struct FlowNodeDetail {
    QString title, description, status;
    QColor color;
};

namespace routingsections {

constexpr qreal kPad = 16;

// A section's frame: `surface` from y over the whole width, content padded by kPad.
void sectionBackground(RoutingDraw& d, qreal y, qreal w, qreal h);
qreal divider(RoutingDraw& d, qreal y, qreal w);

qreal headerBar(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal deviceStrip(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal engines(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal signalFlow(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal instruments(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal signalChain(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
// The mixer slots at x, w wide; returns the y under it.
qreal mixerSlots(RoutingDraw& d, const RoutingContext& c, qreal x, qreal y, qreal w);
qreal factorySlots(RoutingDraw& d, const RoutingContext& c, qreal x, qreal y, qreal w);
qreal midi(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);
qreal diagnostics(RoutingDraw& d, const RoutingContext& c, qreal y, qreal w);

FlowNodeDetail flowNodeDetail(const QString& key, const RoutingFacts& f);

} // namespace routingsections
} // namespace zv
