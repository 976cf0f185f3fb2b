// The preset store: loading, saving, deleting, the browser's filter and the tag list.
#include "models/PresetManager.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "state/project/JsonCoding.h"

namespace zv {

namespace {

constexpr const char* kExtension = ".zvpreset";
// Far beyond any preset; a larger file is not one of ours.
constexpr int64_t kMaxPresetBytes = 4 << 20;

// The entry names of a folder in the order the file system gives them; false when it cannot be
// listed.
bool listFolder(const std::string& dir, std::vector<std::string>& names, std::string* error)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return true;
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

enum class Holder { nothing, same, other };

// What the file at the path holds with respect to a preset id: nothing there, that preset, or
// anything else (another preset, a damaged file, a folder).
Holder holderOf(const std::string& path, const std::string& id)
{
    if (!exists(path)) return Holder::nothing;
    const std::optional<std::string> bytes = AtomicFile::read(path, kMaxPresetBytes);
    if (!bytes) return Holder::other;
    try {
        return SynthPreset::decode(*bytes).id == id ? Holder::same : Holder::other;
    } catch (const std::exception&) {
        return Holder::other;
    }
}

// True when the file name is <stem>.zvpreset or <stem>_<n>.zvpreset inside dir.
bool isFileOfStem(const std::string& path, const std::string& dir, const std::string& stem)
{
    const std::string prefix = dir + "/" + stem;
    if (!path.starts_with(prefix) || !path.ends_with(kExtension)) return false;
    const std::string_view middle(path.data() + prefix.size(),
                                  path.size() - prefix.size() - std::strlen(kExtension));
    if (middle.empty()) return true;
    if (middle.size() < 2 || middle[0] != '_') return false;
    return std::all_of(middle.begin() + 1, middle.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

PresetManager::PresetManager(std::optional<std::string> baseDir, QObject* parent)
    : ObservableObject(parent), baseDir_(baseDir ? std::move(*baseDir) : defaultBaseDir())
{
    ensureDirectoryExists(baseDir_);
    loadAllPresets();
}

std::string PresetManager::defaultBaseDir()
{
    return (paths::documents() + "/Zelvar/Presets").toStdString();
}

void PresetManager::ensureDirectoryExists(const std::string& dir)
{
    if (isDirectory(dir)) return;
    paths::ensureDir(QString::fromStdString(dir)); // a failure shows when the save writes
}

std::string PresetManager::sanitizeFilename(const std::string& name)
{
    const QList<uint> scalars = QString::fromStdString(name).toUcs4();
    QString out;
    out.reserve(scalars.size());
    for (const uint c : scalars) {
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c)) out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        else out += QLatin1Char('_');
    }
    return out.isEmpty() ? std::string("preset") : out.toStdString();
}

std::string PresetManager::typeDir(const SynthPreset& preset) const
{
    // The type names a folder: sanitised like a name, so a type read from a file can never
    // point the save outside the store.
    return baseDir_ + "/" + sanitizeFilename(preset.instrumentType);
}

void PresetManager::remember(const std::string& id, const std::string& path)
{
    auto& list = files_[id];
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

std::optional<std::string> PresetManager::fileOf(const std::string& id) const
{
    const auto it = files_.find(id);
    if (it == files_.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

bool PresetManager::freeFor(const std::string& path, const std::string& id) const
{
    for (const auto& [other, list] : files_)
        if (other != id && std::find(list.begin(), list.end(), path) != list.end()) return false;
    return holderOf(path, id) != Holder::other;
}

std::string PresetManager::fileForSave(const SynthPreset& preset) const
{
    const std::string dir = typeDir(preset);
    const std::string stem = sanitizeFilename(preset.name);
    if (const auto it = files_.find(preset.id); it != files_.end())
        for (auto f = it->second.rbegin(); f != it->second.rend(); ++f)
            if (isFileOfStem(*f, dir, stem) && holderOf(*f, preset.id) != Holder::other) return *f;
    for (int n = 1;; ++n) {
        const std::string candidate =
            dir + "/" + stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + kExtension;
        if (freeFor(candidate, preset.id)) return candidate;
    }
}

void PresetManager::loadAllPresets()
{
    presets = {};
    files_.clear();
    std::vector<std::string> types;
    if (!listFolder(baseDir_, types, nullptr)) {
        installFactoryPresets();
        return;
    }
    std::vector<SynthPreset> loaded;
    for (const auto& type : types) {
        const std::string dir = baseDir_ + "/" + type;
        if (!isDirectory(dir)) continue;
        std::vector<std::string> names;
        std::string why;
        if (!listFolder(dir, names, &why)) {
            log::line("[PresetManager] Skipping " + dir + ": " + why);
            continue;
        }
        for (const auto& name : names) {
            if (!name.ends_with(kExtension)) continue;
            const std::string path = dir + "/" + name;
            std::string error;
            const std::optional<std::string> bytes = AtomicFile::read(path, kMaxPresetBytes, &error);
            if (!bytes) {
                log::line("[PresetManager] Skipping " + path + ": " + error);
                continue;
            }
            try {
                loaded.push_back(SynthPreset::decode(*bytes));
                remember(loaded.back().id, path);
            } catch (const std::exception& e) {
                log::line("[PresetManager] Skipping " + path + ": " + e.what());
            }
        }
    }
    const bool empty = loaded.empty();
    presets = std::move(loaded);
    if (empty) installFactoryPresets();
}

void PresetManager::installFactoryPresets()
{
    for (const auto& preset : factoryRiroDurevPresets()) (void)savePreset(preset);
}

bool PresetManager::savePreset(const SynthPreset& preset)
{
    ensureDirectoryExists(typeDir(preset));
    std::string text;
    try {
        text = preset.encode();
    } catch (const std::exception&) {
        log::line("[PresetManager] Failed to encode preset: " + preset.name);
        return false;
    }
    const std::string path = fileForSave(preset);
    if (!AtomicFile::write(path, text)) return false;
    remember(preset.id, path);
    presets.modify([&](auto& list) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const SynthPreset& p) { return p.id == preset.id; });
        if (it != list.end()) *it = preset;
        else list.push_back(preset);
    });
    return true;
}

bool PresetManager::deletePreset(const SynthPreset& preset)
{
    std::vector<std::string> targets;
    if (const auto it = files_.find(preset.id); it != files_.end()) targets = it->second;
    else targets.push_back(typeDir(preset) + "/" + sanitizeFilename(preset.name) + kExtension);
    for (const auto& path : targets) {
        // Only a file that still holds this preset goes; one rewritten since by another store,
        // or damaged by hand, stays.
        if (holderOf(path, preset.id) != Holder::same) continue;
        if (::unlink(path.c_str()) != 0) {
            log::line(std::string("[PresetManager] Failed to delete: ") + path + ": " + std::strerror(errno));
            return false;
        }
    }
    files_.erase(preset.id);
    presets.modify([&](auto& list) {
        std::erase_if(list, [&](const SynthPreset& p) { return p.id == preset.id; });
    });
    return true;
}

std::vector<SynthPreset> PresetManager::filteredPresets() const
{
    std::vector<SynthPreset> out;
    const QString query = QString::fromStdString(searchQuery.get()).toLower();
    const auto contains = [&](const std::string& text) {
        return QString::fromStdString(text).toLower().contains(query);
    };
    const std::optional<std::string>& tag = selectedTag.get();
    for (const auto& p : presets.get()) {
        if (!query.isEmpty() && !contains(p.name) &&
            std::none_of(p.tags.begin(), p.tags.end(), contains) && !contains(p.instrumentType))
            continue;
        if (tag && !tag->empty() && std::find(p.tags.begin(), p.tags.end(), *tag) == p.tags.end())
            continue;
        out.push_back(p);
    }
    if (sortByDate.get()) {
        std::stable_sort(out.begin(), out.end(), [](const SynthPreset& a, const SynthPreset& b) {
            return a.createdDate > b.createdDate;
        });
    } else {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(out.begin(), out.end(), [&](const SynthPreset& a, const SynthPreset& b) {
            return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
        });
    }
    return out;
}

std::vector<std::string> PresetManager::allTags() const
{
    std::set<std::string> tags; // UTF-8 byte order is the order of the scalar values
    for (const auto& p : presets.get()) tags.insert(p.tags.begin(), p.tags.end());
    return {tags.begin(), tags.end()};
}

} // namespace zv
