#include "views/theme/ZelvarFonts.h"

#include <cmath>

#include "views/theme/ThemeManager.h"

namespace zv {

FontDesign ZelvarFonts::design() {
    return ThemeManager::shared().isLight() ? FontDesign::standard : FontDesign::monospaced;
}

QString ZelvarFonts::family(FontDesign d) {
    return d == FontDesign::monospaced ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
}

QFont ZelvarFonts::system(qreal size, QFont::Weight weight, FontDesign d, qreal tracking) {
    QFont f(family(d));
    f.setStyleHint(d == FontDesign::monospaced ? QFont::Monospace : QFont::SansSerif);
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(weight);
    if (tracking != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

} // namespace zv
