#include "state/LibraryCache.h"

#include <QUtf8StringView>
#include <cmath>
#include <nlohmann/json.hpp>

#include "state/project/JsonCoding.h"

namespace zv {

using project::JsonReader;
using project::PathScope;
using json = nlohmann::json;

namespace {

bool isUtf8(const std::string& s) { return QUtf8StringView(s).isValidUtf8(); }

// JSON holds only UTF-8 text; a file whose name is not (file names are bytes) is left out of
// the cache rather than failing the whole save, and a scan finds it again.
bool writable(const LibraryCache::Item& item)
{
    return isUtf8(item.name) && isUtf8(item.file) && isUtf8(item.category) && isUtf8(item.description) &&
           isUtf8(item.fullPath) && std::all_of(item.tags.begin(), item.tags.end(), isUtf8);
}

json itemJson(const LibraryCache::Item& item)
{
    json j = json::object();
    j["name"] = item.name;
    j["file"] = item.file;
    j["category"] = item.category;
    j["description"] = item.description;
    j["tags"] = item.tags;
    // A length that is not a number has no JSON form; it means "unknown", which is 0.
    j["durationSeconds"] = std::isfinite(item.durationSeconds) ? item.durationSeconds : 0.0;
    j["fullPath"] = item.fullPath;
    return j;
}

std::vector<std::string> strings(JsonReader& r, json& j)
{
    std::vector<std::string> out;
    size_t i = 0;
    auto& list = r.array(j);
    out.reserve(list.size());
    for (auto& e : list) {
        PathScope s(r.path(), i++);
        out.push_back(r.string(e));
    }
    return out;
}

LibraryCache::Item readItem(JsonReader& r, json& j)
{
    LibraryCache::Item item;
    enum : uint32_t { kName = 1, kFile = 2, kCategory = 4, kDescription = 8, kTags = 16, kDuration = 32, kPath = 64 };
    uint32_t seen = 0;
    for (auto& [key, value] : r.object(j)) {
        PathScope s(r.path(), std::string_view(key));
        if (key == "name") {
            item.name = r.string(value);
            seen |= kName;
        } else if (key == "file") {
            item.file = r.string(value);
            seen |= kFile;
        } else if (key == "category") {
            item.category = r.string(value);
            seen |= kCategory;
        } else if (key == "description") {
            item.description = r.string(value);
            seen |= kDescription;
        } else if (key == "tags") {
            item.tags = strings(r, value);
            seen |= kTags;
        } else if (key == "durationSeconds") {
            item.durationSeconds = r.float64(value);
            seen |= kDuration;
        } else if (key == "fullPath") {
            item.fullPath = r.string(value);
            seen |= kPath;
        }
    }
    r.requireKeys(seen, 127,
                  {"name", "file", "category", "description", "tags", "durationSeconds", "fullPath"});
    return item;
}

std::vector<LibraryCache::Item> readItems(JsonReader& r, json& j)
{
    std::vector<LibraryCache::Item> out;
    auto& list = r.array(j);
    out.reserve(list.size());
    size_t i = 0;
    for (auto& e : list) {
        PathScope s(r.path(), i++);
        out.push_back(readItem(r, e));
    }
    return out;
}

} // namespace

std::string LibraryCache::encode() const
{
    json files_ = json::array();
    for (const auto& f : files)
        if (writable(f)) files_.push_back(itemJson(f));
    json recent = json::array();
    for (const auto& f : recentFiles)
        if (writable(f)) recent.push_back(itemJson(f));
    json roots = json::array();
    for (const auto& r : scanRoots)
        if (isUtf8(r)) roots.push_back(r);
    json root = json::object();
    root["version"] = version;
    root["scanRoots"] = std::move(roots);
    root["files"] = std::move(files_);
    root["recentFiles"] = std::move(recent);
    return root.dump();
}

LibraryCache LibraryCache::decode(std::string_view text)
{
    json root = project::parseJson(text);
    JsonReader r;
    LibraryCache cache;
    enum : uint32_t { kVersion = 1, kRoots = 2, kFiles = 4, kRecent = 8 };
    uint32_t seen = 0;
    for (auto& [key, value] : r.object(root)) {
        PathScope s(r.path(), std::string_view(key));
        if (key == "version") {
            cache.version = r.int64(value);
            seen |= kVersion;
        } else if (key == "scanRoots") {
            cache.scanRoots = strings(r, value);
            seen |= kRoots;
        } else if (key == "files") {
            cache.files = readItems(r, value);
            seen |= kFiles;
        } else if (key == "recentFiles") {
            cache.recentFiles = readItems(r, value);
            seen |= kRecent;
        }
    }
    r.requireKeys(seen, 15, {"version", "scanRoots", "files", "recentFiles"});
    return cache;
}

} // namespace zv
