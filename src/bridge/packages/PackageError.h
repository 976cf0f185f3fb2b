#pragma once
// Why a content-pack install or uninstall failed. Each failure has a readable description (for
// dialogs) and a plain text form, which is what a pack's `failed` status carries:
//   downloadFailed(404)
//   checksumMismatch(expected: "ab…", actual: "cd…")
//   checksumMissing
//   extractionFailed("entry \"../x\" would land outside the pack's folder")
// and for errors of the file system or the network "<domain> error <code>: <message>".
#include <string>

namespace zv {

class PackageError {
public:
    enum class Kind { downloadFailed, checksumMismatch, checksumMissing, extractionFailed, platform };

    // The HTTP status of the reply, or -1 when the reply was not an HTTP reply.
    static PackageError downloadFailed(int status);
    static PackageError checksumMismatch(std::string expected, std::string actual);
    // The pack carries no digest (empty or only zeros), so its archive cannot be trusted.
    static PackageError checksumMissing();
    static PackageError extractionFailed(std::string reason);
    // An error of the file system ("POSIX", errno), the network ("QNetworkReply", its code) or
    // anything else with a domain of its own.
    static PackageError platform(std::string domain, int code, std::string message);
    static PackageError posix(int err, const std::string& what);

    Kind kind() const { return kind_; }
    int code() const { return code_; }
    const std::string& expected() const { return first_; }
    const std::string& actual() const { return second_; }

    std::string description() const;
    std::string text() const;

private:
    Kind kind_ = Kind::platform;
    int code_ = 0;
    std::string first_;  // expected digest, reason, domain
    std::string second_; // actual digest, message
};

} // namespace zv
