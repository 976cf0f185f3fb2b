#include "state/project/ProjectBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/AtomicFile.h"

namespace zv::project {
namespace {

constexpr std::string_view kExt = ".json";

bool isTimestamp(std::string_view s)
{
    // yyyy-MM-dd_HH-mm-ss
    static constexpr std::string_view shape = "dddd-dd-dd_dd-dd-dd";
    if (s.size() != shape.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
    }
    return true;
}

struct SortKey {
    std::string_view base;
    uint64_t counter = 1;
};

SortKey sortKey(std::string_view name)
{
    if (name.ends_with(kExt)) name.remove_suffix(kExt.size());
    SortKey k{name, 1};
    if (name.size() > 20 && name[19] == '_' && isTimestamp(name.substr(0, 19))) {
        const std::string_view digits = name.substr(20);
        uint64_t n = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
            k.base = name.substr(0, 19);
            k.counter = n;
        }
    }
    return k;
}

std::vector<std::string> backupNames(const std::string& folder)
{
    QDir dir(QString::fromStdString(folder));
    if (!dir.exists() || !dir.isReadable()) return {};
    std::vector<std::string> names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        std::string n = e.toStdString();
        // Our own half-written temporaries start with "." and never end in ".json".
        if (n.ends_with(kExt)) names.push_back(std::move(n));
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ProjectBackups::olderThan(a, b); });
    return names;
}

} // namespace

bool ProjectBackups::olderThan(std::string_view a, std::string_view b)
{
    const SortKey ka = sortKey(a);
    const SortKey kb = sortKey(b);
    if (ka.base != kb.base) return ka.base < kb.base;
    if (ka.counter != kb.counter) return ka.counter < kb.counter;
    return a < b;
}

std::string ProjectBackups::baseDir()
{
    return (paths::documents() + "/Zelvar Backups").toStdString();
}

std::string ProjectBackups::folderName(const std::optional<std::string>& loadedFileName)
{
    // Without a loaded file every backup goes to one stable folder, so a backup and the
    // listing right after it look in the same place.
    if (!loadedFileName) return "Untitled";
    QString name = QString::fromStdString(*loadedFileName);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0) name.truncate(dot);
    std::string out;
    for (char32_t c : name.toUcs4()) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
        out += keep ? static_cast<char>(c) : '_';
    }
    if (out.empty()) return "Vovivov Edad";
    return out;
}

std::string ProjectBackups::projectFolder(const std::optional<std::string>& loadedFileName)
{
    return baseDir() + "/" + folderName(loadedFileName);
}

std::string ProjectBackups::timestamp(const QDateTime& local)
{
    return local.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
}

std::optional<std::string> ProjectBackups::performBackup(const std::string& folder,
                                                         std::string_view json,
                                                         const QDateTime& now, std::string* error)
{
    auto failed = [&](const std::string& reason) -> std::optional<std::string> {
        log::line("[Project] Backup failed — " + reason);
        if (error) *error = reason;
        return std::nullopt;
    };
    if (!paths::ensureDir(QString::fromStdString(folder)))
        return failed("cannot create the folder " + folder);

    const std::string stamp = timestamp(now);
    // Continue after the newest backup of the same second, so a new one never sorts before
    // (and is never pruned in place of) an older one.
    uint64_t newest = 0;
    for (const std::string& name : backupNames(folder)) {
        const SortKey k = sortKey(name);
        if (k.base == stamp) newest = std::max(newest, k.counter);
    }
    std::string lastError;
    for (uint64_t n = newest + 1; n <= newest + 10000; ++n) {
        const std::string path =
            folder + "/" + stamp + (n == 1 ? std::string() : "_" + std::to_string(n)) + ".json";
        if (QFileInfo::exists(QString::fromStdString(path))) continue;
        if (AtomicFile::write(path, json, &lastError, AtomicFile::Existing::keep)) {
            prune(folder, kKeep, path.substr(folder.size() + 1));
            return path;
        }
        // Another writer took the name between the check and the rename: try the next one.
        if (!QFileInfo::exists(QString::fromStdString(path))) return failed(lastError);
    }
    return failed("too many backups in the same second in " + folder);
}

std::vector<BackupEntry> ProjectBackups::list(const std::string& folder)
{
    std::vector<std::string> names = backupNames(folder);
    std::vector<BackupEntry> out;
    out.reserve(names.size());
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out.push_back({folder + "/" + *it, it->substr(0, it->size() - kExt.size())});
    return out;
}

void ProjectBackups::prune(const std::string& folder, size_t keep, const std::string& spare)
{
    const std::vector<std::string> names = backupNames(folder);
    if (names.size() <= keep) return;
    for (size_t i = 0; i < names.size() - keep; ++i)
        if (names[i] != spare) QFile::remove(QString::fromStdString(folder + "/" + names[i]));
}

} // namespace zv::project
