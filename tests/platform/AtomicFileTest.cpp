// The streaming side of the atomic writer (audio renders write it piece by piece): nothing reaches
// the target before commit, an abandoned write leaves no trace, and a new file gets the usual
// permissions rather than the temporary file's private ones.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicFile, TargetChangesOnlyOnCommitAndAnAbandonedWriteLeavesNoTrace)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/take.wav").toStdString();
    ASSERT_TRUE(zv::AtomicFile::write(path, "old take"));
    {
        zv::AtomicFile file(path);
        ASSERT_TRUE(file.isOpen()) << file.error();
        ASSERT_TRUE(file.write("new ", 4));
        EXPECT_EQ(slurp(path), "old take");
        ASSERT_TRUE(file.write("take", 4));
    } // never committed
    EXPECT_EQ(slurp(path), "old take");
    EXPECT_EQ(entries(dir.path()), QStringList{"take.wav"});

    zv::AtomicFile file(path);
    ASSERT_TRUE(file.write("new take", 8));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(slurp(path), "new take");
    EXPECT_EQ(entries(dir.path()), QStringList{"take.wav"});
}

TEST(AtomicFile, NewFileGetsTheUsualPermissions)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/bounce.wav").toStdString();
    const mode_t old = ::umask(022);
    const bool ok = zv::AtomicFile::write(path, "x");
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, FoldersAndMissingFoldersAreRefusedWithAReason)
{
    QTemporaryDir dir;
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.path().toStdString(), "it is a folder"},
        {(dir.path() + "/missing/x.wav").toStdString(), "No such file or directory"},
        {"", "no file name given"},
        {(dir.path() + "/").toStdString(), "no file name given"},
    };
    for (const Case& c : cases) {
        zv::AtomicFile file(c.path);
        EXPECT_FALSE(file.isOpen()) << c.path;
        EXPECT_FALSE(file.write("x", 1));
        EXPECT_FALSE(file.commit());
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << c.path << ": " << file.error();
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(AtomicFile, ALinkIsFollowedForDocumentsAndReplacedForDiagnostics)
{
    QTemporaryDir dir;
    const std::string victim = (dir.path() + "/victim.txt").toStdString();
    const std::string link = (dir.path() + "/route.log").toStdString();
    ASSERT_TRUE(zv::AtomicFile::write(victim, "precious"));
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);

    // A diagnostic in a shared folder must not write wherever a planted link points.
    ASSERT_TRUE(zv::AtomicFile::write(link, "note on", nullptr, zv::AtomicFile::Existing::replace,
                                      zv::AtomicFile::Kind::diagnostic));
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(slurp(link), "note on");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself was replaced";

    // A document saved through a link the user made keeps the link and updates its file.
    const std::string docLink = (dir.path() + "/song-link").toStdString();
    ASSERT_EQ(::symlink(victim.c_str(), docLink.c_str()), 0);
    ASSERT_TRUE(zv::AtomicFile::write(docLink, "new song"));
    EXPECT_EQ(slurp(victim), "new song");
    ASSERT_EQ(::lstat(docLink.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}
