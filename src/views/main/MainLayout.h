#pragma once
// The geometry of the main window, as a pure function of its size and presentation state: the
// transport bar along the top; under it the content area with the left column (timeline, the
// optional automation lane, the split divider, the waveform editor), the right-panel divider,
// the right-hand panel (panel-mode bar, panel, print-to-track bar) and the meter strip along
// the bottom. Heights never go below zero in a short window.
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace zv {

struct MainLayout {
    // Fixed sizes and limits.
    static constexpr double defaultSplitRatio = 0.55, minSplitRatio = 0.2, maxSplitRatio = 0.8;
    static constexpr double defaultRightPanelWidth = 380, minRightPanelWidth = 200, maxRightPanelWidth = 700;
    static constexpr qreal splitDividerHeight = 2;
    static constexpr qreal rightDividerWidth = 4;
    static constexpr qreal automationLaneHeight = 120;
    // Heights of the transport and meter regions while nothing is installed in them (the
    // transport bar's main row and the meter strip's row).
    static constexpr qreal emptyTransportHeight = 58;
    static constexpr qreal emptyMeterHeight = 40;

    struct Input {
        QSizeF size;               // the whole root view
        qreal transportHeight = 0; // of the transport region
        qreal meterHeight = 0;     // of the meter strip
        double splitRatio = defaultSplitRatio;
        double rightPanelWidth = defaultRightPanelWidth;
        bool showAutomation = false;
        qreal toggleBarHeight = 0; // 0: no panel-mode bar
        qreal printBarHeight = 0;  // 0: no print-to-track bar
    };

    // Rectangles in the root view's coordinates.
    QRectF transport, contentArea, workRow, leftColumn, timeline, automation, splitDivider, waveform,
        rightDivider, rightPanel, toggleBar, rightContent, printBar, meters;
    // The left column's height H and the top pane's height T = H × split ratio.
    qreal columnHeight = 0, topPaneHeight = 0;

    static MainLayout compute(const Input& in);

    // A rectangle on whole points, each edge rounded: neighbours stay neighbours, never overlap.
    static QRect snap(const QRectF& r);

    static double clampSplitRatio(double r);
    static double clampRightPanelWidth(double w);
};

} // namespace zv
