#pragma once
// Thin dark horizontal stripes laid over the position display: in every 4-point band the lower
// 2 points are darkened (black at 8%), starting with 2 clear points at the top.
#include <QRectF>

class QPainter;

namespace zv {

class ScanlinePattern {
public:
    ScanlinePattern() = delete;
    static void paint(QPainter& p, const QRectF& area);
};

} // namespace zv
