#pragma once
// User preferences: QSettings under organisation "Zelvar", application "Zelvar", keys as the
// rest of the system names them. Reads fall back to each key's default.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zv {

namespace keys {
inline constexpr const char* preferredOutputUID = "zv.audio.preferredOutputUID";
inline constexpr const char* preferredInputUID = "zv.audio.preferredInputUID";
inline constexpr const char* zelvarTheme = "zelvarTheme";
inline constexpr const char* instrKbdName = "instrKbdName";
inline constexpr const char* appFontDesign = "appFontDesign";
inline constexpr const char* appFontSize = "appFontSize";
inline constexpr const char* brimbleChatUrl = "brimbleChatUrl";
inline constexpr const char* brimbleModel = "brimbleModel";
inline constexpr const char* brimbleUseRemote = "brimbleUseRemote";
inline constexpr const char* brimbleRemoteUrl = "brimbleRemoteUrl";
inline constexpr const char* brimbleRemoteModel = "brimbleRemoteModel";
inline constexpr const char* taskListItems = "TaskListItems";
inline constexpr const char* distributionCompletedItems = "DistributionCompletedItems";
inline constexpr const char* distributionCompletedSubitems = "DistributionCompletedSubitems";
// The folder of the project-state JSON files the engineering database imports; "~" is the home folder.
inline constexpr const char* dbStateFolder = "zv.db.stateFolder";
} // namespace keys

class Settings {
public:
    Settings();

    // Default of a known key (an invalid QVariant for keys without one).
    static QVariant defaultValue(const QString& key);

    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    QStringList allKeys() const;
    // Writes pending changes to disk; false when the store could not be written.
    bool sync();

    // Empty string means "the system default device".
    QString preferredOutputUID() const { return value(keys::preferredOutputUID).toString(); }
    QString preferredInputUID() const { return value(keys::preferredInputUID).toString(); }
    QString theme() const { return value(keys::zelvarTheme).toString(); }
    QString instrumentKeyboardName() const { return value(keys::instrKbdName).toString(); }
    QString fontDesign() const { return value(keys::appFontDesign).toString(); }
    int fontSize() const { return value(keys::appFontSize).toInt(); }
    QString chatUrl() const { return value(keys::brimbleChatUrl).toString(); }
    QString chatModel() const { return value(keys::brimbleModel).toString(); }
    bool chatUseRemote() const { return value(keys::brimbleUseRemote).toBool(); }
    QString chatRemoteUrl() const { return value(keys::brimbleRemoteUrl).toString(); }
    QString chatRemoteModel() const { return value(keys::brimbleRemoteModel).toString(); }

private:
    mutable QSettings store_;
};

} // namespace zv
