// Automatic backups: folder names, time-stamped files that never overwrite each other, listing
// newest first, pruning to the newest 20 and restoring a backup as a project.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "ProjectFixtures.h"
#include "state/project/ProjectBackups.h"
#include "support/TempHome.h"

using namespace zv::project;
using zv::test::readFileBytes;

namespace {

QDateTime at(int second, int minute = 0)
{
    return QDateTime(QDate(2024, 5, 1), QTime(9, minute, second));
}

std::vector<std::string> dates(const std::vector<BackupEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.date);
    return out;
}

} // namespace

TEST(ProjectBackups, FolderNamesAreSafeAndStable)
{
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::string("Lead Vocal.wav"), "Lead Vocal"},
        {std::string("mix.final.wav"), "mix_final"},
        {std::string("!!!.wav"), "___"},
        {std::string("drums_take-2"), "drums_take-2"},
        {std::string("S\xC3\xA9" "ance.flac"), "S_ance"}, // one "_" per character, not per byte
        {std::string("../../etc/passwd"), "____"},     // never leaves the backup root
        {std::string(".wav"), "_wav"},
        {std::string(""), "Vovivov Edad"},
        {std::nullopt, "Untitled"}, // one stable folder without a loaded file
    };
    for (const auto& [file, name] : cases) EXPECT_EQ(ProjectBackups::folderName(file), name) << file.value_or("<none>");
}

TEST(ProjectBackups, FolderLivesUnderTheUsersDocuments)
{
    zv::test::TempHome home;
    EXPECT_EQ(ProjectBackups::projectFolder(std::nullopt),
              (home.path() + "/Documents/Zelvar Backups/Untitled").toStdString());
    EXPECT_EQ(ProjectBackups::timestamp(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "2024-01-02_03-04-05");
}

TEST(ProjectBackups, BackupsInTheSameSecondAreAllKeptAndListedNewestFirst)
{
    zv::test::TempHome home;
    const std::string folder = ProjectBackups::projectFolder(std::string("Song.wav"));
    EXPECT_TRUE(ProjectBackups::list(folder).empty()); // the folder does not exist yet

    const auto first = ProjectBackups::performBackup(folder, "{\"n\": 1}", at(5));
    const auto second = ProjectBackups::performBackup(folder, "{\"n\": 2}", at(5));
    const auto third = ProjectBackups::performBackup(folder, "{\"n\": 3}", at(6));
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(*first, folder + "/2024-05-01_09-00-05.json");
    EXPECT_EQ(*second, folder + "/2024-05-01_09-00-05_2.json");
    EXPECT_EQ(readFileBytes(QString::fromStdString(*first)), "{\"n\": 1}");
    EXPECT_EQ(readFileBytes(QString::fromStdString(*second)), "{\"n\": 2}");

    const std::vector<BackupEntry> list = ProjectBackups::list(folder);
    EXPECT_EQ(dates(list), (std::vector<std::string>{"2024-05-01_09-00-06", "2024-05-01_09-00-05_2",
                                                     "2024-05-01_09-00-05"}));
    EXPECT_EQ(list[0].path, *third);
}

TEST(ProjectBackups, PruningKeepsTheNewestTwenty)
{
    zv::test::TempHome home;
    const std::string folder = ProjectBackups::projectFolder(std::nullopt);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ProjectBackups::performBackup(folder, "{}", at(i)));
    EXPECT_EQ(ProjectBackups::list(folder).size(), 20u);
    ASSERT_TRUE(ProjectBackups::performBackup(folder, "{}", at(20)));
    const std::vector<BackupEntry> list = ProjectBackups::list(folder);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().date, "2024-05-01_09-00-20");
    EXPECT_EQ(list.back().date, "2024-05-01_09-00-01"); // exactly the oldest went

    // Counters order by number, so the newest of one busy second survive (…_10 after …_9).
    const std::string busy = ProjectBackups::projectFolder(std::string("busy.wav"));
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ProjectBackups::performBackup(busy, "{}", at(0, 30)));
    const std::vector<BackupEntry> kept = ProjectBackups::list(busy);
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front().date, "2024-05-01_09-30-00_25");
    EXPECT_EQ(kept.back().date, "2024-05-01_09-30-00_6");
}

TEST(ProjectBackups, OtherFilesInTheFolder)
{
    zv::test::TempHome home;
    const std::string folder = ProjectBackups::projectFolder(std::nullopt);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const QString notes = QString::fromStdString(folder) + "/readme.txt";
    const QString other = QString::fromStdString(folder) + "/notes.json";
    zv::test::writeFileBytes(notes, "keep me");
    zv::test::writeFileBytes(other, "{}");
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ProjectBackups::performBackup(folder, "{}", at(i)));

    const std::vector<BackupEntry> list = ProjectBackups::list(folder);
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(list.front().date, "notes"); // a name after every time stamp counts as newest
    EXPECT_EQ(list.back().date, "2024-05-01_09-00-06");
    EXPECT_EQ(readFileBytes(notes), "keep me"); // never listed, never deleted
}

TEST(ProjectBackups, ANewBackupSurvivesAFolderFullOfNewerNames)
{
    zv::test::TempHome home;
    const std::string folder = ProjectBackups::projectFolder(std::nullopt);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    for (int i = 0; i < 20; ++i)
        zv::test::writeFileBytes(QString::fromStdString(folder + "/mix" + std::to_string(i) + ".json"), "{}");
    const std::optional<std::string> path = ProjectBackups::performBackup(folder, "{\"n\": 1}", at(1));
    ASSERT_TRUE(path);
    EXPECT_EQ(readFileBytes(QString::fromStdString(*path)), "{\"n\": 1}");
}

TEST(ProjectBackups, RestoringABackupGivesBackTheProject)
{
    zv::test::TempHome home;
    const ProjectFile doc = zv::test::fullProject();
    const std::string folder = ProjectBackups::projectFolder(std::string("Night.wav"));
    ASSERT_TRUE(ProjectBackups::performBackup(folder, *doc.toJSON(), at(1)));
    const std::vector<BackupEntry> list = ProjectBackups::list(folder);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(*ProjectFile::load(list[0].path), doc);
}

TEST(ProjectBackups, FailureIsReportedAndLeavesNoFile)
{
    zv::test::TempHome home;
    // A file where the backup root should be.
    const QString root = QString::fromStdString(ProjectBackups::baseDir());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(root).path()));
    zv::test::writeFileBytes(root, "not a folder");
    zv::test::LogCapture log;
    std::string error;
    EXPECT_FALSE(ProjectBackups::performBackup(ProjectBackups::projectFolder(std::nullopt), "{}", at(1), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.has("[Project] Backup failed — "));
    EXPECT_EQ(readFileBytes(root), "not a folder");
}
