#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>
#include <climits>

namespace zv::paths {
namespace {
QString envOr(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    // XDG says relative values are invalid and must be ignored.
    if (!v.isEmpty() && v.startsWith('/')) return QString::fromLocal8Bit(v);
    return fallback;
}

// Reads XDG_<NAME>_DIR from user-dirs.dirs; Qt caches nothing here but we keep it in our hands
// so the folder always follows the current HOME.
QString userDir(const char* key, const QString& fallbackName) {
    const QString h = home();
    QFile f(config() + "/user-dirs.dirs");
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString prefix = QStringLiteral("XDG_%1_DIR=").arg(QLatin1String(key));
        while (!f.atEnd()) {
            const QString l = QString::fromUtf8(f.readLine()).trimmed();
            if (!l.startsWith(prefix)) continue;
            QString v = l.mid(prefix.size());
            if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2) v = v.mid(1, v.size() - 2);
            v.replace(QLatin1String("$HOME"), h);
            if (v.startsWith('/') && v != h) return QDir::cleanPath(v);
        }
    }
    return h + "/" + fallbackName;
}
} // namespace

QString home() {
    const QByteArray h = qgetenv("HOME");
    if (!h.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(h));
    return QDir::homePath();
}

QString config() { return envOr("XDG_CONFIG_HOME", home() + "/.config"); }
QString appData() { return envOr("XDG_DATA_HOME", home() + "/.local/share") + "/Zelvar"; }
QString logs() { return envOr("XDG_STATE_HOME", home() + "/.local/state") + "/Zelvar/logs"; }
QString cache() { return envOr("XDG_CACHE_HOME", home() + "/.cache") + "/Zelvar"; }
QString documents() { return userDir("DOCUMENTS", "Documents"); }
QString music() { return userDir("MUSIC", "Music"); }
QString dotZelvar() { return home() + "/.zelvar"; }

QString executableDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return QDir::currentPath();
    buf[n] = '\0';
    return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
}

QString resources() { return QDir::cleanPath(executableDir() + "/../share/zelvar"); }
QString nativeLibraries() { return QDir::cleanPath(executableDir() + "/../lib/zelvar"); }

bool ensureDir(const QString& path) { return QDir().mkpath(path); }

} // namespace zv::paths
