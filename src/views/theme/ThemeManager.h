#pragma once
// Which of the two themes is active. One instance for the process, created on first use from
// the stored choice ("zelvarTheme"); the settings window's theme buttons change it. Every view
// reads the active palette through ZelvarColors while it paints, so a change repaints every
// open widget and nothing else has to listen. Main thread only.
#include <QObject>
#include <QPalette>
#include <QString>

#include "views/theme/ThemePalette.h"

namespace zv {

class ThemeManager : public QObject {
    Q_OBJECT
public:
    static inline const QString darkId = QStringLiteral("zelvarDark");
    static inline const QString lightId = QStringLiteral("studioLight");

    // The single instance, created on first access (thread-safe once-only initialisation).
    static ThemeManager& shared();

    // A manager as a fresh launch would make it, from the stored choice. The application uses
    // shared(); a second instance (a relaunch in tests) neither drives the views nor repaints.
    explicit ThemeManager(QObject* parent = nullptr);
    ~ThemeManager() override;

    const ThemePalette& activePalette() const { return *palette_; }
    qint64 themeVersion() const { return themeVersion_; }
    const QString& activeThemeId() const { return activeThemeId_; }
    bool isLight() const { return isLight_; }

    // The only way to change the theme. An id equal to the active one changes nothing; any id
    // other than the two known ones selects the dark theme under its own id "zelvarDark", so an
    // unknown string never lands in the settings.
    void setActiveThemeId(const QString& id);

    // The label the settings window shows for a theme id ("ZELVAR DARK", "STUDIO LIGHT").
    static QString label(const QString& id);
    // The Qt palette that standard widgets (text fields, menus, tool tips) take from a theme.
    static QPalette qtPalette(const ThemePalette& p);

    // The palette the views read; the shared instance is created on first use.
    static const ThemePalette& current() {
        if (!active_) [[unlikely]] shared();
        return *active_;
    }

signals:
    void activePaletteChanged();
    void themeVersionChanged(qint64 version);

private:
    static const ThemePalette& paletteFor(const QString& id);
    void applyToApplication() const;

    const ThemePalette* palette_;
    qint64 themeVersion_ = 0;
    QString activeThemeId_;
    bool isLight_ = false;
    bool drivesViews_ = false;

    static inline const ThemePalette* active_ = nullptr;
};

} // namespace zv
