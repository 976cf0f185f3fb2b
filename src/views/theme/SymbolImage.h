#pragma once
// The symbol images the views name ("xmark", "play.fill", "waveform.badge.plus" …), drawn by
// name with our own paths on a 16-unit grid scaled to the box, in one colour, with strokes
// that follow the weight of the text beside them. A name without a drawing draws nothing.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "views/theme/ZelvarColors.h"

class QPainter;

namespace zv {

class SymbolImage {
public:
    SymbolImage() = delete;

    static bool has(const QString& name);
    static const QStringList& names();

    // Draws `name` into the square `box`. variablePhase in [0, 1) lights one layer of a layered
    // symbol (waves, bars) at a time and dims the rest; negative: every layer at full strength.
    static void paint(QPainter& p, const QRectF& box, const QString& name, const QColor& color,
                      QFont::Weight weight = QFont::Normal, qreal variablePhase = -1);

    // The side of the box a symbol takes beside text of `fontSize` points.
    static qreal sideFor(qreal fontSize) { return fontSize * 1.15; }

    // A QIcon that draws `name` at any size, in `color` resolved when it is drawn (so a theme
    // role follows theme switches), for menus, actions and standard buttons.
    static QIcon icon(const QString& name, ColorRef color, QFont::Weight weight = QFont::Normal);
};

} // namespace zv
