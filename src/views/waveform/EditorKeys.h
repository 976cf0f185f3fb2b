#pragma once
// The waveform editor's keys while it is on screen: "=" or "+" zoom in and "-" zoom out by
// 1.25 whatever modifiers are held, "0" fits the view (Alt-0 resets only the vertical gain,
// Ctrl-0 is the window's), "?" shows or hides the gesture guide; while a file is zoomed in,
// the plain arrows scroll by a twentieth of the view and Home goes to the start (otherwise
// they stay the window's). A key typed into a text field is the field's.
#include <functional>

#include "views/main/KeyMonitor.h"

namespace zv {

class EngineState;

class EditorKeys {
public:
    EditorKeys() = delete;
    // True when the press was used.
    static bool handle(const KeyInput& key, EngineState& engine, const std::function<void()>& toggleGuide);
};

} // namespace zv
