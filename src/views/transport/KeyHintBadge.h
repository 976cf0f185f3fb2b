#pragma once
// The small tag that names a control's keyboard shortcut: the hint in 7-point bold type of the
// theme's design, accent-coloured, on the panel colour with a faint accent outline. Controls
// place it relative to their face (most at the bottom-trailing corner, overhanging it).
#include <QRectF>
#include <QString>

class QPainter;

namespace zv {

class KeyHintBadge {
public:
    KeyHintBadge() = delete;

    // The badge's size for a hint (an empty hint still gives a small empty badge).
    static QSizeF size(const QString& hint);
    // Paints the badge with its top-left corner at `topLeft`.
    static void paint(QPainter& p, QPointF topLeft, const QString& hint);
    // The badge's rectangle when its bottom-trailing corner sits at the face's bottom-trailing
    // corner moved by `offset`.
    static QRectF atBottomTrailing(const QRectF& face, const QString& hint, QPointF offset) {
        const QSizeF s = size(hint);
        return QRectF(face.bottomRight() + offset - QPointF(s.width(), s.height()), s);
    }
};

} // namespace zv
