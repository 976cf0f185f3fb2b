#include "state/project/AtomicFile.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::project {
namespace {

bool setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

std::string sysError(const std::string& what, const std::string& path, int err)
{
    return what + " " + path + ": " + std::strerror(err);
}

std::string sizeText(int64_t bytes)
{
    if (bytes >= (int64_t(1) << 20) && bytes % (int64_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, std::string_view bytes, int* err)
{
    // Bounded chunks: a failure can land between any two of them.
    constexpr size_t kChunk = size_t(1) << 20;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left < kChunk ? left : kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    // Makes the rename itself durable; a folder that cannot be synced still holds the file.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

bool renameNoReplace(const char* from, const char* to, int* err)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        *err = errno;
        return false;
    }
    // File systems without the flag: a hard link never replaces either.
    if (::link(from, to) != 0) {
        *err = errno;
        return false;
    }
    ::unlink(from);
    return true;
}

} // namespace

bool AtomicFile::write(const std::string& pathIn, std::string_view bytes, std::string* error,
                       Existing existing)
{
    if (pathIn.empty()) return setError(error, "no file name given");
    std::string path = pathIn;

    struct stat st {};
    bool exists = false;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Keep the link: write the file it points to.
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            return setError(error, sysError("cannot follow the link", path, errno));
        path = resolved;
    }
    if (::stat(path.c_str(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode)) return setError(error, "cannot write " + path + ": it is a folder");
        if (!S_ISREG(st.st_mode))
            return setError(error, "cannot write " + path + ": it is not a regular file");
        if (existing == Existing::keep)
            return setError(error, sysError("cannot write", path, EEXIST));
    } else if (errno != ENOENT) {
        return setError(error, sysError("cannot write", path, errno));
    }

    const std::string folder = folderOf(path);
    const std::string base = baseOf(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", QRandomGenerator::global()->generate());
        temp = folder + "/." + base + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return setError(error, sysError("cannot write", path, errno));
    }
    if (fd < 0) return setError(error, sysError("cannot write", path, EEXIST));

    int err = 0;
    const char* step = "cannot write";
    bool ok = true;
    if (exists && ::fchmod(fd, st.st_mode & 07777) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && !writeAll(fd, bytes, &err)) ok = false;
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok) {
        step = "cannot replace";
        if (existing == Existing::keep) {
            ok = renameNoReplace(temp.c_str(), path.c_str(), &err);
        } else if (::rename(temp.c_str(), path.c_str()) != 0) {
            err = errno;
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return setError(error, sysError(step, path, err));
    }
    syncFolder(folder);
    return true;
}

std::optional<std::string> AtomicFile::read(const std::string& path, int64_t maxBytes,
                                            std::string* error)
{
    // Non-blocking open: a named pipe at the path must not hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setError(error, sysError("cannot read", path, errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setError(error, sysError("cannot read", path, errno));
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setError(error, "cannot read " + path +
                            (S_ISDIR(st.st_mode) ? ": it is a folder" : ": it is not a regular file"));
        ::close(fd);
        return std::nullopt;
    }
    if (st.st_size > maxBytes) {
        setError(error, "cannot read " + path + ": larger than " + sizeText(maxBytes));
        ::close(fd);
        return std::nullopt;
    }
    // One byte beyond the size seen, so reading to the end needs no second buffer unless the
    // file grew meanwhile.
    std::string data;
    data.resize(static_cast<size_t>(st.st_size) + 1);
    size_t have = 0;
    for (;;) {
        if (have == data.size()) {
            if (static_cast<int64_t>(data.size()) > maxBytes) break;
            data.resize(std::min<size_t>(data.size() * 2, static_cast<size_t>(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, sysError("cannot read", path, errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    if (static_cast<int64_t>(have) > maxBytes) {
        setError(error, "cannot read " + path + ": larger than " + sizeText(maxBytes));
        return std::nullopt;
    }
    data.resize(have);
    return data;
}

} // namespace zv::project
