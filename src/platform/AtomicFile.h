#pragma once
// Writes files so that readers see either the old file or the complete new one: the bytes go to
// a temporary file in the target's folder, which is flushed and renamed over the target only on
// commit. A write that fails (or is never committed) removes its temporary file and leaves the
// target as it was. Also reads whole documents with a size cap.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

class AtomicFile {
public:
    enum class Existing {
        replace, // an existing file is replaced (its permissions are kept)
        keep,    // an existing file makes the write fail with "File exists"
    };

    enum class Kind {
        document,   // a link at the path writes the file it points to; flushed to disk
        diagnostic, // a link at the path is replaced, never followed (shared folders such as
                    // /tmp); not flushed, so frequent rewrites stay cheap
    };

    // Opens the temporary file. A folder or any other non-regular file at the path is refused.
    explicit AtomicFile(const std::string& path, Existing existing = Existing::replace,
                        Kind kind = Kind::document);
    ~AtomicFile(); // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(const void* bytes, size_t count);
    // Flushes and renames over the target; false (with error()) when any step failed.
    bool commit();
    const std::string& error() const { return error_; }

    // The whole text in place at the path, or false with a readable reason in `error`.
    static bool write(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                      Existing existing = Existing::replace, Kind kind = Kind::document);

    // The whole content of a regular file of at most maxBytes; absent with a reason otherwise.
    static std::optional<std::string> read(const std::string& path, int64_t maxBytes,
                                           std::string* error = nullptr);

private:
    void fail(const char* step, int err);

    std::string path_;
    std::string temp_;
    std::string error_;
    Existing existing_;
    Kind kind_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace zv
