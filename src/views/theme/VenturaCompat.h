#pragma once
// The operations through which views colour their texts and symbols, animate a symbol, change
// a number with a counting transition and take a pinch. One code path: Qt offers all of them.
#include <QGradient>
#include <QWidget>

#include <functional>

#include "views/theme/ZelvarColors.h"

namespace zv {

class NumericTextLabel;
class SymbolView;

// Sets the foreground of a widget: its texts, and the symbols inside it that do not set their
// own. A theme role is followed across theme switches; a fixed colour keeps its opacity; a
// gradient fills the glyphs from the leading to the trailing edge. Children that were given
// their own foreground keep it. A later call replaces the earlier one.
void compatForegroundStyle(QWidget* w, ColorRef color);
void compatForegroundStyle(QWidget* w, const QGradient& gradient);

// The symbol's iterative variable-colour animation: its layers light up one after another,
// repeating for as long as `isActive` is true; at rest otherwise.
void compatSymbolEffect(SymbolView* symbol, bool isActive);

// A number that changes rolls to its new digits, counting up.
void compatContentTransition(NumericTextLabel* label);

// A pinch on `w` reports its total magnification since the pinch began (1 at the start) once
// it has moved at least 0.01 away from 1, and at every change after that.
void compatMagnifyGesture(QWidget* w, std::function<void(qreal magnification)> onChanged);

} // namespace zv
