#pragma once
// Key hints are written in the original platform's glyphs ("⌘⇧F", "⌫", "␣"); on screen they
// read as this platform's key names ("Ctrl+Shift+F", "Backspace", "Space"), with the same
// mapping of modifiers the key commands use (⌘ Ctrl, ⌥ Alt, ⌃ Meta, ⇧ Shift).
#include <QString>

namespace zv {

QString keyHintText(const QString& glyphs);

} // namespace zv
