#include "bridge/files/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zv::files {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    const size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name.empty()) {
        error_ = "no file name in " + path_;
        return;
    }
    std::string pattern = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_ = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail("cannot create a file in the folder");
        return;
    }
    temp_ = buf.data();
    // mkstemp makes the file private; a saved file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(const char* what) {
    if (error_.empty()) error_ = std::string(what) + ": " + std::strerror(errno);
}

bool AtomicFile::write(const void* bytes, size_t count) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd_, p, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail("write failed");
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        p += n;
        count -= size_t(n);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        if (error_.empty()) error_ = "file not open";
        return false;
    }
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) fail("flush failed");
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) fail("close failed");
    if (!synced || !closed) return false;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        fail("rename failed");
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace zv::files
