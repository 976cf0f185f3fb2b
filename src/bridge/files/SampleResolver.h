#pragma once
// Where a named sample file is found: the application's "LibrarySamples" resources first, then
// the user's samples folder. Names are plain file names; anything that could leave those folders
// is refused.
#include <optional>
#include <string>

namespace zv {

struct SampleResolver {
    // The user's application data folder followed by "Samples".
    static std::string externalSamplesDirectory();
    static std::optional<std::string> resolve(const std::string& name, const std::string& ext);
};

} // namespace zv
