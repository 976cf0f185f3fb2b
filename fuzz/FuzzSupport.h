#pragma once
// Shared by the fuzz targets: a private scratch folder (and home) for the process, and a way to
// hand an input to code that reads files.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv::fuzz {

// A folder of this process's own, removed at exit; HOME and the XDG folders point into it, so
// no target touches a real home folder.
const std::string& scratchFolder();

// Writes the input to one file in the scratch folder (replacing what was there); its path.
const std::string& writeInput(const uint8_t* data, size_t size);

// Stops the process the way a sanitizer finding does, with the reason on standard error.
[[noreturn]] void fail(const char* what);

} // namespace zv::fuzz
