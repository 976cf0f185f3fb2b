#pragma once
// Text and marks drawn in white straight onto a panel: white under the dark theme; under the
// light theme, where white would vanish into the panel, the theme's brightest text colour.
#include <QColor>

#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

class BrightInk {
public:
    BrightInk() = delete;
    static QColor color(qreal opacity = 1) {
        const QColor c = ThemeManager::shared().isLight() ? ZelvarColors::textBright() : QColor(Qt::white);
        return opacity == 1 ? c : withOpacity(c, opacity);
    }
};

} // namespace zv
