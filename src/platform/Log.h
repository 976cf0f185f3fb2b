#pragma once
// One-line logging: "[Tag] message" or "Class: message" lines on standard output (or error),
// plus an optional console sink that an in-app console can attach. Never call from the audio
// thread.
#include <functional>
#include <string>
#include <string_view>

namespace zv::log {

// Writes one line to standard output, and to the console sink when one is attached.
void line(std::string_view text);
// Writes one line to standard error, and to the console sink when one is attached.
void errorLine(std::string_view text);
// "[tag] message" on standard output.
void tagged(std::string_view tag, std::string_view message);

using Sink = std::function<void(const std::string&)>;
// Attaches (or with an empty function, detaches) the console sink. Thread-safe.
void setConsoleSink(Sink sink);
// Sends a line to the console sink only; dropped when none is attached.
void toConsole(std::string_view text);

} // namespace zv::log
