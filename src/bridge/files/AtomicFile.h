#pragma once
// Writes a file so that readers see either the old file or the complete new one: the bytes go to
// a temporary file beside the target, which is flushed and renamed over it only on commit.
#include <cstddef>
#include <string>

namespace zv::files {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(const void* bytes, size_t count);
    // Flushes and renames over the target; false (with error()) when any step failed.
    bool commit();
    const std::string& error() const { return error_; }

private:
    void fail(const char* what);

    std::string path_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace zv::files
