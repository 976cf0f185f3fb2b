#pragma once
// The window's base font, from the "appFontDesign" and "appFontSize" settings: the design
// "default" (and "rounded", which has no face of its own here) gives DejaVu Sans, "serif" gives
// DejaVu Serif, anything else (the stored default "monospaced" included, and other spellings)
// DejaVu Sans Mono; the size is in points. Views that set their own fonts keep them. The
// settings window stores a change through store(), and the window takes it at once.
#include <QFont>
#include <QObject>
#include <QString>

namespace zv {

class WindowFont : public QObject {
    Q_OBJECT
public:
    static WindowFont& shared();

    static QString familyFor(const QString& design);
    // The font for a design and size.
    static QFont font(const QString& design, qint64 size);
    // The stored choice.
    static QFont current();

    // Stores the design and size and tells every window.
    void store(const QString& design, qint64 size);

signals:
    void changed();

private:
    WindowFont() = default;
};

} // namespace zv
