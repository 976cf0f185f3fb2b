// The library scanner's cache file: saving and loading its roots, user files and recent files.
#include "state/AudioFileScanner.h"

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "state/AudioLibraryWalk.h"
#include "state/LibraryCache.h"

namespace zv {

namespace {

// Far beyond the cache of any real library (10,000 files take about 3 MB).
constexpr int64_t kMaxCacheBytes = int64_t(1) << 30;

void store(std::vector<LibraryCache::Item>& out, const std::vector<AudioLibraryItem>& items)
{
    out.reserve(items.size());
    for (const auto& i : items) {
        if (!i.fullPath) continue;
        out.push_back({i.name, i.file, i.category, i.description, i.tags, i.durationSeconds, *i.fullPath});
    }
}

std::vector<AudioLibraryItem> entries(std::vector<LibraryCache::Item>& stored, const char* prefix,
                                      const char* producer, const char* category)
{
    std::vector<AudioLibraryItem> out;
    out.reserve(stored.size());
    for (auto& s : stored) {
        AudioLibraryItem i;
        i.id = AudioLibraryWalk::itemId(prefix, s.fullPath);
        i.name = std::move(s.name);
        i.file = std::move(s.file);
        i.category = category ? std::string(category) : std::move(s.category);
        i.producer = producer;
        i.description = std::move(s.description);
        i.tags = std::move(s.tags);
        i.durationSeconds = s.durationSeconds;
        i.fullPath = std::move(s.fullPath);
        out.push_back(std::move(i));
    }
    return out;
}

} // namespace

QString AudioFileScanner::cachePath() { return paths::appData() + "/library-cache.json"; }

void AudioFileScanner::saveCache()
{
    LibraryCache cache;
    cache.scanRoots = scanRoots.get();
    store(cache.files, userFiles.get());
    store(cache.recentFiles, recentFiles.get());
    const QString path = cachePath();
    if (!paths::ensureDir(paths::appData())) {
        log::line("[AudioFileScanner] Cache save failed: cannot create the folder " + paths::appData().toStdString());
        return;
    }
    std::string text;
    try {
        text = cache.encode();
    } catch (const std::exception& e) {
        log::line(std::string("[AudioFileScanner] Cache save failed: ") + e.what());
        return;
    }
    std::string error;
    if (!AtomicFile::write(path.toStdString(), text, &error))
        log::line("[AudioFileScanner] Cache save failed: " + error);
}

void AudioFileScanner::loadCache()
{
    const std::string path = cachePath().toStdString();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        const std::string music = paths::music().toStdString();
        if (::stat(music.c_str(), &st) == 0) scanRoots = std::vector<std::string>{music};
        return;
    }
    std::string error;
    const std::optional<std::string> text = AtomicFile::read(path, kMaxCacheBytes, &error);
    if (!text) {
        log::line("[AudioFileScanner] Cache load failed: " + error);
        return;
    }
    LibraryCache cache;
    try {
        cache = LibraryCache::decode(*text);
    } catch (const std::exception& e) {
        log::line(std::string("[AudioFileScanner] Cache load failed: ") + e.what());
        return;
    }
    scanRoots = std::move(cache.scanRoots);
    userFiles = entries(cache.files, "scan-", "Library", nullptr);
    recentFiles = entries(cache.recentFiles, "recent-", "Recent", "Recent");
}

} // namespace zv
