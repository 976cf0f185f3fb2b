// Native library lookup: the search order and its lines.
#include "bridge/audio/DylibResolver.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/TempHome.h"
#include "support/LineCapture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

QString place(const QString& dir, const QString& name) {
    QDir().mkpath(dir);
    const QString path = dir + "/" + zv::DylibResolver::fileName(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

} // namespace

TEST(DylibResolver, SearchOrderAndLines) {
    zv::test::TempHome home;
    const QString home_ = home.path();
    const QString tag = QString::number(::getpid());
    const QString bundleDir = zv::paths::nativeLibraries();
    const QString zelvarDev = home_ + "/Zelvar/nonet/bin";
    const QString dawDev = home_ + "/DAW/nonet/bin";

    struct Case {
        const char* what;
        QStringList dirs;        // where copies lie
        QString expectDir;       // which one wins (empty: none)
        QString expectLine;      // %1 = name, %2 = path
    } cases[] = {
        {"development folder only", {dawDev}, dawDev, "[ForthAudioEngine] %1.dylib: using dev fallback (%2)"},
        {"bundle before development folders", {bundleDir, dawDev, zelvarDev}, bundleDir, ""},
        {"~/Zelvar before ~/DAW", {dawDev, zelvarDev}, zelvarDev, "[ForthAudioEngine] %1.dylib: using dev fallback (%2)"},
        {"nowhere", {}, "", "[ForthAudioEngine] %1.dylib NOT FOUND (checked Frameworks, Resources, and dev paths)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString("zv_probe_%1_%2").arg(tag).arg(n++);
        QStringList made;
        for (const QString& d : c.dirs) made << place(d, name);
        const QString expectPath = c.expectDir.isEmpty() ? QString() : c.expectDir + "/" + zv::DylibResolver::fileName(name);
        {
            zv::test::LineCapture quiet;
            const auto r = zv::DylibResolver::resolve(name);
            EXPECT_EQ(r.value_or(QString()), expectPath) << c.what;
            EXPECT_TRUE(quiet.lines().empty()) << c.what << ": resolve prints nothing";
        }
        zv::test::LineCapture lines;
        const auto r = zv::DylibResolver::resolveLogged(name, "ForthAudioEngine");
        EXPECT_EQ(r.value_or(QString()), expectPath) << c.what;
        if (c.expectLine.isEmpty()) {
            EXPECT_TRUE(lines.lines().empty()) << c.what;
        } else {
            ASSERT_EQ(lines.lines().size(), 1u) << c.what;
            EXPECT_EQ(lines.lines()[0], c.expectLine.arg(name, expectPath).toStdString()) << c.what;
        }
        for (const QString& f : made) QFile::remove(f);
    }
}
