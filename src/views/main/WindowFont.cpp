#include "views/main/WindowFont.h"

#include "platform/Settings.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

WindowFont& WindowFont::shared() {
    static WindowFont* instance = new WindowFont;
    return *instance;
}

QString WindowFont::familyFor(const QString& design) {
    if (design == QLatin1String("default") || design == QLatin1String("rounded"))
        return ZelvarFonts::family(FontDesign::standard);
    if (design == QLatin1String("serif")) return QStringLiteral("DejaVu Serif");
    return ZelvarFonts::family(FontDesign::monospaced);
}

QFont WindowFont::font(const QString& design, qint64 size) {
    QFont f(familyFor(design));
    f.setPixelSize(int(std::clamp<qint64>(size, 1, 200)));
    return f;
}

QFont WindowFont::current() {
    Settings s;
    return font(s.fontDesign(), s.value(keys::appFontSize).toLongLong());
}

void WindowFont::store(const QString& design, qint64 size) {
    Settings s;
    s.setValue(keys::appFontDesign, design);
    s.setValue(keys::appFontSize, size);
    emit changed();
}

} // namespace zv
