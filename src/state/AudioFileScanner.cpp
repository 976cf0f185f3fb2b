// The library scanner: roots, scans and merges, recent files, stale entries and the watch.
#include "state/AudioFileScanner.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <unordered_set>

#include <sys/stat.h>

#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"
#include "state/AudioLibraryWalk.h"

namespace zv {

namespace {

bool isStale(const AudioLibraryItem& item)
{
    if (!item.fullPath || item.fullPath->empty()) return true;
    struct stat st {};
    return ::stat(item.fullPath->c_str(), &st) != 0;
}

bool underAnyRoot(const std::string& path, const std::vector<std::string>& roots)
{
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) { return path.starts_with(r); });
}

} // namespace

AudioFileScanner::AudioFileScanner(QObject* parent)
    : AudioFileScanner(std::make_shared<ForthDecodeEngine>(), parent)
{
}

AudioFileScanner::AudioFileScanner(std::shared_ptr<ForthDecodeEngine> decoder, QObject* parent)
    : ObservableObject(parent), decoder_(std::move(decoder)),
      scanQueue_(SerialQueue::named("com.zelvar.file-scanner"))
{
    if (!decoder_ || !decoder_->isAvailable())
        log::line("[AudioFileScanner] Decoder library zv_decode not found: durations are not read");
}

AudioFileScanner::~AudioFileScanner()
{
    gone_->store(true, std::memory_order_relaxed);
    stopWatching();
}

// --- Scans --------------------------------------------------------------------------------------

void AudioFileScanner::queueWalk(
    std::vector<std::string> roots, bool foldersOnly,
    std::function<void(AudioFileScanner&, std::vector<AudioLibraryItem>, std::vector<std::string>)> done)
{
    ++pendingScans_;
    QPointer<AudioFileScanner> self(this);
    // The paths listed now: their files are not probed again (the merge would drop them).
    auto known = std::make_shared<std::unordered_set<std::string>>();
    if (!foldersOnly)
        for (const auto& f : userFiles.get())
            if (f.fullPath) known->insert(*f.fullPath);
    scanQueue_.async([self, gone = gone_, decoder = decoder_, roots = std::move(roots), foldersOnly, known,
                      done = std::move(done)]() mutable {
        std::vector<AudioLibraryItem> items;
        std::vector<std::string> folders;
        AudioLibraryWalk::Options options;
        options.mode = foldersOnly ? AudioLibraryWalk::Mode::foldersOnly : AudioLibraryWalk::Mode::files;
        options.cancelled = gone.get();
        options.known = known.get();
        for (const auto& root : roots) {
            if (gone->load(std::memory_order_relaxed)) return;
            AudioLibraryWalk::Result r = AudioLibraryWalk::walk(root, decoder.get(), options);
            std::move(r.items.begin(), r.items.end(), std::back_inserter(items));
            std::move(r.folders.begin(), r.folders.end(), std::back_inserter(folders));
        }
        if (gone->load(std::memory_order_relaxed)) return;
        onMain([self, items = std::move(items), folders = std::move(folders), done = std::move(done)]() mutable {
            if (!self) return;
            --self->pendingScans_;
            done(*self, std::move(items), std::move(folders));
        });
    });
}

void AudioFileScanner::mergeScannedFiles(std::vector<AudioLibraryItem> items)
{
    std::set<std::string> known;
    for (const auto& f : userFiles.get())
        if (f.fullPath) known.insert(*f.fullPath);
    // A root removed while its walk ran does not come back through the walk's results.
    const std::vector<std::string>& roots = scanRoots.get();
    std::vector<AudioLibraryItem> kept;
    for (auto& item : items)
        if (!item.fullPath || (!known.contains(*item.fullPath) && underAnyRoot(*item.fullPath, roots)))
            kept.push_back(std::move(item));
    userFiles.modify([&](auto& list) { std::move(kept.begin(), kept.end(), std::back_inserter(list)); });
}

void AudioFileScanner::scanAll()
{
    if (isScanning.get()) return;
    isScanning = true;
    queueWalk(scanRoots.get(), false, [](AudioFileScanner& s, auto items, auto folders) {
        s.mergeScannedFiles(std::move(items));
        s.isScanning = false;
        s.saveCache();
        s.watchFolders(folders);
    });
}

void AudioFileScanner::scanDirectory(const std::string& path)
{
    queueWalk({path}, false, [](AudioFileScanner& s, auto items, auto folders) {
        s.mergeScannedFiles(std::move(items));
        s.saveCache();
        s.watchFolders(folders);
    });
}

void AudioFileScanner::addScanRoot(const std::string& path)
{
    const auto& roots = scanRoots.get();
    if (std::find(roots.begin(), roots.end(), path) != roots.end()) return;
    scanRoots.modify([&](auto& list) { list.push_back(path); });
    stopWatching();
    startWatching();
    scanDirectory(path);
}

