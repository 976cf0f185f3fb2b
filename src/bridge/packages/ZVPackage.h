#pragma once
// One content pack of the registry: what it is, where its archive comes from, the archive's
// SHA-256 digest and format, and the folder (under the application's data folder) it installs
// into. The JSON form uses the field names as keys, all required.
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zv {

struct ZVPackage {
    enum class Format { tarXz, zip };

    std::string id;            // key of its status; names its state and download files
    std::string name;
    std::string description;
    std::string version;       // what an install of this entry records
    QUrl url;                  // https address, or a local file
    int64_t sizeBytes = 0;     // for display
    std::string sha256;        // 64 hex digits; empty or all zeros cannot be verified
    Format format = Format::tarXz;
    std::string installSubdir; // one plain folder name

    bool operator==(const ZVPackage&) const = default;

    static std::string formatText(Format f);                       // "tar.xz", "zip"
    static std::optional<Format> formatFromText(std::string_view text);

    // True for a single plain file or folder name: not empty, no "/", not "." or "..".
    static bool isPlainName(const std::string& name);

    nlohmann::json toJson() const;
    // Throws std::runtime_error naming the first fault.
    static ZVPackage fromJson(const nlohmann::json& j);
};

} // namespace zv

template <>
struct std::hash<zv::ZVPackage> {
    std::size_t operator()(const zv::ZVPackage& p) const noexcept;
};
