// The library cache file: its round trip through the scanner, its strict reading, the default
// root, the failure lines, and the two library notifications.
#include <QFileInfo>

#include "LibraryFixture.h"
#include "platform/Notifications.h"
#include "platform/Paths.h"
#include "state/AudioFileScanner.h"
#include "state/AudioLibraryWalk.h"
#include "state/LibraryCache.h"
#include "support/FileBytes.h"
#include "support/Undeletable.h"

using namespace zv;
using namespace zv::test;

namespace {

class CacheTest : public LibraryTest {
protected:
    static AudioLibraryItem item(const std::string& path, const std::string& category)
    {
        AudioLibraryItem i;
        i.id = "x";
        i.name = "Näme \"quoted\"";
        i.file = "f.wav";
        i.category = category;
        i.producer = "Library";
        i.description = "44100Hz 2ch WAV";
        i.tags = {"wav", "extra"};
        i.durationSeconds = 1.0 / 3.0;
        i.fullPath = path;
        return i;
    }
    void writeCache(const std::string& text)
    {
        paths::ensureDir(paths::appData());
        ASSERT_TRUE(fixtures::writeFile(AudioFileScanner::cachePath().toStdString(), text));
    }
    static std::string itemJson(const char* skip = nullptr)
    {
        std::string out = "{";
        const std::pair<const char*, const char*> keys[] = {
            {"name", "\"N\""}, {"file", "\"n.wav\""}, {"category", "\"C\""}, {"description", "\"D\""},
            {"tags", "[\"wav\"]"}, {"durationSeconds", "2.5"}, {"fullPath", "\"/x/n.wav\""}};
        for (const auto& [k, v] : keys) {
            if (skip && std::string(skip) == k) continue;
            if (out.size() > 1) out += ",";
            out += std::string("\"") + k + "\":" + v;
        }
        return out + "}";
    }
};

} // namespace

TEST_F(CacheTest, SaveAndLoadRoundTripRebuildingIdsAndGroups)
{
    AudioFileScanner s;
    s.scanRoots = std::vector<std::string>{"/one", "/two/"};
    s.userFiles = std::vector<AudioLibraryItem>{item("/one/a.wav", "one"), item("/one/b.wav", "one")};
    AudioLibraryItem unbacked = item("", "one");
    unbacked.fullPath.reset();
    s.userFiles.modify([&](auto& l) { l.push_back(unbacked); });
    s.recentFiles = std::vector<AudioLibraryItem>{item("/r/c.wav", "Whatever")};
    s.saveCache();

    const std::string text = readAll(AudioFileScanner::cachePath().toStdString());
    EXPECT_EQ(text.find('\n'), std::string::npos) << "compact";
    EXPECT_NE(text.find("\"version\":1"), std::string::npos);

    AudioFileScanner t;
    t.loadCache();
    EXPECT_EQ(t.scanRoots.get(), (std::vector<std::string>{"/one", "/two/"}));
    ASSERT_EQ(t.userFiles.get().size(), 2u) << "an entry without a path is never written";
    AudioLibraryItem expected = item("/one/a.wav", "one");
    expected.id = AudioLibraryWalk::itemId("scan-", "/one/a.wav");
    EXPECT_EQ(t.userFiles.get()[0], expected);
    ASSERT_EQ(t.recentFiles.get().size(), 1u);
    const AudioLibraryItem& recent = t.recentFiles.get()[0];
    EXPECT_EQ(recent.id, AudioLibraryWalk::itemId("recent-", "/r/c.wav"));
    EXPECT_EQ(recent.category, "Recent");
    EXPECT_EQ(recent.producer, "Recent");
    EXPECT_EQ(recent.durationSeconds, 1.0 / 3.0) << "the double comes back exactly";
}

TEST_F(CacheTest, AnyVersionLoads)
{
    writeCache("{\"version\":2,\"scanRoots\":[\"/m\"],\"files\":[" + itemJson() + "],\"recentFiles\":[],\"more\":{}}");
    AudioFileScanner s;
    s.loadCache();
    EXPECT_EQ(s.scanRoots.get(), std::vector<std::string>{"/m"});
    ASSERT_EQ(s.userFiles.get().size(), 1u);
    EXPECT_EQ(s.userFiles.get()[0].producer, "Library");
    EXPECT_EQ(s.userFiles.get()[0].category, "C");
    EXPECT_TRUE(lines.lines().empty());
}

