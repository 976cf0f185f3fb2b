#pragma once
// A PNG of a window as it looks, at its device pixel ratio, written to
// ~/DAW/marketing/screenshots/zelvar_<suffix>.png (a time stamp stands in for an empty suffix).
// The gallery capture uses it; it is the one place to hand over to the application shell's
// own screenshot service.
#include <QString>

class QWidget;

namespace zv {

class WindowScreenshot {
public:
    WindowScreenshot() = delete;

    static QString folder();
    // The file written, or an empty string when nothing was (and nothing is logged then). On
    // success writes "[SCREENSHOT] Saved <w>x<h> to <path>" to standard error.
    static QString capture(QWidget* window, const QString& suffix);
};

} // namespace zv
