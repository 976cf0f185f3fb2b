#pragma once
// The launch steps that run before the engine state and the window exist.
#include <QStringList>
#include <functional>

namespace zv {

class AppDelegate {
public:
    // Fault handler, last runs' fault reports, tool tips without delay, no saved window state;
    // `done` is told the name of each step once it ran.
    static void applicationWillFinishLaunching(const std::function<void(const char* step)>& done = {});

    // Tool tips show at once: the style's wake-up delay becomes zero.
    static void showToolTipsWithoutDelay();
    // Removes every settings key that holds a window's saved frame or state, so the window
    // always opens at its default size and is then fitted to the screen. The keys removed.
    static QStringList forgetWindowState();
};

} // namespace zv
