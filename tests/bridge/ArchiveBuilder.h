#pragma once
// Archives made by the tests themselves with libarchive: tar.xz or zip, with files, folders,
// links and hard links of any name (including names no safe unpacker may follow).
#include <QCryptographicHash>
#include <QFile>
#include <string>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include "bridge/packages/ZVPackage.h"

namespace zv::test {

struct ArchiveEntry {
    enum class Kind { file, folder, symlink, hardlink, fifo };
    std::string name;
    std::string content; // file bytes, or the target of a link
    Kind kind = Kind::file;

    static ArchiveEntry file(std::string n, std::string c) { return {std::move(n), std::move(c), Kind::file}; }
    static ArchiveEntry folder(std::string n) { return {std::move(n), {}, Kind::folder}; }
    static ArchiveEntry symlink(std::string n, std::string t) { return {std::move(n), std::move(t), Kind::symlink}; }
    static ArchiveEntry hardlink(std::string n, std::string t) { return {std::move(n), std::move(t), Kind::hardlink}; }
    static ArchiveEntry fifo(std::string n) { return {std::move(n), {}, Kind::fifo}; }
};

inline bool writeArchive(const std::string& path, ZVPackage::Format format, const std::vector<ArchiveEntry>& entries)
{
    archive* a = archive_write_new();
    if (format == ZVPackage::Format::zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_add_filter_xz(a);
        archive_write_set_format_pax_restricted(a);
    }
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    bool ok = true;
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        switch (e.kind) {
        case ArchiveEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
            break;
        case ArchiveEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case ArchiveEntry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.content.c_str());
            break;
        case ArchiveEntry::Kind::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_hardlink(entry, e.content.c_str());
            break;
        case ArchiveEntry::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            archive_entry_set_perm(entry, 0644);
            break;
        }
        ok = ok && archive_write_header(a, entry) >= ARCHIVE_WARN;
        if (e.kind == ArchiveEntry::Kind::file && !e.content.empty())
            ok = ok && archive_write_data(a, e.content.data(), e.content.size()) ==
                           static_cast<la_ssize_t>(e.content.size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

inline std::string sha256Of(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace zv::test
