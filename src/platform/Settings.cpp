#include "platform/Settings.h"

#include <QHash>

namespace zv {

Settings::Settings() : store_(QStringLiteral("Zelvar"), QStringLiteral("Zelvar")) {}

QVariant Settings::defaultValue(const QString& key) {
    static const QHash<QString, QVariant> defaults = {
        {keys::preferredOutputUID, QString()},
        {keys::preferredInputUID, QString()},
        {keys::zelvarTheme, QStringLiteral("zelvarDark")},
        {keys::instrKbdName, QString()},
        {keys::appFontDesign, QStringLiteral("monospaced")},
        {keys::appFontSize, 10},
        {keys::brimbleChatUrl, QString()},
        {keys::brimbleModel, QStringLiteral("default")},
        {keys::brimbleUseRemote, false},
        {keys::brimbleRemoteUrl, QString()},
        {keys::brimbleRemoteModel, QString()},
        {keys::taskListItems, QVariant()},
        {keys::distributionCompletedItems, QVariant()},
        {keys::distributionCompletedSubitems, QVariant()},
        {keys::dbStateFolder, QStringLiteral("~/.zelvar/state")},
    };
    return defaults.value(key);
}

QVariant Settings::value(const QString& key) const {
    return store_.value(key, defaultValue(key));
}

void Settings::setValue(const QString& key, const QVariant& value) { store_.setValue(key, value); }
void Settings::remove(const QString& key) { store_.remove(key); }
bool Settings::contains(const QString& key) const { return store_.contains(key); }
QStringList Settings::allKeys() const { return store_.allKeys(); }

bool Settings::sync() {
    store_.sync();
    return store_.status() == QSettings::NoError;
}

} // namespace zv
