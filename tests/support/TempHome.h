#pragma once
// Points HOME, the XDG folders and QSettings at a fresh temporary folder for the life of the
// object, and puts everything back afterwards. Tests never touch a real home folder.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <optional>

namespace zv::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    bool valid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
    QString savedSettingsPath_;
};

// Sets a process-wide private HOME once (used by the test main before anything runs).
void installProcessHome();

} // namespace zv::test
