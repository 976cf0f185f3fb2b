#pragma once
// The library cache file: the scanner's roots, user files and recent files as one compact JSON
// object {"version": 1, "scanRoots": [...], "files": [...], "recentFiles": [...]}, each item
// {"name", "file", "category", "description", "tags", "durationSeconds", "fullPath"}. Every key
// is required on reading with its JSON type; "version" is read but never compared.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct LibraryCache {
    struct Item {
        std::string name;
        std::string file;
        std::string category;
        std::string description;
        std::vector<std::string> tags;
        double durationSeconds = 0;
        std::string fullPath;
    };

    int64_t version = 1;
    std::vector<std::string> scanRoots;
    std::vector<Item> files;
    std::vector<Item> recentFiles;

    // Compact JSON text. Entries and roots whose text is not UTF-8 (file names are bytes) are
    // left out.
    std::string encode() const;
    // Throws project::DecodeError naming the first fault.
    static LibraryCache decode(std::string_view text);
};

} // namespace zv
