#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/TempHome.h"

using namespace zv;

TEST(Settings, DefaultsUnderFreshHome) {
    test::TempHome home;
    Settings s;
    struct Case { const char* key; QVariant expected; };
    const Case cases[] = {
        {keys::zelvarTheme, QStringLiteral("zelvarDark")},
        {keys::appFontDesign, QStringLiteral("monospaced")},
        {keys::appFontSize, 10},
        {keys::brimbleModel, QStringLiteral("default")},
        {keys::brimbleUseRemote, false},
        {keys::preferredOutputUID, QString()},
        {keys::preferredInputUID, QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.value(c.key), c.expected) << c.key;
        EXPECT_FALSE(s.contains(c.key)) << c.key << " must not be written by a read";
    }
    EXPECT_EQ(s.fontSize(), 10);
    EXPECT_TRUE(s.preferredOutputUID().isEmpty());
}

TEST(Settings, RoundTripThroughDiskAndStaysInTempHome) {
    test::TempHome home;
    {
        Settings s;
        s.setValue(keys::zelvarTheme, QStringLiteral("studioLight"));
        s.setValue(keys::appFontSize, 14);
        s.setValue(keys::preferredOutputUID, QStringLiteral("jack:system"));
        ASSERT_TRUE(s.sync());
    }
    Settings again;
    EXPECT_EQ(again.theme(), QStringLiteral("studioLight"));
    EXPECT_EQ(again.fontSize(), 14);
    EXPECT_EQ(again.preferredOutputUID(), QStringLiteral("jack:system"));
    EXPECT_TRUE(QFile::exists(home.path() + "/.config/Zelvar/Zelvar.conf"));

    again.remove(keys::zelvarTheme);
    EXPECT_EQ(again.theme(), QStringLiteral("zelvarDark"));
}

TEST(Settings, EachTempHomeStartsClean) {
    {
        test::TempHome first;
        Settings s;
        s.setValue(keys::appFontSize, 22);
        ASSERT_TRUE(s.sync());
    }
    test::TempHome second;
    EXPECT_EQ(Settings().fontSize(), 10);
}

TEST(Paths, FollowHomeAndXdg) {
    test::TempHome home;
    const QString h = home.path();
    EXPECT_EQ(paths::home(), h);
    EXPECT_EQ(paths::appData(), h + "/.local/share/Zelvar");
    EXPECT_EQ(paths::logs(), h + "/.local/state/Zelvar/logs");
    EXPECT_EQ(paths::documents(), h + "/Documents");
    EXPECT_EQ(paths::music(), h + "/Music");
    EXPECT_EQ(paths::dotZelvar(), h + "/.zelvar");

    qputenv("XDG_DATA_HOME", (h + "/data").toLocal8Bit());
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(paths::appData(), h + "/data/Zelvar");
    EXPECT_EQ(paths::logs(), h + "/.local/state/Zelvar/logs");
}

TEST(Paths, UserDirsFileMovesDocumentsAndMusic) {
    test::TempHome home;
    QFile f(home.path() + "/.config/user-dirs.dirs");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# written by xdg-user-dirs-update\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
            "XDG_MUSIC_DIR=\"$HOME\"\n");  // a folder equal to HOME means "unset"
    f.close();
    EXPECT_EQ(paths::documents(), home.path() + "/Dokumente");
    EXPECT_EQ(paths::music(), home.path() + "/Music");
}

TEST(Paths, ResourcesAndLibrariesSitBesideTheExecutable) {
    const QString bin = paths::executableDir();
    EXPECT_TRUE(QDir(bin).exists());
    EXPECT_EQ(paths::resources(), QDir::cleanPath(bin + "/../share/zelvar"));
    EXPECT_EQ(paths::nativeLibraries(), QDir::cleanPath(bin + "/../lib/zelvar"));
    EXPECT_TRUE(QDir(paths::resources()).exists()) << "the build creates share/zelvar";
}
