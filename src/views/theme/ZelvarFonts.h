#pragma once
// The type of the interface: DejaVu Sans, or DejaVu Sans Mono for the monospaced design. Under
// the dark theme the interface's own text is monospaced, under the light theme it is set in
// the default design. Sizes are in points, one point per logical pixel.
#include <QFont>
#include <QString>

namespace zv {

enum class FontDesign { standard, monospaced };

class ZelvarFonts {
public:
    ZelvarFonts() = delete;

    // The design of the active theme, read at each call.
    static FontDesign design();

    static QString family(FontDesign d);

    // The system font of `size` points in a given design; tracking in points.
    static QFont system(qreal size, QFont::Weight weight = QFont::Normal,
                        FontDesign d = FontDesign::standard, qreal tracking = 0);

    // The same in the theme's design.
    static QFont themed(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0) {
        return system(size, weight, design(), tracking);
    }
};

} // namespace zv
