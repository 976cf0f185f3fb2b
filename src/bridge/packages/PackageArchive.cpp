#include "bridge/packages/PackageArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

namespace zv {

namespace {

constexpr qint64 kPiece = 65536;

bool stopped(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

std::string lastArchiveError(archive* a, const char* fallback)
{
    const char* text = archive_error_string(a);
    return text ? std::string(text) : std::string(fallback);
}

struct ReadArchive {
    archive* a = archive_read_new();
    ~ReadArchive() { archive_read_free(a); }
};
struct DiskWriter {
    archive* a = archive_write_disk_new();
    ~DiskWriter() { archive_write_free(a); }
};

// Unpacks every entry below `staging`; absent on success.
std::optional<PackageError> unpack(const QString& path, ZVPackage::Format format, const std::string& staging,
                                   const std::atomic<bool>* cancelled)
{
    ReadArchive in;
    DiskWriter out;
    if (!in.a || !out.a) return PackageError::extractionFailed("out of memory");
    if (format == ZVPackage::Format::zip) {
        archive_read_support_format_zip(in.a);
    } else {
        archive_read_support_filter_xz(in.a);
        archive_read_support_format_tar(in.a);
    }
    // Our own checks come first; these stop anything that slips past them (writing through a
    // link, ".." in a name). Owners, ACLs, attributes and special bits are never restored.
    archive_write_disk_set_options(out.a, ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                              ARCHIVE_EXTRACT_TIME);
    const QByteArray file = QFile::encodeName(path);
    if (archive_read_open_filename(in.a, file.constData(), kPiece) != ARCHIVE_OK)
        return PackageError::extractionFailed("cannot open the archive: " + lastArchiveError(in.a, "unknown error"));

    for (;;) {
        if (stopped(cancelled)) return PackageError::extractionFailed("cancelled");
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(in.a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN)
            return PackageError::extractionFailed("not a readable archive: " + lastArchiveError(in.a, "damaged"));
        const char* entryName = archive_entry_pathname_utf8(entry);
        if (!entryName) entryName = archive_entry_pathname(entry);
        if (!entryName) return PackageError::extractionFailed("an entry has no name");
        const std::string rawName = entryName; // the entry's own text changes below
        const std::optional<std::string> name = PackageArchive::safeEntryName(rawName);
        if (!name)
            return PackageError::extractionFailed("entry \"" + rawName +
                                                  "\" would land outside the pack's folder");
        const mode_t type = archive_entry_filetype(entry);
        const char* hardlinkName = archive_entry_hardlink_utf8(entry);
        if (!hardlinkName) hardlinkName = archive_entry_hardlink(entry);
        const bool hardlink = hardlinkName != nullptr;
        if (hardlink) {
            const std::string linkName = hardlinkName;
            const std::optional<std::string> target = PackageArchive::safeEntryName(linkName);
            if (!target || target->empty())
                return PackageError::extractionFailed("entry \"" + rawName + "\" links to \"" + linkName +
                                                      "\" outside the pack's folder");
            archive_entry_update_hardlink_utf8(entry, (staging + "/" + *target).c_str());
        } else if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink_utf8(entry);
            if (!target) target = archive_entry_symlink(entry);
            if (!target || !PackageArchive::isSafeLinkTarget(target))
                return PackageError::extractionFailed("entry \"" + rawName + "\" links to \"" +
                                                      (target ? target : "") + "\" outside the pack's folder");
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return PackageError::extractionFailed("entry \"" + rawName +
                                                  "\" is not a file, folder or link");
        }
        if (name->empty()) continue; // the top folder itself
        archive_entry_update_pathname_utf8(entry, (staging + "/" + *name).c_str());
        const mode_t perm = archive_entry_perm(entry) & 0755;
        archive_entry_set_perm(entry, perm | (type == AE_IFDIR ? 0700 : 0600));
        if (archive_write_header(out.a, entry) < ARCHIVE_WARN)
            return PackageError::extractionFailed("cannot write \"" + rawName +
                                                  "\": " + lastArchiveError(out.a, "unknown error"));
        if (!hardlink && type == AE_IFREG) {
            for (;;) {
                const void* buffer = nullptr;
                size_t size = 0;
                la_int64_t offset = 0;
                const int d = archive_read_data_block(in.a, &buffer, &size, &offset);
                if (d == ARCHIVE_EOF) break;
                if (d < ARCHIVE_WARN)
                    return PackageError::extractionFailed("cannot read \"" + rawName +
                                                          "\": " + lastArchiveError(in.a, "damaged"));
                if (archive_write_data_block(out.a, buffer, size, offset) < ARCHIVE_WARN)
                    return PackageError::extractionFailed("cannot write \"" + rawName +
                                                          "\": " + lastArchiveError(out.a, "unknown error"));
                if (stopped(cancelled)) return PackageError::extractionFailed("cancelled");
            }
        }
        if (archive_write_finish_entry(out.a) < ARCHIVE_WARN)
            return PackageError::extractionFailed("cannot write \"" + rawName +
                                                  "\": " + lastArchiveError(out.a, "unknown error"));
    }
    if (archive_write_close(out.a) < ARCHIVE_WARN)
        return PackageError::extractionFailed("cannot finish writing: " + lastArchiveError(out.a, "unknown error"));
    return std::nullopt;
}

// Moves the finished content to installDir, keeping the earlier install until that worked.
std::optional<PackageError> putInPlace(const QString& source, const QString& installDir)
{
    const QFileInfo target(installDir);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) return PackageError::posix(errno ? errno : EIO, "cannot create " + parent.toStdString());
    const QByteArray to = QFile::encodeName(installDir);
    const QByteArray from = QFile::encodeName(source);
    struct stat st {};
    const bool hadEarlier = ::lstat(to.constData(), &st) == 0;
    const QByteArray aside = QFile::encodeName(parent + "/." + target.fileName() + ".old-" +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (hadEarlier && ::rename(to.constData(), aside.constData()) != 0)
        return PackageError::posix(errno, "cannot move the earlier install " + installDir.toStdString() + " aside");
    if (::rename(from.constData(), to.constData()) != 0) {
        const int err = errno;
        if (hadEarlier && ::rename(aside.constData(), to.constData()) != 0)
            log::line("PackageManager: the earlier install could not be put back; it is kept at " +
                      aside.toStdString());
        return PackageError::posix(err, "cannot move the new install to " + installDir.toStdString());
    }
    std::string why;
    if (hadEarlier && !PackageArchive::removeTree(QFile::decodeName(aside), &why))
        log::line("PackageManager: the earlier install could not be removed: " + why);
    return std::nullopt;
}

} // namespace

std::optional<std::string> PackageArchive::sha256Hex(const QString& path, std::string* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot open " + path.toStdString() + ": " + f.errorString().toStdString();
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(piece.data(), kPiece);
        if (n <= 0) break; // a failed read ends the digest, which then cannot match
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return hash.result().toHex().toStdString();
}

std::optional<std::string> PackageArchive::safeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/') return std::nullopt;
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out.append(part);
        }
        start = end + 1;
    }
    return out;
}