TEST_F(CacheTest, AFaultAnywhereFailsTheWholeLoadWithALine)
{
    const std::string good = itemJson();
    const struct {
        const char* why;
        std::string text;
    } bad[] = {
        {"not JSON", "{\"version\":"},
        {"an item without fullPath", "{\"version\":1,\"scanRoots\":[],\"files\":[" + good + "," + itemJson("fullPath") + "],\"recentFiles\":[]}"},
        {"an item without tags", "{\"version\":1,\"scanRoots\":[],\"files\":[],\"recentFiles\":[" + itemJson("tags") + "]}"},
        {"no recentFiles", "{\"version\":1,\"scanRoots\":[],\"files\":[]}"},
        {"a version that is text", "{\"version\":\"1\",\"scanRoots\":[],\"files\":[],\"recentFiles\":[]}"},
        {"a root that is a number", "{\"version\":1,\"scanRoots\":[7],\"files\":[],\"recentFiles\":[]}"},
        {"a length that is text", "{\"version\":1,\"scanRoots\":[],\"files\":[" +
                                      std::string(R"({"name":"N","file":"n","category":"C","description":"D","tags":[],"durationSeconds":"2","fullPath":"/p"})") +
                                      "],\"recentFiles\":[]}"},
    };
    QDir().mkpath(home.path() + "/Music");
    for (const auto& b : bad) {
        SCOPED_TRACE(b.why);
        writeCache(b.text);
        AudioFileScanner s;
        s.scanRoots = std::vector<std::string>{"/kept"};
        lines.clear();
        s.loadCache();
        EXPECT_EQ(lines.count("[AudioFileScanner] Cache load failed: "), 1);
        EXPECT_EQ(s.scanRoots.get(), std::vector<std::string>{"/kept"}) << "unchanged, and no default root";
        EXPECT_TRUE(s.userFiles.get().empty());
    }
}

TEST_F(CacheTest, WithoutACacheTheMusicFolderBecomesTheRootWhenItExists)
{
    AudioFileScanner s;
    s.loadCache();
    EXPECT_TRUE(s.scanRoots.get().empty());
    QDir().mkpath(home.path() + "/Music");
    s.loadCache();
    EXPECT_EQ(s.scanRoots.get(), std::vector<std::string>{(home.path() + "/Music").toStdString()});
    EXPECT_TRUE(s.userFiles.get().empty()) << "loading scans nothing";
    EXPECT_EQ(s.pendingScans(), 0);
}

TEST_F(CacheTest, ASaveThatCannotWriteSaysSoAndKeepsTheChange)
{
    // The data folder is a plain file, so the cache's folder cannot be made.
    QDir(paths::appData()).removeRecursively();
    ASSERT_TRUE(fixtures::writeFile(paths::appData().toStdString(), "in the way"));
    AudioFileScanner s;
    s.addRecent("/somewhere/x.wav");
    EXPECT_EQ(s.recentFiles.get().size(), 1u);
    EXPECT_EQ(lines.count("[AudioFileScanner] Cache save failed: "), 1);
    QFile::remove(paths::appData());
}

TEST_F(CacheTest, AnEarlierCacheSurvivesAFailedSave)
{
    AudioFileScanner s;
    s.addRecent("/a.wav");
    const std::string before = readAll(AudioFileScanner::cachePath().toStdString());
    {
        Undeletable stuck(AudioFileScanner::cachePath());
        if (!stuck.valid()) GTEST_SKIP() << "no way to make a file unreplaceable here";
        s.addRecent("/b.wav");
    }
    EXPECT_EQ(lines.count("[AudioFileScanner] Cache save failed: "), 1);
    EXPECT_EQ(readAll(AudioFileScanner::cachePath().toStdString()), before);
}

TEST_F(CacheTest, AFileNameThatIsNotUtf8IsLeftOutOfTheCacheOnly)
{
    AudioFileScanner s;
    s.addRecent("/a.wav");
    s.addRecent(std::string("/bad-\xff.wav"));
    EXPECT_EQ(s.recentFiles.get().size(), 2u);
    EXPECT_FALSE(lines.has("Cache save failed"));
    AudioFileScanner t;
    t.loadCache();
    ASSERT_EQ(t.recentFiles.get().size(), 1u);
    EXPECT_EQ(t.recentFiles.get()[0].fullPath, "/a.wav");
}

TEST(LibraryNotifications, BothNamesArePostedWithoutAnObject)
{
    auto& hub = Notifications::shared();
    int select = 0, next = 0;
    QVariant seen = QStringLiteral("unset");
    QObject guard;
    QObject::connect(&hub, &Notifications::selectLibraryTab, &guard, [&](const QVariant& o) { ++select; seen = o; });
    QObject::connect(&hub, &Notifications::libraryNextTrack, &guard, [&](const QVariant&) { ++next; });
    EXPECT_TRUE(hub.post("selectLibraryTab"));
    EXPECT_TRUE(hub.post("libraryNextTrack"));
    EXPECT_EQ(select, 1);
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(seen.isValid());
}
