#include "bridge/packages/PackageError.h"

#include <cstring>

namespace zv {

PackageError PackageError::downloadFailed(int status)
{
    PackageError e;
    e.kind_ = Kind::downloadFailed;
    e.code_ = status;
    return e;
}

PackageError PackageError::checksumMismatch(std::string expected, std::string actual)
{
    PackageError e;
    e.kind_ = Kind::checksumMismatch;
    e.first_ = std::move(expected);
    e.second_ = std::move(actual);
    return e;
}

PackageError PackageError::checksumMissing()
{
    PackageError e;
    e.kind_ = Kind::checksumMissing;
    return e;
}

PackageError PackageError::extractionFailed(std::string reason)
{
    PackageError e;
    e.kind_ = Kind::extractionFailed;
    e.first_ = std::move(reason);
    return e;
}

PackageError PackageError::platform(std::string domain, int code, std::string message)
{
    PackageError e;
    e.kind_ = Kind::platform;
    e.code_ = code;
    e.first_ = std::move(domain);
    e.second_ = std::move(message);
    return e;
}

PackageError PackageError::posix(int err, const std::string& what)
{
    return platform("POSIX", err, what + ": " + std::strerror(err));
}

std::string PackageError::description() const
{
    switch (kind_) {
    case Kind::downloadFailed: return "Download failed (HTTP " + std::to_string(code_) + ")";
    case Kind::checksumMismatch: return "Checksum mismatch\n  expected: " + first_ + "\n  actual:   " + second_;
    case Kind::checksumMissing: return "The pack has no checksum, so its archive cannot be verified";
    case Kind::extractionFailed: return "Extraction failed: " + first_;
    case Kind::platform: return second_;
    }
    return {};
}

std::string PackageError::text() const
{
    switch (kind_) {
    case Kind::downloadFailed: return "downloadFailed(" + std::to_string(code_) + ")";
    case Kind::checksumMismatch: return "checksumMismatch(expected: \"" + first_ + "\", actual: \"" + second_ + "\")";
    case Kind::checksumMissing: return "checksumMissing";
    case Kind::extractionFailed: return "extractionFailed(\"" + first_ + "\")";
    case Kind::platform: return first_ + " error " + std::to_string(code_) + ": " + second_;
    }
    return {};
}

} // namespace zv
