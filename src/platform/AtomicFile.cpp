#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {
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

AtomicFile::AtomicFile(const std::string& pathIn, Existing existing, Kind kind)
    : path_(pathIn), existing_(existing), kind_(kind)
{
    if (path_.empty() || baseOf(path_).empty()) {
        error_ = "no file name given";
        return;
    }
    struct stat st {};
    const bool isLink = ::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (isLink && kind_ == Kind::document) {
        // Keep the link: write the file it points to.
        char resolved[PATH_MAX];
        if (!::realpath(path_.c_str(), resolved)) {
            error_ = sysError("cannot follow the link", path_, errno);
            return;
        }
        path_ = resolved;
    }
    bool exists = false;
    if (isLink && kind_ == Kind::diagnostic) {
        // The rename replaces the link itself; what it points to is never touched.
        if (existing_ == Existing::keep) {
            error_ = sysError("cannot write", path_, EEXIST);
            return;
        }
    } else if (::stat(path_.c_str(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode)) {
            error_ = "cannot write " + path_ + ": it is a folder";
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = "cannot write " + path_ + ": it is not a regular file";
            return;
        }
        if (existing_ == Existing::keep) {
            error_ = sysError("cannot write", path_, EEXIST);
            return;
        }
    } else if (errno != ENOENT) {
        error_ = sysError("cannot write", path_, errno);
        return;
    }

    const std::string pattern = folderOf(path_) + "/." + baseOf(path_) + ".XXXXXX.tmp";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkostemps(buf.data(), 4, O_CLOEXEC);
    if (fd_ < 0) {
        error_ = sysError("cannot write", path_, errno);
        return;
    }
    temp_ = buf.data();
    // The temporary file is private; the saved one keeps the old file's permissions, or gets the
    // usual ones for a new file.
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) fail("cannot write", errno);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(const char* step, int err)
{
    if (error_.empty()) error_ = sysError(step, path_, err);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool AtomicFile::write(const void* bytes, size_t count)
{
    if (fd_ < 0) return false;
    // Bounded chunks: a failure can land between any two of them.
    constexpr size_t kChunk = size_t(1) << 20;
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd_, p, std::min(count, kChunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("cannot write", n < 0 ? errno : EIO);
            return false;
        }
        p += n;
        count -= size_t(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (fd_ < 0) {
        if (error_.empty()) error_ = "cannot write " + path_ + ": file not open";
        return false;
    }
    if (kind_ == Kind::document && ::fsync(fd_) != 0) {
        fail("cannot write", errno);
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("cannot write", errno);
        return false;
    }
    int err = 0;
    bool ok;
    if (existing_ == Existing::keep) {
        ok = renameNoReplace(temp_.c_str(), path_.c_str(), &err);
    } else {
        ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
        if (!ok) err = errno;
    }
    if (!ok) {
        fail("cannot replace", err);
        return false;
    }
    committed_ = true;
    if (kind_ == Kind::document) syncFolder(folderOf(path_));
    return true;
}

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string* error,
                       Existing existing, Kind kind)
{
    AtomicFile file(path, existing, kind);
    if (file.isOpen() && file.write(bytes.data(), bytes.size()) && file.commit()) return true;
    return setError(error, file.error());
}

std::optional<std::string> AtomicFile::read(const std::string& path, int64_t maxBytes, std::string* error)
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

} // namespace zv
