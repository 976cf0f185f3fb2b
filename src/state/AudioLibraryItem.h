#pragma once
// One entry of the audio library: a user file found by the scanner, a recently opened file, or a
// built-in sample of the library panel.
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct AudioLibraryItem {
    std::string id;          // "scan-" / "recent-" and a hash of the full path for scanner entries
    std::string name;        // display name
    std::string file;        // file name with extension
    std::string category;    // containing folder's name; "Recent" for recent files
    std::string producer;    // group label: "Library" or "Recent"
    std::string description; // "44100Hz 2ch WAV"
    std::vector<std::string> tags; // the lower-case extension for scanner entries
    double durationSeconds = 0;    // 0 when the file has no readable length
    std::optional<std::string> fullPath; // absent when no file backs the entry

    bool operator==(const AudioLibraryItem&) const = default;
};

} // namespace zv
