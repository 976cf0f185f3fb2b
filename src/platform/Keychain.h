#pragma once
// Secrets live in the desktop keychain (Secret Service), never in the settings file or a log.
// Reads and writes are asynchronous; the reply runs on the calling thread's event loop.
#include <QString>
#include <functional>

namespace zv::keychain {

// Delivers the stored text, or an empty string when there is none or no keychain answers
// (ok is false only for a keychain failure, not for a missing entry).
void read(const QString& service, const QString& account,
          std::function<void(const QString& secret, bool ok)> done);
void write(const QString& service, const QString& account, const QString& secret,
           std::function<void(bool ok)> done = {});

} // namespace zv::keychain
