#include "views/main/MainLayout.h"

#include <algorithm>

namespace zv {

QRect MainLayout::snap(const QRectF& r) {
    const int l = qRound(r.left()), t = qRound(r.top()), rr = qRound(r.right()), b = qRound(r.bottom());
    return QRect(l, t, rr - l, b - t);
}

double MainLayout::clampSplitRatio(double r) { return std::min(std::max(r, minSplitRatio), maxSplitRatio); }

double MainLayout::clampRightPanelWidth(double w) {
    return std::min(std::max(w, minRightPanelWidth), maxRightPanelWidth);
}

MainLayout MainLayout::compute(const Input& in) {
    MainLayout l;
    const qreal W = std::max<qreal>(in.size.width(), 0);
    const qreal fullH = std::max<qreal>(in.size.height(), 0);
    const qreal transportH = std::min(in.transportHeight, fullH);
    l.transport = QRectF(0, 0, W, transportH);
    l.contentArea = QRectF(0, transportH, W, fullH - transportH);

    const qreal areaTop = l.contentArea.top();
    const qreal meterH = std::min(in.meterHeight, l.contentArea.height());
    const qreal rowH = l.contentArea.height() - meterH;
    l.workRow = QRectF(0, areaTop, W, rowH);
    l.meters = QRectF(0, areaTop + rowH, W, meterH);

    // The right-hand side keeps its width; the left column takes what is left.
    const qreal panelW = in.rightPanelWidth;
    const qreal leftW = std::max<qreal>(W - rightDividerWidth - panelW, 0);
    l.leftColumn = QRectF(0, areaTop, leftW, rowH);
    l.rightDivider = QRectF(leftW, areaTop, rightDividerWidth, rowH);
    l.rightPanel = QRectF(leftW + rightDividerWidth, areaTop, panelW, rowH);

    const qreal H = rowH, T = H * in.splitRatio;
    l.columnHeight = H;
    l.topPaneHeight = T;
    // The automation lane shortens the timeline, never the waveform editor.
    const qreal laneH = in.showAutomation ? std::min(automationLaneHeight, T) : 0;
    l.timeline = QRectF(0, areaTop, leftW, std::max<qreal>(T - laneH, 0));
    l.automation = in.showAutomation ? QRectF(0, l.timeline.bottom(), leftW, laneH) : QRectF();
    l.splitDivider = QRectF(0, areaTop + T, leftW, splitDividerHeight);
    l.waveform = QRectF(0, l.splitDivider.bottom(), leftW, std::max<qreal>(H - T - splitDividerHeight, 0));

    const qreal barH = std::min(in.toggleBarHeight, rowH);
    const qreal printH = std::min(in.printBarHeight, rowH - barH);
    l.toggleBar = barH > 0 ? QRectF(l.rightPanel.left(), areaTop, panelW, barH) : QRectF();
    l.printBar = printH > 0 ? QRectF(l.rightPanel.left(), areaTop + rowH - printH, panelW, printH) : QRectF();
    l.rightContent = QRectF(l.rightPanel.left(), areaTop + barH, panelW, std::max<qreal>(rowH - barH - printH, 0));
    return l;
}

} // namespace zv
