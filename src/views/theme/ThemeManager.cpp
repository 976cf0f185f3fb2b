#include "views/theme/ThemeManager.h"

#include <QApplication>
#include <QWidget>

#include "platform/Settings.h"

namespace zv {

namespace {

// An identifier the application knows; everything else is the dark theme.
QString known(const QString& id) {
    return id == ThemeManager::lightId ? ThemeManager::lightId : ThemeManager::darkId;
}

} // namespace

ThemeManager& ThemeManager::shared() {
    static ThemeManager* instance = [] {
        auto* m = new ThemeManager;
        m->drivesViews_ = true;
        active_ = m->palette_;
        m->applyToApplication();
        return m;
    }();
    return *instance;
}

ThemeManager::ThemeManager(QObject* parent) : QObject(parent) {
    // A stored id that is not a string, or not one of ours, reads as the dark theme; the
    // stored value is left as it is until the user picks a theme.
    const QVariant stored = Settings().value(QString::fromLatin1(keys::zelvarTheme));
    const QString raw = stored.typeId() == QMetaType::QString ? stored.toString() : darkId;
    activeThemeId_ = known(raw);
    isLight_ = activeThemeId_ == lightId;
    palette_ = &paletteFor(activeThemeId_);
}

ThemeManager::~ThemeManager() {
    if (drivesViews_) active_ = nullptr;
}

const ThemePalette& ThemeManager::paletteFor(const QString& id) {
    return id == lightId ? ThemePalette::studioLight() : ThemePalette::zelvarDark();
}

void ThemeManager::setActiveThemeId(const QString& id) {
    const QString next = known(id);
    if (next == activeThemeId_) return;
    activeThemeId_ = next;
    isLight_ = activeThemeId_ == lightId;

    palette_ = &paletteFor(activeThemeId_);
    if (drivesViews_) active_ = palette_;
    emit activePaletteChanged();

    ++themeVersion_;
    emit themeVersionChanged(themeVersion_);

    Settings().setValue(QString::fromLatin1(keys::zelvarTheme), activeThemeId_);
    if (drivesViews_) applyToApplication();
}

QString ThemeManager::label(const QString& id) {
    if (id == lightId) return QStringLiteral("STUDIO LIGHT");
    if (id == darkId) return QStringLiteral("ZELVAR DARK");
    return {};
}

QPalette ThemeManager::qtPalette(const ThemePalette& p) {
    QPalette q;
    q.setColor(QPalette::Window, p.bgPrimary);
    q.setColor(QPalette::WindowText, p.textPrimary);
    q.setColor(QPalette::Base, p.bgInset);
    q.setColor(QPalette::AlternateBase, p.bgSecondary);
    q.setColor(QPalette::Text, p.textPrimary);
    q.setColor(QPalette::PlaceholderText, p.textDisabled);
    q.setColor(QPalette::Button, p.bgSurface);
    q.setColor(QPalette::ButtonText, p.textPrimary);
    q.setColor(QPalette::BrightText, p.textBright);
    q.setColor(QPalette::Highlight, p.selectionPurple);
    q.setColor(QPalette::HighlightedText, p.textBright);
    q.setColor(QPalette::ToolTipBase, p.bgElevated);
    q.setColor(QPalette::ToolTipText, p.textPrimary);
    q.setColor(QPalette::Link, p.accentPrimary);
    q.setColor(QPalette::LinkVisited, p.accentSecondary);
    q.setColor(QPalette::Light, p.metalLight);
    q.setColor(QPalette::Midlight, p.metalMid);
    q.setColor(QPalette::Mid, p.metalDark);
    q.setColor(QPalette::Dark, p.bgInset);
    q.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        q.setColor(QPalette::Disabled, role, p.textDisabled);
    }
    return q;
}

void ThemeManager::applyToApplication() const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QApplication::setPalette(qtPalette(*palette_));
    // Widgets that paint from ZelvarColors and set their own palette get no palette change
    // event; every open widget repaints with the new colours.
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

} // namespace zv