bool PackageArchive::isSafeLinkTarget(const std::string& target)
{
    const std::optional<std::string> name = safeEntryName(target);
    return name.has_value();
}

bool PackageArchive::removeTree(const QString& path, std::string* error)
{
    std::error_code ec;
    const std::filesystem::path p(QFile::encodeName(path).toStdString());
    std::filesystem::remove_all(p, ec);
    if (ec) {
        if (error) *error = path.toStdString() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<PackageError> PackageArchive::extract(const QString& archivePath, ZVPackage::Format format,
                                                    const QString& installDir, const QString& stagingParent,
                                                    const std::atomic<bool>* cancelled)
{
    const QString staging = stagingParent + "/stage-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir().mkpath(staging)) return PackageError::posix(errno ? errno : EIO, "cannot create " + staging.toStdString());
    struct Cleanup {
        QString path;
        ~Cleanup() { PackageArchive::removeTree(path); }
    } cleanup{staging};

    // The real path: links above the staging folder (a data folder moved to another disk) are
    // not the archive's, and unpacking refuses to write through links.
    const std::string stagingName = QFile::encodeName(QFileInfo(staging).canonicalFilePath()).toStdString();
    if (auto failure = unpack(archivePath, format, stagingName, cancelled)) return failure;

    const QFileInfoList top =
        QDir(staging).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString source = staging;
    if (top.size() == 1 && top.first().isDir() && !top.first().isSymLink()) source = top.first().absoluteFilePath();
    if (stopped(cancelled)) return PackageError::extractionFailed("cancelled");
    return putInPlace(source, installDir);
}

} // namespace zv
