#pragma once
// The system clipboard, for state code that copies text for the user (the pasteboard of the
// original platform).
#include <string>

namespace zv {

// Puts the text on the clipboard. False when no GUI application runs (nothing is copied).
bool setClipboardText(const std::string& text);

} // namespace zv