void AudioFileScanner::removeScanRoot(const std::string& path)
{
    scanRoots.modify([&](auto& list) { std::erase(list, path); });
    userFiles.modify([&](auto& list) {
        std::erase_if(list, [&](const AudioLibraryItem& f) { return f.fullPath && f.fullPath->starts_with(path); });
    });
    stopWatching();
    if (!scanRoots.get().empty()) startWatching();
    saveCache();
}

// --- Recent files and stale entries ---------------------------------------------------------------

void AudioFileScanner::addRecent(const std::string& path)
{
    const AudioLibraryWalk::FileMeta meta = AudioLibraryWalk::probe(path, decoder_.get());
    const size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    AudioLibraryItem item;
    item.id = AudioLibraryWalk::itemId("recent-", path);
    item.name = AudioLibraryWalk::displayName(file);
    item.file = file;
    item.category = "Recent";
    item.producer = "Recent";
    item.description = meta.description;
    item.tags = {AudioLibraryWalk::lowerExtension(file)};
    item.durationSeconds = meta.duration;
    item.fullPath = path;
    recentFiles.modify([&](auto& list) {
        std::erase_if(list, [&](const AudioLibraryItem& f) { return f.fullPath == path; });
        list.insert(list.begin(), std::move(item));
        if (list.size() > kMaxRecentFiles) list.resize(kMaxRecentFiles);
    });
    saveCache();
}

void AudioFileScanner::removeFile(const std::string& id)
{
    const auto match = [&](const AudioLibraryItem& f) { return f.id == id; };
    userFiles.modify([&](auto& list) { std::erase_if(list, match); });
    recentFiles.modify([&](auto& list) { std::erase_if(list, match); });
    saveCache();
}

int64_t AudioFileScanner::staleFileCount() const
{
    const auto count = [](const std::vector<AudioLibraryItem>& list) {
        return static_cast<int64_t>(std::count_if(list.begin(), list.end(), isStale));
    };
    return count(userFiles.get()) + count(recentFiles.get());
}

void AudioFileScanner::removeStaleFiles()
{
    userFiles.modify([](auto& list) { std::erase_if(list, isStale); });
    recentFiles.modify([](auto& list) { std::erase_if(list, isStale); });
    saveCache();
}

// --- Watch ----------------------------------------------------------------------------------------

void AudioFileScanner::startWatching()
{
    if (watcher_ || scanRoots.get().empty()) return;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &AudioFileScanner::folderChanged);
    latency_ = new QTimer(this);
    latency_->setSingleShot(true);
    latency_->setInterval(kWatchLatencyMs);
    connect(latency_, &QTimer::timeout, this, &AudioFileScanner::handleFolderChanges);
    // The roots at once; the folders below them once a folder walk has listed them.
    std::vector<std::string> roots = scanRoots.get();
    watchFolders(roots);
    queueWalk(std::move(roots), true, [](AudioFileScanner& s, auto, auto folders) { s.watchFolders(folders); });
}

void AudioFileScanner::stopWatching()
{
    if (!watcher_) return;
    delete watcher_;
    watcher_ = nullptr;
    delete latency_;
    latency_ = nullptr;
    watched_.clear();
    changedFolders_.clear();
}

std::vector<std::string> AudioFileScanner::watchedFolders() const
{
    std::vector<std::string> out;
    for (const auto& f : watched_) out.push_back(f.toStdString());
    return out;
}

void AudioFileScanner::watchFolders(const std::vector<std::string>& folders)
{
    if (!watcher_) return;
    QStringList add;
    for (const auto& f : folders) {
        const QString q = QString::fromStdString(f);
        struct stat st {};
        if (watched_.contains(q) || ::stat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (!underAnyRoot(f, scanRoots.get())) continue;
        add << q;
    }
    if (add.isEmpty()) return;
    const QStringList failed = watcher_->addPaths(add);
    for (const auto& q : add)
        if (!failed.contains(q)) watched_.insert(q);
    if (!failed.isEmpty())
        log::line("[AudioFileScanner] Cannot watch " + std::to_string(failed.size()) +
                  " folders (first: " + failed.first().toStdString() + "); they are rescanned only by hand");
}

void AudioFileScanner::folderChanged(const QString& path)
{
    // A folder that went away is dropped from the watch by the watcher itself; forget it too, so
    // one made again under its name is watched again.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) watched_.erase(path);
    changedFolders_.insert(path);
    if (!latency_->isActive()) latency_->start();
}

void AudioFileScanner::handleFolderChanges()
{
    const std::set<QString> folders = std::exchange(changedFolders_, {});
    for (const auto& f : folders) scanDirectory(f.toStdString());
}

} // namespace zv
