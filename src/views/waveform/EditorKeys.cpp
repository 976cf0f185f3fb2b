#include "views/waveform/EditorKeys.h"

#include <algorithm>

#include "state/EngineState.h"

namespace zv {

bool EditorKeys::handle(const KeyInput& key, EngineState& e, const std::function<void()>& toggleGuide)
{
    if (key.textEntry) return false;
    const QString& c = key.characters;
    if (c == QLatin1String("=") || c == QLatin1String("+")) {
        e.setZoom(std::min(e.zoom * 1.25f, EngineState::kMaxZoom));
        return true;
    }
    if (c == QLatin1String("-")) {
        e.setZoom(std::max(e.zoom / 1.25f, EngineState::kMinZoom));
        return true;
    }
    if (c == QLatin1String("0") && key.option) {
        e.verticalGain = 1.0f;
        return true;
    }
    if (c == QLatin1String("0") && !key.command) {
        e.setZoom(1);
        e.setScrollOffset(0);
        e.verticalGain = 1.0f;
        return true;
    }
    if (c == QLatin1String("?")) {
        if (toggleGuide) toggleGuide();
        return true;
    }
    // The arrows and Home scroll only when there is something to scroll; otherwise, and with a
    // modifier held, they stay the window's (seek, instrument panels).
    const bool scrolls = e.loadedFileName.get() && e.loadedDuration > 0 && e.zoom > 1 && !key.command && !key.shift &&
                         !key.control && !key.option;
    if (!scrolls) return false;
    switch (key.key) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
        const float step = key.key == Qt::Key_Right ? 0.05f : -0.05f;
        e.setScrollOffset(std::max(std::min(e.scrollOffset + step, std::max(e.zoom - 1.0f, 0.0f)), 0.0f));
        return true;
    }
    case Qt::Key_Home: e.setScrollOffset(0); return true;
    default: return false;
    }
}

} // namespace zv
