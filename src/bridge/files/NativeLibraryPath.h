#pragma once
// Where the decoder and recorder bridges find their native library when the engine does not
// hand them a resolved path: the application's native-library folder, then the build tree's.
#include <optional>
#include <string>

namespace zv::files {

// Full path of lib<name>.so, or absent when neither folder holds it.
std::optional<std::string> findNativeLibrary(const std::string& name);

} // namespace zv::files
