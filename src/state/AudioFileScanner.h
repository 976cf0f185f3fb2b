#pragma once
// The audio library scanner: the folders to search (scan roots), every audio file found below
// them (user files), the files opened most recently (at most 50), and a watch that rescans a
// folder when something in it changes. Its lists survive across launches in the library cache
// file (<app data>/library-cache.json). Main thread; folder walks and header probes run on the
// serial queue "com.zelvar.file-scanner", and their results are merged here.
//
// The watch covers every folder below the roots (one inotify watch per folder); events are
// gathered for a second, then each changed folder is scanned once. The watch and any walk still
// running end when the scanner goes.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "state/AudioLibraryItem.h"
#include "state/ObservableObject.h"

class QFileSystemWatcher;
class QTimer;

namespace zv {

class ForthDecodeEngine;
class SerialQueue;

class AudioFileScanner : public ObservableObject {
    Q_OBJECT
public:
    // Reads no file, scans nothing and starts no watch. The decoder defaults to the zv_decode
    // library (durations stay 0 without it).
    explicit AudioFileScanner(QObject* parent = nullptr);
    AudioFileScanner(std::shared_ptr<ForthDecodeEngine> decoder, QObject* parent = nullptr);
    ~AudioFileScanner() override;

    Published<std::vector<AudioLibraryItem>> userFiles{this};
    Published<std::vector<AudioLibraryItem>> recentFiles{this}; // newest first
    Published<bool> isScanning{this, false};
    Published<std::vector<std::string>> scanRoots{this};

    static constexpr std::size_t kMaxRecentFiles = 50;
    // Events arriving within this time are handled together.
    static constexpr int kWatchLatencyMs = 1000;
    static QString cachePath();

    // Registers a folder, restarts the watch over the roots and scans the folder.
    void addScanRoot(const std::string& path);
    // Drops a folder and every user file whose path starts with it (as text).
    void removeScanRoot(const std::string& path);
    // Rescans every root in the background; ignored while a full scan runs.
    void scanAll();
    void startWatching();
    void stopWatching();
    bool isWatching() const { return watcher_ != nullptr; }
    // The folders the watch covers now.
    std::vector<std::string> watchedFolders() const;
    // Puts a file at the front of the recent files (probing it now) and keeps at most 50.
    void addRecent(const std::string& path);
    void removeFile(const std::string& id);
    // Entries of both lists whose file is gone (or that name no file).
    int64_t staleFileCount() const;
    void removeStaleFiles();

    // The cache file (AudioFileScannerCache.cpp).
    void saveCache();
    void loadCache();

    // Walks queued and not merged yet.
    int pendingScans() const { return pendingScans_; }

private:
    void scanDirectory(const std::string& path);
    void mergeScannedFiles(std::vector<AudioLibraryItem> items);
    void watchFolders(const std::vector<std::string>& folders);
    void folderChanged(const QString& path);
    void handleFolderChanges();
    // Runs a walk job on the scan queue and hands its items and folders to `done` on the main
    // thread, unless the scanner is gone by then.
    void queueWalk(std::vector<std::string> roots, bool foldersOnly,
                   std::function<void(AudioFileScanner&, std::vector<AudioLibraryItem>,
                                      std::vector<std::string>)> done);

    std::shared_ptr<ForthDecodeEngine> decoder_;
    SerialQueue& scanQueue_;
    // Set when the scanner goes; running walks stop at their next entry.
    std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* latency_ = nullptr;
    std::set<QString> changedFolders_;
    std::set<QString> watched_;
    int pendingScans_ = 0;
};

} // namespace zv
