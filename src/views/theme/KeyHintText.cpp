#include "views/theme/KeyHintText.h"

#include <QStringList>

namespace zv {

QString keyHintText(const QString& glyphs) {
    struct Name {
        QChar glyph;
        const char* name;
    };
    static const Name modifiers[] = {{QChar(0x2303), "Meta"}, {QChar(0x2325), "Alt"}, {QChar(0x21E7), "Shift"},
                                     {QChar(0x2318), "Ctrl"}};
    static const Name keys[] = {{QChar(0x232B), "Backspace"}, {QChar(0x2423), "Space"}, {QChar(0x21A9), "Return"},
                                {QChar(0x2190), "Left"},      {QChar(0x2192), "Right"}, {QChar(0x2191), "Up"},
                                {QChar(0x2193), "Down"}};
    QStringList parts;
    int i = 0;
    // Leading modifier glyphs, in Ctrl, Alt, Shift order whatever order they were written in.
    bool held[4] = {};
    for (; i < glyphs.size(); ++i) {
        int found = -1;
        for (int m = 0; m < 4; ++m)
            if (glyphs[i] == modifiers[m].glyph) found = m;
        if (found < 0) break;
        held[found] = true;
    }
    for (int m : {3, 1, 2, 0})
        if (held[m]) parts << QString::fromLatin1(modifiers[m].name);
    QString rest = glyphs.mid(i);
    for (const Name& k : keys) rest.replace(k.glyph, QString::fromLatin1(k.name));
    if (!rest.isEmpty()) parts << rest;
    return parts.join(QLatin1Char('+'));
}

} // namespace zv
