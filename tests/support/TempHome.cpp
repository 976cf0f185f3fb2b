#include "support/TempHome.h"

#include <QDir>
#include <QSettings>
#include <cstdlib>

namespace zv::test {
namespace {
const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                       "XDG_CACHE_HOME"};

void pointAt(const QString& root) {
    QDir().mkpath(root + "/.config");
    QDir().mkpath(root + "/.local/share");
    QDir().mkpath(root + "/.local/state");
    QDir().mkpath(root + "/.cache");
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toLocal8Bit());
    // QSettings resolves its folder once per process; tell it where the new one is.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + "/.config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/.config");
}
} // namespace

TempHome::TempHome() : dir_(QDir::tempPath() + "/zelvar-test-XXXXXX") {
    for (const char* v : kVars) {
        const QByteArray name(v);
        if (qEnvironmentVariableIsSet(v)) saved_[name] = qgetenv(v);
        else saved_[name] = std::nullopt;
    }
    savedSettingsPath_ = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (dir_.isValid()) pointAt(dir_.path());
}

TempHome::~TempHome() {
    for (auto& [name, value] : saved_) {
        if (value) qputenv(name.constData(), *value);
        else qunsetenv(name.constData());
    }
    const QString cfg = savedSettingsPath_.isEmpty() ? qEnvironmentVariable("HOME") + "/.config"
                                                     : savedSettingsPath_;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, cfg);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, cfg);
}

void installProcessHome() {
    // Leaked on purpose: lives for the whole test program and is removed by the OS temp cleanup
    // only if the program crashes; normal exit removes it.
    static TempHome* home = new TempHome();
    static struct Cleanup {
        ~Cleanup() { delete home; }
    } cleanup;
    (void)cleanup;
}

} // namespace zv::test
