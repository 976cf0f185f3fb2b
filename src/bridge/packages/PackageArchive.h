#pragma once
// Verifying and unpacking a content-pack archive. Unpacking uses libarchive (no outside
// programs) and refuses the whole archive when any entry could land outside its folder: absolute
// names, ".." components, links whose target is absolute or climbs with "..", hard links to such
// names, and devices, pipes or sockets. The result replaces the earlier install only once it is
// complete: the old folder is moved aside, the new one moved in, and the old one put back when
// the new one cannot be.
#include <QString>
#include <atomic>
#include <optional>
#include <string>

#include "bridge/packages/PackageError.h"
#include "bridge/packages/ZVPackage.h"

namespace zv {

class PackageArchive {
public:
    // The SHA-256 digest of the file as 64 lower-case hex digits, read in pieces of 64 KiB.
    static std::optional<std::string> sha256Hex(const QString& path, std::string* error);

    // Unpacks the archive into a staging folder "stage-<uuid>" inside stagingParent (removed
    // again whatever happens), then puts it at installDir: an archive holding one folder at its
    // top gives that folder's content, anything else the staging folder's. Stops, changing
    // nothing, when `cancelled` is set before the result is put in place.
    static std::optional<PackageError> extract(const QString& archive, ZVPackage::Format format,
                                               const QString& installDir, const QString& stagingParent,
                                               const std::atomic<bool>* cancelled = nullptr);

    // Removes a file or a folder with everything in it; a link is removed, never followed.
    // True when nothing is left at the path.
    static bool removeTree(const QString& path, std::string* error = nullptr);

    // The relative name an entry name stands for, or absent when it could leave its folder.
    // "./a//b/" → "a/b"; "" for the top folder itself.
    static std::optional<std::string> safeEntryName(const std::string& name);
    // True for a link target that stays below the link's folder: relative, without "..".
    static bool isSafeLinkTarget(const std::string& target);
};

} // namespace zv
