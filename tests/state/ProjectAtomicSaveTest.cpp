// Saves that fail part-way leave the previous file whole; files that are not plain documents are
// refused on both sides.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProjectFixtures.h"
#include "platform/AtomicFile.h"
#include "state/project/ProjectFile.h"

using namespace zv::project;
using zv::AtomicFile;
using zv::test::fullProject;
using zv::test::readFileBytes;

namespace {

// Caps the size of any file this process writes, so a write fails with EFBIG once it reaches
// the cap, as on a full disk.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cap = saved_;
        cap.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

ProjectFile bigProject()
{
    ProjectFile doc = fullProject();
    doc.name = "Second version";
    for (uint64_t i = 0; i < 30000; ++i)
        doc.tracks[0].midiNotes.push_back({uint8_t(i % 128), 100, i * 480, 240, {}});
    return doc;
}

} // namespace

TEST(ProjectSave, WriteFailingAtAnyPointLeavesThePreviousFileIntact)
{
    QTemporaryDir dir;
    const QString qpath = dir.path() + "/song.zelvar";
    const std::string path = qpath.toStdString();
    ASSERT_TRUE(fullProject().save(path));
    const std::string before = readFileBytes(qpath);

    const ProjectFile next = bigProject();
    const size_t size = next.toJSON()->size();
    ASSERT_GT(size, size_t(2) << 20) << "the text should span several write chunks";
    for (size_t cap : {size_t(0), size_t(1), size_t(4096), size_t(1) << 20, (size_t(1) << 20) + 1,
                       size / 2, size - 1}) {
        std::string error;
        bool saved;
        {
            FileSizeCap limit(cap);
            saved = next.save(path, &error);
        }
        EXPECT_FALSE(saved) << "cap " << cap;
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        EXPECT_EQ(readFileBytes(qpath), before) << "cap " << cap;
        EXPECT_EQ(folderEntries(dir.path()), QStringList{"song.zelvar"}) << "cap " << cap;
        EXPECT_EQ(*ProjectFile::load(path), fullProject());
    }

    // With room again the new version goes in whole.
    ASSERT_TRUE(next.save(path));
    EXPECT_EQ(*ProjectFile::load(path), next);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"song.zelvar"});
}

TEST(ProjectSave, FailedRenameOrMissingFolderChangesNothing)
{
    QTemporaryDir dir;
    // The target is a folder with a file in it.
    const QString folder = dir.path() + "/taken.zelvar";
    ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
    std::string error;
    EXPECT_FALSE(fullProject().save(folder.toStdString(), &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_TRUE(QFileInfo(folder + "/inner").isDir());

    // A folder that does not exist is not created.
    error.clear();
    EXPECT_FALSE(fullProject().save((dir.path() + "/missing/song.zelvar").toStdString(), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing"));
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"taken.zelvar"});
}

TEST(ProjectSave, ReadOnlyFolderRefusesTheSave)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString qpath = dir.path() + "/song.zelvar";
    ASSERT_TRUE(fullProject().save(qpath.toStdString()));
    const std::string before = readFileBytes(qpath);
    ::chmod(dir.path().toLocal8Bit().constData(), 0555);
    std::string error;
    EXPECT_FALSE(bigProject().save(qpath.toStdString(), &error));
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(readFileBytes(qpath), before);
}

TEST(ProjectSave, ReplacingKeepsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString real = dir.path() + "/real.zelvar";
    const QString link = dir.path() + "/link.zelvar";
    ASSERT_TRUE(fullProject().save(real.toStdString()));
    ::chmod(real.toLocal8Bit().constData(), 0640);
    ASSERT_EQ(::symlink(real.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);

    const ProjectFile next = bigProject();
    ASSERT_TRUE(next.save(link.toStdString()));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(*ProjectFile::load(real.toStdString()), next);
    struct stat st {};
    ASSERT_EQ(::stat(real.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProjectSave, KeepModeNeverReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/a.json").toStdString();
    ASSERT_TRUE(AtomicFile::write(path, "first", nullptr, AtomicFile::Existing::keep));
    std::string error;
    EXPECT_FALSE(AtomicFile::write(path, "second", &error, AtomicFile::Existing::keep));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    EXPECT_EQ(readFileBytes(QString::fromStdString(path)), "first");
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"a.json"});
}

TEST(ProjectLoad, SpecialFilesAndOversizedFilesAreRefusedWithoutReading)
{
    QTemporaryDir dir;
    const std::string fifo = (dir.path() + "/pipe.zelvar").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(ProjectFile::load(fifo, &error)); // returns at once: nobody writes the pipe
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    const std::string big = (dir.path() + "/big.zelvar").toStdString();
    zv::test::writeFileBytes(QString::fromStdString(big), std::string(64, ' '));
    error.clear();
    EXPECT_FALSE(AtomicFile::read(big, 63, &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::read(big, 64)->size(), 64u);
}
