#pragma once
// Timed copies of the project's JSON text, one folder per project under
// "<Documents>/Zelvar Backups", at most 20 per folder. File names are the local time of writing,
// "yyyy-MM-dd_HH-mm-ss.json"; a second backup in the same second gets "_2", "_3", ... so none
// is ever overwritten. Newest means last in that order.
#include <QDateTime>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::project {

struct BackupEntry {
    std::string path; // full path of the file
    std::string date; // file name without ".json"
    bool operator==(const BackupEntry&) const = default;
};

class ProjectBackups {
public:
    static constexpr size_t kKeep = 20;

    // "<Documents>/Zelvar Backups", following the current HOME.
    static std::string baseDir();

    // Folder name for a project: the loaded audio file's name without its extension, every
    // character other than ASCII letters, digits, "_", "-" and space replaced by "_"
    // ("mix.final.wav" → "mix_final"); "Untitled" when no file is loaded; "Vovivov Edad" when
    // nothing is left.
    static std::string folderName(const std::optional<std::string>& loadedFileName);
    static std::string projectFolder(const std::optional<std::string>& loadedFileName);

    // "yyyy-MM-dd_HH-mm-ss" of a local time.
    static std::string timestamp(const QDateTime& local);

    // Writes the text as a new backup in the folder (created with its parents), atomically and
    // never over an existing file, then prunes the folder. The new file's path, or absent with
    // the reason ("[Project] Backup failed — <reason>" is printed).
    static std::optional<std::string> performBackup(const std::string& folder,
                                                    std::string_view json,
                                                    const QDateTime& now = QDateTime::currentDateTime(),
                                                    std::string* error = nullptr);

    // The ".json" files of the folder, newest first; empty when it cannot be read.
    static std::vector<BackupEntry> list(const std::string& folder);

    // Deletes all but the newest `keep` ".json" files; failed deletions are skipped. `spare`
    // (a file name) is never deleted: other ".json" files that sort after every time stamp
    // must not make a new backup vanish the moment it is written.
    static void prune(const std::string& folder, size_t keep = kKeep, const std::string& spare = {});

    // Order of two backup file names, oldest first: plain text order of the name without
    // ".json", a same-second counter ("_2") after the name without one.
    static bool olderThan(std::string_view a, std::string_view b);
};

} // namespace zv::project
