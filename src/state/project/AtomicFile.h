#pragma once
// Whole-file reads and atomic whole-file writes for documents. A write goes to a temporary file
// in the target's folder, is flushed to disk and then renamed over the target, so the target
// holds either its old bytes or all the new ones, never a mix. A failed write removes its
// temporary file and leaves the target as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv::project {

class AtomicFile {
public:
    enum class Existing {
        replace, // an existing file is replaced (its permissions are kept)
        keep,    // an existing file makes the write fail with "File exists"
    };

    // True when the whole text is in place at the path. A path that is a link to an existing
    // file writes that file. `error` receives a readable reason on failure.
    static bool write(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                      Existing existing = Existing::replace);

    // The whole content of a regular file of at most maxBytes; absent with a reason otherwise.
    static std::optional<std::string> read(const std::string& path, int64_t maxBytes,
                                           std::string* error = nullptr);
};

} // namespace zv::project
