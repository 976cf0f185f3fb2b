// Automatic backups through the engine state: the folder, listing, pruning, restore and the timer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/project/ProjectBackups.h"
#include "support/TempHome.h"

using zv::EngineState;

TEST(BackupsState, BackupListRestoreAndPrune)
{
    zv::test::TempHome home;
    EngineState s;
    EXPECT_TRUE(s.listBackups().empty()) << "no folder yet";
    s.engine->addTrack(0);
    s.setProjectBPM(90);
    s.performAutoBackup();
    s.performAutoBackup(); // same second: a second file, not a replacement
    auto list = s.listBackups();
    ASSERT_EQ(list.size(), 2u);
    const std::string folder = EngineState::backupBaseDir() + "/Untitled";
    EXPECT_EQ(list[0].first.rfind(folder + "/", 0), 0u) << list[0].first;
    EXPECT_EQ(list[0].first, folder + "/" + list[0].second + ".json");

    // Restoring is a project load.
    s.engine->addTrack(0);
    s.setProjectBPM(140);
    ASSERT_TRUE(s.restoreFromBackup(list[1].first));
    EXPECT_EQ(s.projectBPM, 90.0);
    EXPECT_EQ(s.engine->projectTrackCount(), 1u);
    EXPECT_FALSE(s.restoreFromBackup(folder + "/nope.json"));

    // A loaded file names the folder; pruning keeps the newest 20, other files untouched.
    s.loadedFileName = std::string("mix.final.wav");
    const QString dir = QString::fromStdString(EngineState::backupBaseDir() + "/mix_final");
    QDir().mkpath(dir);
    for (int i = 0; i < 20; ++i) {
        QFile f(dir + QString("/2000-01-01_00-00-%1.json").arg(i, 2, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile note(dir + "/notes.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    s.performAutoBackup();
    list = s.listBackups();
    EXPECT_EQ(list.size(), 20u);
    EXPECT_FALSE(QFile::exists(dir + "/2000-01-01_00-00-00.json")) << "the oldest went";
    EXPECT_TRUE(QFile::exists(dir + "/2000-01-01_00-00-01.json"));
    EXPECT_TRUE(QFile::exists(dir + "/notes.txt"));
}

TEST(BackupsState, TimerRunsEveryFiveMinutesOnceStarted)
{
    zv::test::TempHome home;
    EngineState s;
    EXPECT_FALSE(s.autoBackupTimer);
    s.startAutoBackup();
    QTimer* first = s.autoBackupTimer;
    s.startAutoBackup();
    ASSERT_TRUE(s.autoBackupTimer);
    EXPECT_NE(s.autoBackupTimer.data(), first);
    EXPECT_EQ(s.autoBackupTimer->interval(), 300 * 1000);
    EXPECT_TRUE(s.autoBackupTimer->isActive());
    // One firing writes one backup.
    QMetaObject::invokeMethod(s.autoBackupTimer.data(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(s.listBackups().size(), 1u);
    s.stopAutoBackup();
    EXPECT_FALSE(s.autoBackupTimer);
    s.stopAutoBackup();
}
