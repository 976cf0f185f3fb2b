// Automatic backups: the project text written into a per-project folder every 300 seconds while
// switched on, listed newest first and restored as a project load.
#include <QTimer>

#include "state/EngineState.h"
#include "state/project/ProjectBackups.h"

namespace zv {

std::string EngineState::backupBaseDir()
{
    return project::ProjectBackups::baseDir();
}

void EngineState::performAutoBackup()
{
    const std::optional<std::string> json = getProjectJSON();
    if (!json) return;
    // Failures are printed by the backup writer; nothing is shown to the user.
    project::ProjectBackups::performBackup(project::ProjectBackups::projectFolder(loadedFileName.get()),
                                           *json);
}

std::vector<std::pair<std::string, std::string>> EngineState::listBackups() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& entry : project::ProjectBackups::list(
             project::ProjectBackups::projectFolder(loadedFileName.get())))
        out.emplace_back(std::move(entry.path), std::move(entry.date));
    return out;
}

void EngineState::startAutoBackup()
{
    stopAutoBackup();
    // Parented to this state: the timer ends with it and so never fires for a state that is gone.
    auto* timer = new QTimer(this);
    timer->setInterval(300 * 1000);
    connect(timer, &QTimer::timeout, this, [this] { performAutoBackup(); });
    timer->start();
    autoBackupTimer = timer;
}

void EngineState::stopAutoBackup()
{
    if (autoBackupTimer) {
        autoBackupTimer->stop();
        autoBackupTimer->deleteLater();
    }
    autoBackupTimer = nullptr;
}

bool EngineState::restoreFromBackup(const std::string& path)
{
    return loadProject(path);
}

} // namespace zv
