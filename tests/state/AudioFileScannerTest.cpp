// The library scanner: roots, full and per-folder scans and their merges, recent files, stale
// entries, the folder watch, and the engine state reporting the files it opens.
#include <QFileInfo>
#include <QThread>

#include "LibraryFixture.h"
#include "LifecycleFixture.h"
#include "bridge/files/PrintToTrack.h"
#include "state/AudioFileScanner.h"
#include "state/AudioLibraryWalk.h"
#include "state/EngineState.h"

using namespace zv;
using namespace zv::test;

namespace {

class ScannerTest : public LibraryTest {
protected:
    void settle(AudioFileScanner& s) { ASSERT_TRUE(waitFor([&] { return s.pendingScans() == 0; }, 20000)); }
    std::vector<std::string> paths(const std::vector<AudioLibraryItem>& items)
    {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.fullPath.value_or(""));
        return out;
    }
};

} // namespace

TEST_F(ScannerTest, ANewScannerDoesNothingUntilAsked)
{
    wav("a.wav");
    AudioFileScanner s;
    EXPECT_TRUE(s.userFiles.get().empty());
    EXPECT_TRUE(s.scanRoots.get().empty());
    EXPECT_FALSE(s.isWatching());
    s.startWatching();
    EXPECT_FALSE(s.isWatching()) << "no roots, no watch";
    EXPECT_FALSE(QFileInfo::exists(AudioFileScanner::cachePath()));
}

TEST_F(ScannerTest, AddingARootScansItOnceAndSavesTheCache)
{
    wav("Kicks/k1.wav");
    wav("Kicks/sub/k2.wav");
    AudioFileScanner s;
    s.addScanRoot(root());
    EXPECT_TRUE(s.isWatching()) << "adding a root restarts the watch over the roots";
    settle(s);
    EXPECT_EQ(s.userFiles.get().size(), 2u);
    EXPECT_FALSE(s.isScanning.get()) << "a folder scan is not a full scan";
    EXPECT_TRUE(QFileInfo::exists(AudioFileScanner::cachePath()));

    s.addScanRoot(root());
    EXPECT_EQ(s.pendingScans(), 0) << "a registered root neither scans nor restarts anything";
    EXPECT_EQ(s.scanRoots.get().size(), 1u);
    s.addScanRoot(root() + "/");
    EXPECT_EQ(s.scanRoots.get().size(), 2u) << "roots are compared as text";
    settle(s);
    EXPECT_EQ(s.userFiles.get().size(), 2u) << "the same files are not merged twice";
}

TEST_F(ScannerTest, FullScansMergeOnlyNewPathsAndOverlappingRootsListTwiceOnce)
{
    wav("a.wav");
    wav("Inner/b.wav");
    AudioFileScanner s;
    s.scanRoots = std::vector<std::string>{root(), at("Inner")};
    s.scanAll();
    EXPECT_TRUE(s.isScanning.get());
    s.scanAll();
    EXPECT_EQ(s.pendingScans(), 1) << "a full scan while one runs is ignored";
    settle(s);
    EXPECT_FALSE(s.isScanning.get());
    EXPECT_EQ(count(s.userFiles.get(), at("a.wav")), 1);
    EXPECT_EQ(count(s.userFiles.get(), at("Inner/b.wav")), 2) << "one batch holding a path twice keeps both";

    wav("c.wav");
    s.scanAll();
    settle(s);
    EXPECT_EQ(count(s.userFiles.get(), at("Inner/b.wav")), 2) << "later scans add no further copies";
    EXPECT_EQ(count(s.userFiles.get(), at("c.wav")), 1);
    EXPECT_EQ(s.userFiles.get().size(), 4u);

    ASSERT_TRUE(QFile::remove(QString::fromStdString(at("c.wav"))));
    s.scanAll();
    settle(s);
    EXPECT_EQ(count(s.userFiles.get(), at("c.wav")), 1) << "a merge never removes a file that went";
    EXPECT_EQ(s.staleFileCount(), 1);

    AudioFileScanner empty;
    empty.scanAll();
    settle(empty);
    EXPECT_FALSE(empty.isScanning.get()) << "no roots: an empty merge that still ends the scan";
}

TEST_F(ScannerTest, RemovingARootDropsTheFilesBelowItAsText)
{
    wav("Music/a.wav");
    wav("Music2/b.wav");
    AudioFileScanner s;
    s.addScanRoot(at("Music"));
    s.addScanRoot(at("Music2"));
    settle(s);
    s.addRecent(at("Music/a.wav"));
    ASSERT_EQ(s.userFiles.get().size(), 2u);
    s.removeScanRoot(at("Music"));
    EXPECT_TRUE(s.userFiles.get().empty()) << "Music2 starts with Music";
    EXPECT_EQ(s.recentFiles.get().size(), 1u) << "recent files stay";
    EXPECT_EQ(s.scanRoots.get(), std::vector<std::string>{at("Music2")});
    EXPECT_TRUE(s.isWatching());
    s.removeScanRoot(at("Music2"));
    EXPECT_FALSE(s.isWatching()) << "no root left, no watch";
}

TEST_F(ScannerTest, ARootRemovedWhileItsScanRunsDoesNotComeBack)
{
    for (int i = 0; i < 30; ++i) wav("Big/f" + std::to_string(i) + ".wav");
    AudioFileScanner s;
    s.addScanRoot(at("Big"));
    s.removeScanRoot(at("Big"));
    settle(s);
    EXPECT_TRUE(s.userFiles.get().empty());
}

