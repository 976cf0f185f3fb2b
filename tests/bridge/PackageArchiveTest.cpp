// Verifying and unpacking content-pack archives: digests, entry names, archives that try to
// write outside their folder, the top-folder rule, and replacing an earlier install.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "ArchiveBuilder.h"
#include "bridge/packages/PackageArchive.h"
#include "support/FileBytes.h"

using namespace zv;
using namespace zv::test;
using E = ArchiveEntry;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    QString dir(const char* rel) const { return tmp.path() + "/" + rel; }
    std::string archive(ZVPackage::Format format, const std::vector<E>& entries)
    {
        const std::string path =
            (tmp.path() + (format == ZVPackage::Format::zip ? "/a.zip" : "/a.tar.xz")).toStdString();
        QFile::remove(QString::fromStdString(path));
        EXPECT_TRUE(writeArchive(path, format, entries));
        return path;
    }
    std::optional<PackageError> extract(const std::string& path, ZVPackage::Format format)
    {
        QDir().mkpath(dir("cache"));
        return PackageArchive::extract(QString::fromStdString(path), format, dir("base/Pack"), dir("cache"));
    }
    QStringList leftovers() const
    {
        return QDir(tmp.path() + "/cache").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir tmp;
};

} // namespace

TEST(PackageArchiveNames, EntryNamesAndLinkTargets)
{
    const struct {
        const char* name;
        std::optional<std::string> safe;
    } rows[] = {
        {"a.wav", "a.wav"},        {"./a//b/", "a/b"},        {"./", ""},
        {"../a", std::nullopt},     {"a/../../b", std::nullopt}, {"a/..", std::nullopt},
        {"/etc/passwd", std::nullopt}, {"", std::nullopt},    {"..a/b..", "..a/b.."},
    };
    for (const auto& r : rows) EXPECT_EQ(PackageArchive::safeEntryName(r.name), r.safe) << r.name;
    EXPECT_TRUE(PackageArchive::isSafeLinkTarget("sub/file.wav"));
    EXPECT_FALSE(PackageArchive::isSafeLinkTarget("../file.wav"));
    EXPECT_FALSE(PackageArchive::isSafeLinkTarget("/etc"));
    EXPECT_FALSE(PackageArchive::isSafeLinkTarget(""));
}

