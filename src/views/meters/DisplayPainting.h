#pragma once
// Small painting helpers the analysis displays share.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zv::displaypaint {

// The indeterminate progress mark of a running analysis, turned by `phase`.
void spinner(QPainter& p, const QRectF& box, int phase, const QColor& c);
// Draws `text` left-aligned and vertically centred in a row starting at x; returns the x just
// after it.
qreal textAt(QPainter& p, qreal x, const QRectF& row, const QString& text, const QFont& f, const QColor& c);
// Width of `text` in `f`, rounded up.
qreal textWidth(const QString& text, const QFont& f);

} // namespace zv::displaypaint