TEST_F(ScannerTest, RecentFilesAreNewestFirstAndCappedAtFifty)
{
    AudioFileScanner s;
    wav("r/first.wav", 48000, 1, 24000);
    s.addRecent(at("r/first.wav"));
    const AudioLibraryItem& first = s.recentFiles.get().front();
    EXPECT_EQ(first.id, AudioLibraryWalk::itemId("recent-", at("r/first.wav")));
    EXPECT_EQ(first.name, "First");
    EXPECT_EQ(first.category, "Recent");
    EXPECT_EQ(first.producer, "Recent");
    EXPECT_EQ(first.description, "48000Hz 1ch WAV");
    EXPECT_DOUBLE_EQ(first.durationSeconds, 0.5);

    for (int i = 0; i < 50; ++i) s.addRecent(at("r/missing" + std::to_string(i) + ".mp3"));
    ASSERT_EQ(s.recentFiles.get().size(), AudioFileScanner::kMaxRecentFiles);
    EXPECT_EQ(s.recentFiles.get().front().fullPath, at("r/missing49.mp3"));
    EXPECT_EQ(count(s.recentFiles.get(), at("r/first.wav")), 0) << "the 51st path pushes the oldest out";
    EXPECT_EQ(s.recentFiles.get().front().description, "MP3") << "no test that the file exists";

    s.addRecent(at("r/missing10.mp3"));
    EXPECT_EQ(s.recentFiles.get().size(), 50u);
    EXPECT_EQ(s.recentFiles.get().front().fullPath, at("r/missing10.mp3")) << "an existing entry moves to the front";
    EXPECT_EQ(count(s.recentFiles.get(), at("r/missing10.mp3")), 1);
}

TEST_F(ScannerTest, StaleEntriesAreCountedInBothListsAndRemoved)
{
    wav("s/keep.wav");
    wav("s/gone.wav");
    AudioFileScanner s;
    s.addScanRoot(at("s"));
    settle(s);
    s.addRecent(at("s/gone.wav"));
    s.userFiles.modify([](auto& list) {
        AudioLibraryItem blank;
        blank.id = "blank";
        blank.fullPath = std::string();
        list.push_back(blank);
    });
    ASSERT_TRUE(QFile::remove(QString::fromStdString(at("s/gone.wav"))));
    EXPECT_EQ(s.staleFileCount(), 3) << "gone (twice) and the empty path";
    s.removeStaleFiles();
    EXPECT_EQ(s.staleFileCount(), 0);
    EXPECT_EQ(paths(s.userFiles.get()), std::vector<std::string>{at("s/keep.wav")});
    EXPECT_TRUE(s.recentFiles.get().empty());

    s.addRecent(at("s/keep.wav"));
    const std::string id = s.userFiles.get().front().id;
    s.removeFile(id);
    EXPECT_TRUE(s.userFiles.get().empty());
    EXPECT_EQ(s.recentFiles.get().size(), 1u) << "a recent entry has its own id";
}

TEST_F(ScannerTest, AFileAddedToAWatchedFolderAppearsWithoutARescan)
{
    wav("w/Kicks/deep/old.wav");
    AudioFileScanner s;
    s.addScanRoot(at("w"));
    settle(s);
    ASSERT_TRUE(waitFor([&] {
        const auto f = s.watchedFolders();
        return std::find(f.begin(), f.end(), at("w/Kicks/deep")) != f.end();
    }));
    wav("w/Kicks/deep/new.wav");
    EXPECT_TRUE(waitFor([&] { return find(s.userFiles.get(), at("w/Kicks/deep/new.wav")) != nullptr; }, 20000));

    // A folder made after the watch started is watched once its parent's change was scanned.
    QDir().mkpath(QString::fromStdString(at("w/Snares")));
    ASSERT_TRUE(waitFor([&] {
        const auto f = s.watchedFolders();
        return std::find(f.begin(), f.end(), at("w/Snares")) != f.end();
    }, 20000));
    wav("w/Snares/s.wav");
    EXPECT_TRUE(waitFor([&] { return find(s.userFiles.get(), at("w/Snares/s.wav")) != nullptr; }, 20000));
    EXPECT_EQ(count(s.userFiles.get(), at("w/Kicks/deep/old.wav")), 1);
}

TEST_F(ScannerTest, TheWatchAndRunningScansEndWithTheScanner)
{
    for (int i = 0; i < 40; ++i) wav("e/f" + std::to_string(i) + ".wav");
    {
        AudioFileScanner s;
        s.addScanRoot(at("e"));
        settle(s);
        ASSERT_TRUE(s.isWatching());
        s.scanAll(); // still queued or running when the scanner goes
    }
    const QDateTime saved = QFileInfo(AudioFileScanner::cachePath()).lastModified();
    wav("e/late.wav");
    QThread::msleep(AudioFileScanner::kWatchLatencyMs + 500);
    drainEvents(20);
    EXPECT_EQ(QFileInfo(AudioFileScanner::cachePath()).lastModified(), saved) << "nothing acts for a gone scanner";
}

TEST_F(ScannerTest, TheEngineStateReportsTheFilesItOpens)
{
    std::vector<float> samples(4800 * 2, 0.25f);
    const std::string path = at("opened.wav");
    mkdirFor("opened.wav");
    ASSERT_TRUE(PrintToTrack::writeCaptureToWAV(path, samples.data(), int64_t(samples.size()), 48000, 2));
    EngineState state;
    auto scanner = std::make_shared<AudioFileScanner>();
    state.audioFileScanner = scanner;
    bool done = false;
    state.loadAudioFile(path, [&](bool) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_EQ(scanner->recentFiles.get().size(), 1u);
    EXPECT_EQ(scanner->recentFiles.get().front().fullPath, path);
    EXPECT_DOUBLE_EQ(scanner->recentFiles.get().front().durationSeconds, 0.1);
}