TEST_F(ArchiveTest, DigestIsLowerCaseHexOfTheWholeFile)
{
    const std::string path = (tmp.path() + "/abc").toStdString();
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    std::string error;
    EXPECT_EQ(PackageArchive::sha256Hex(QString::fromStdString(path), &error),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Larger than one read.
    std::string big(200000, 'x');
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(big.data(), static_cast<qint64>(big.size()));
    }
    EXPECT_EQ(PackageArchive::sha256Hex(QString::fromStdString(path), &error), sha256Of(path));
    EXPECT_FALSE(PackageArchive::sha256Hex(dir("missing"), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST_F(ArchiveTest, OneTopFolderGivesItsContentAnythingElseTheWholeArchive)
{
    for (const auto format : {ZVPackage::Format::tarXz, ZVPackage::Format::zip}) {
        SCOPED_TRACE(ZVPackage::formatText(format));
        const auto one = archive(format, {E::folder("pack-v1/"), E::file("pack-v1/a.wav", "A"),
                                          E::folder("pack-v1/sub/"), E::file("pack-v1/sub/b.wav", "B"),
                                          E::symlink("pack-v1/alias.wav", "sub/b.wav")});
        ASSERT_FALSE(extract(one, format));
        EXPECT_EQ(readAll(dir("base/Pack/a.wav").toStdString()), "A");
        EXPECT_EQ(readAll(dir("base/Pack/sub/b.wav").toStdString()), "B");
        EXPECT_EQ(readAll(dir("base/Pack/alias.wav").toStdString()), "B") << "a link inside the pack";
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(",").toStdString();

        const auto two = archive(format, {E::file("x.wav", "X"), E::folder("y/"), E::file("y/z.wav", "Z")});
        ASSERT_FALSE(extract(two, format));
        EXPECT_EQ(readAll(dir("base/Pack/x.wav").toStdString()), "X");
        EXPECT_EQ(readAll(dir("base/Pack/y/z.wav").toStdString()), "Z");
        EXPECT_FALSE(QFileInfo::exists(dir("base/Pack/a.wav"))) << "the earlier install is replaced whole";
        EXPECT_TRUE(QDir(dir("base")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) ==
                    QStringList{"Pack"})
            << "no earlier install left aside";
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(ArchiveTest, ArchivesThatReachOutsideTheirFolderAreRefusedWhole)
{
    const struct {
        const char* why;
        std::vector<E> entries;
    } rows[] = {
        {"a name climbing out", {E::file("ok.wav", "1"), E::file("../evil.txt", "x")}},
        {"a climb in the middle", {E::file("a/../../evil.txt", "x")}},
        {"an absolute name", {E::file("/tmp/zelvar-evil.txt", "x")}},
        {"a link out", {E::symlink("link", "../../outside")}},
        {"an absolute link", {E::symlink("passwd", "/etc/passwd")}},
        {"a hard link out", {E::hardlink("h", "../evil.txt")}},
        {"an absolute hard link", {E::hardlink("h", "/etc/passwd")}},
        {"a pipe", {E::fifo("pipe")}},
        {"writing through a link", {E::folder("real/"), E::symlink("via", "real"), E::file("via/x.wav", "x")}},
    };
    ASSERT_TRUE(QDir().mkpath(dir("base/Pack")));
    {
        QFile keep(dir("base/Pack/keep.wav"));
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("earlier");
    }
    for (const auto format : {ZVPackage::Format::tarXz, ZVPackage::Format::zip}) {
        for (const auto& r : rows) {
            // Zip has no pipes and no hard links.
            const auto kind = r.entries.front().kind;
            if (format == ZVPackage::Format::zip && (kind == E::Kind::fifo || kind == E::Kind::hardlink)) continue;
            SCOPED_TRACE(std::string(r.why) + " in " + ZVPackage::formatText(format));
            const auto error = extract(archive(format, r.entries), format);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), PackageError::Kind::extractionFailed) << error->text();
            EXPECT_EQ(readAll(dir("base/Pack/keep.wav").toStdString()), "earlier");
            EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/evil.txt"));
            EXPECT_FALSE(QFileInfo::exists(dir("base/evil.txt")));
            EXPECT_FALSE(QFileInfo::exists("/tmp/zelvar-evil.txt"));
            EXPECT_TRUE(leftovers().isEmpty());
        }
    }
}

TEST_F(ArchiveTest, SomethingThatIsNotAnArchiveFailsAndKeepsTheInstall)
{
    ASSERT_TRUE(QDir().mkpath(dir("base/Pack")));
    const std::string junk = (tmp.path() + "/junk.tar.xz").toStdString();
    {
        QFile f(QString::fromStdString(junk));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("definitely not xz");
    }
    const auto error = extract(junk, ZVPackage::Format::tarXz);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), PackageError::Kind::extractionFailed);
    EXPECT_TRUE(QFileInfo(dir("base/Pack")).isDir());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST(PackageErrors, TextsAndDescriptions)
{
    EXPECT_EQ(PackageError::downloadFailed(404).text(), "downloadFailed(404)");
    EXPECT_EQ(PackageError::downloadFailed(-1).description(), "Download failed (HTTP -1)");
    const PackageError mismatch = PackageError::checksumMismatch("AB", "cd");
    EXPECT_EQ(mismatch.text(), "checksumMismatch(expected: \"AB\", actual: \"cd\")");
    EXPECT_EQ(mismatch.description(), "Checksum mismatch\n  expected: AB\n  actual:   cd");
    EXPECT_EQ(PackageError::checksumMissing().text(), "checksumMissing");
    EXPECT_EQ(PackageError::posix(2, "cannot open /x").text(), "POSIX error 2: cannot open /x: No such file or directory");
}

TEST(ZVPackageRecord, JsonFormRoundTripsAndIsStrict)
{
    ZVPackage p;
    p.id = "p";
    p.name = "P";
    p.description = "D";
    p.version = "2";
    p.url = QUrl("https://example.org/packs/p.zip");
    p.sizeBytes = 123;
    p.sha256 = std::string(64, 'a');
    p.format = ZVPackage::Format::zip;
    p.installSubdir = "P";
    const ZVPackage back = ZVPackage::fromJson(p.toJson());
    EXPECT_EQ(back, p);
    EXPECT_EQ(std::hash<ZVPackage>{}(back), std::hash<ZVPackage>{}(p));
    nlohmann::json bad = p.toJson();
    bad["format"] = "rar";
    EXPECT_THROW(ZVPackage::fromJson(bad), std::runtime_error);
    bad = p.toJson();
    bad.erase("installSubdir");
    EXPECT_THROW(ZVPackage::fromJson(bad), std::runtime_error);
    EXPECT_FALSE(ZVPackage::isPlainName(".."));
    EXPECT_FALSE(ZVPackage::isPlainName("a/b"));
    EXPECT_FALSE(ZVPackage::isPlainName(""));
    EXPECT_TRUE(ZVPackage::isPlainName("Samples"));
}
