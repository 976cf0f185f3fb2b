// Content packs end to end: the registry and state files, installs from a loopback HTTP server,
// a local registry file and a picked archive, refused digests and archives, failed and cancelled
// downloads, a failed move, and uninstalling.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "ArchiveBuilder.h"
#include "bridge/packages/PackageManager.h"
#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"
#include "support/LineCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempHome.h"
#include "support/Undeletable.h"

using namespace zv;
using namespace zv::test;
using E = ArchiveEntry;
using Status = PackageManager::Status;

namespace {

class PackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        QObject::connect(&manager, &PackageManager::statusChanged, &manager, [this](const QString& id) {
            if (id == "test-pack") seen.push_back(manager.status("test-pack").description());
        });
    }

    std::string archiveFile(const std::string& name, ZVPackage::Format format, const std::vector<E>& entries)
    {
        const std::string path = (home.path() + "/" + QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(writeArchive(path, format, entries));
        return path;
    }
    std::string v1(ZVPackage::Format format = ZVPackage::Format::tarXz)
    {
        return archiveFile(format == ZVPackage::Format::zip ? "v1.zip" : "v1.tar.xz", format,
                           {E::folder("pack-v1/"), E::file("pack-v1/a.wav", "one"), E::folder("pack-v1/sub/"),
                            E::file("pack-v1/sub/b.wav", "bee")});
    }
    ZVPackage pack(const std::string& archive, ZVPackage::Format format = ZVPackage::Format::tarXz)
    {
        ZVPackage p;
        p.id = "test-pack";
        p.name = "Test Pack";
        p.description = "For tests.";
        p.version = "3";
        p.url = server.url("/p");
        p.sizeBytes = QFileInfo(QString::fromStdString(archive)).size();
        p.sha256 = sha256Of(archive);
        p.format = format;
        p.installSubdir = "Stuff";
        return p;
    }
    void serve(const std::string& archive, LoopbackHttpServer::Response r = {})
    {
        r.body = QByteArray::fromStdString(readAll(archive));
        server.set("/p", std::move(r));
    }
    bool idle() { return waitFor([&] { return !manager.isRunning("test-pack"); }, 30000); }
    QString installed(const char* rel = "") const { return PackageManager::baseDirectory() + "/Stuff" + rel; }
    QStringList cacheEntries() const
    {
        return QDir(PackageManager::cacheDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QStringList baseHidden() const
    {
        return QDir(PackageManager::baseDirectory()).entryList({".*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempHome home;
    LineCapture lines;
    LoopbackHttpServer server;
    PackageManager manager;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(PackTest, AFirstStartMakesTheFoldersAndShowsTheFactoryPackNotInstalled)
{
    EXPECT_TRUE(QFileInfo(PackageManager::cacheDirectory()).isDir());
    EXPECT_TRUE(QFileInfo(PackageManager::stateDirectory()).isDir());
    ASSERT_EQ(PackageManager::registry().size(), 1u);
    const ZVPackage& factory = PackageManager::registry().front();
    EXPECT_EQ(factory.id, "factory-samples");
    EXPECT_EQ(factory.installSubdir, "Samples");
    EXPECT_EQ(factory.version, "1");
    EXPECT_EQ(factory.format, ZVPackage::Format::tarXz);
    EXPECT_EQ(factory.url.scheme(), "https");
    EXPECT_EQ(factory.url.path(), "/packs/zelvar-samples-v1.tar.xz");
    EXPECT_EQ(manager.status("factory-samples"), Status::notInstalled());
    EXPECT_EQ(manager.status("never-heard-of"), Status::notInstalled());
}

TEST_F(PackTest, TheStateFileAloneDecidesWhatIsInstalled)
{
    const ZVPackage& factory = PackageManager::registry().front();
    const QString state = PackageManager::stateFile(factory.id);
    const struct {
        const char* text;
        Status expected;
    } rows[] = {
        {"{}", Status::installed("1")},
        {"not json", Status::installed("1")},
        {R"({"id":"factory-samples","version":"7","installedAt":700000000.5,"installedFiles":3})", Status::installed("7")},
        {R"({"id":"factory-samples","version":"7","installedAt":"then","installedFiles":3})", Status::installed("1")},
    };
    for (const auto& r : rows) {
        QFile f(state);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(r.text);
        f.close();
        manager.refreshAll();
        EXPECT_EQ(manager.status(factory.id), r.expected) << r.text;
    }
    EXPECT_FALSE(QFileInfo::exists(PackageManager::installDirectory(factory))) << "the folder is not consulted";
}

TEST_F(PackTest, WritingStateCountsTheTopLevelOfTheInstall)
{
    const ZVPackage p = pack(v1());
    QDir().mkpath(installed("/folder"));
    for (const char* f : {"/a", "/b", "/c", "/.hidden"}) {
        QFile file(installed(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_FALSE(PackageManager::writeState(p));
    const nlohmann::json j = nlohmann::json::parse(readAll(PackageManager::stateFile(p.id).toStdString()));
    EXPECT_EQ(j.at("installedFiles"), 5);
    EXPECT_EQ(j.at("id"), "test-pack");
    EXPECT_EQ(j.at("version"), "3");
    const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch()) - 978307200.0;
    EXPECT_NEAR(j.at("installedAt").get<double>(), now, 60.0) << "seconds since 2001";
}

TEST_F(PackTest, InstallsATarXzFromTheServer)
{
    const std::string archive = v1();
    serve(archive);
    const ZVPackage p = pack(archive);
    ASSERT_TRUE(manager.install(p));
    EXPECT_EQ(manager.status(p.id), Status::downloading(0));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager.status(p.id), Status::installed("3"));
    EXPECT_EQ(readAll(installed("/a.wav").toStdString()), "one");
    EXPECT_EQ(readAll(installed("/sub/b.wav").toStdString()), "bee");
    EXPECT_TRUE(manager.isInstalled(p));
    EXPECT_EQ(manager.installedVersion(p), "3");
    EXPECT_EQ(seen.front(), "downloading(0.0)");
    const std::vector<std::string> tail(seen.end() - 4, seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"downloading(1.0)", "verifying", "extracting", "installed(3)"}));
    EXPECT_TRUE(cacheEntries().isEmpty()) << "no download or staging left: " << cacheEntries().join(",").toStdString();
}

TEST_F(PackTest, InstallsAZipWithAnUpperCaseDigestAndReportsProgress)
{
    std::vector<E> entries{E::file("x.wav", std::string(300000, 'x')), E::file("y.wav", "y")};
    const std::string archive = archiveFile("two.zip", ZVPackage::Format::zip, entries);
    serve(archive);
    ZVPackage p = pack(archive, ZVPackage::Format::zip);
    p.sha256 = QString::fromStdString(p.sha256).toUpper().toStdString();
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager.status(p.id), Status::installed("3"));
    EXPECT_EQ(readAll(installed("/y.wav").toStdString()), "y") << "two top entries sit directly in the folder";
    EXPECT_EQ(QFileInfo(installed("/x.wav")).size(), 300000);
    // Zip stores the repeated bytes small; what arrives is the whole archive in one piece or more.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "downloading(1.0)"), seen.end());
}

TEST_F(PackTest, AReplyWithoutALengthGoesFromZeroToOne)
{
    const std::string archive = archiveFile("big.tar.xz", ZVPackage::Format::tarXz,
                                            {E::file("noise.raw", std::string(400000, 'n'))});
    LoopbackHttpServer::Response r;
    r.sendLength = false;
    serve(archive, r);
    ASSERT_TRUE(manager.install(pack(archive)));
    ASSERT_TRUE(idle());
    std::vector<std::string> downloads;
    for (const auto& s : seen)
        if (s.starts_with("downloading")) downloads.push_back(s);
    ASSERT_FALSE(downloads.empty());
    EXPECT_EQ(downloads.back(), "downloading(1.0)");
    for (const auto& d : downloads) EXPECT_TRUE(d == "downloading(0.0)" || d == "downloading(1.0)") << d;
    EXPECT_EQ(manager.status("test-pack"), Status::installed("3"));
}

TEST_F(PackTest, AChecksumMismatchIsRefusedBeforeUnpacking)
{
    const std::string archive = v1();
    serve(archive);
    ZVPackage p = pack(archive);
    p.sha256 = std::string(63, 'a') + "b";
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager.status(p.id), Status::failed("checksumMismatch(expected: \"" + p.sha256 + "\", actual: \"" +
                                                   sha256Of(archive) + "\")"));
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "extracting"), seen.end());
    EXPECT_FALSE(QFileInfo::exists(installed()));
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(PackTest, APackWithoutADigestIsRefusedBeforeAnythingIsFetched)
{
    const std::string archive = v1();
    serve(archive);
    for (const std::string& digest : {std::string(), std::string(64, '0')}) {
        ZVPackage p = pack(archive);
        p.sha256 = digest;
        EXPECT_FALSE(manager.install(p));
        EXPECT_EQ(manager.status(p.id), Status::failed("checksumMissing"));
        EXPECT_FALSE(manager.installFromLocalFile(p, QString::fromStdString(archive)));
    }
    drainEvents();
    EXPECT_EQ(server.requests("/p"), 0);
    EXPECT_FALSE(QFileInfo::exists(installed()));
}

TEST_F(PackTest, AnUnsafeArchiveIsRefusedAndTheEarlierInstallStays)
{
    const std::string good = v1();
    ASSERT_TRUE(manager.installFromLocalFile(pack(good), QString::fromStdString(good)));
    ASSERT_TRUE(idle());
    const std::string bad = archiveFile("bad.tar.xz", ZVPackage::Format::tarXz,
                                        {E::file("fine.wav", "f"), E::file("../../escaped.wav", "x")});
    ASSERT_TRUE(manager.installFromLocalFile(pack(bad), QString::fromStdString(bad)));
    ASSERT_TRUE(idle());
    const Status s = manager.status("test-pack");
    EXPECT_EQ(s.kind, Status::Kind::failed);
    EXPECT_TRUE(s.text.starts_with("extractionFailed(")) << s.text;
    EXPECT_EQ(readAll(installed("/a.wav").toStdString()), "one");
    EXPECT_FALSE(QFileInfo::exists(installed("/fine.wav")));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/escaped.wav"));
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(PackTest, AFailedMoveKeepsTheEarlierInstall)
{
    const std::string good = v1();
    ASSERT_TRUE(manager.installFromLocalFile(pack(good), QString::fromStdString(good)));
    ASSERT_TRUE(idle());

    // Staging on another file system cannot be moved into place with a rename.
    struct stat base {}, shm {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(PackageManager::baseDirectory().toLocal8Bit().constData(), &base) != 0 ||
        base.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system here";
    QTemporaryDir elsewhere("/dev/shm/zelvar-test-XXXXXX");
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(PackageManager::cacheDirectory()).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), PackageManager::cacheDirectory()));

    const std::string v2 = archiveFile("v2.tar.xz", ZVPackage::Format::tarXz, {E::file("a.wav", "two")});
    ASSERT_TRUE(manager.installFromLocalFile(pack(v2), QString::fromStdString(v2)));
    ASSERT_TRUE(idle());
    const Status s = manager.status("test-pack");
    EXPECT_EQ(s.kind, Status::Kind::failed);
    EXPECT_TRUE(s.text.starts_with("POSIX error 18:")) << s.text;
    EXPECT_EQ(readAll(installed("/a.wav").toStdString()), "one") << "the earlier install was put back";
    EXPECT_EQ(readAll(installed("/sub/b.wav").toStdString()), "bee");
    EXPECT_TRUE(baseHidden().isEmpty()) << baseHidden().join(",").toStdString();
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(PackTest, ARefusedReplyLeavesNothingBehind)
{
    const std::string archive = v1();
    ASSERT_TRUE(manager.installFromLocalFile(pack(archive), QString::fromStdString(archive)));
    ASSERT_TRUE(idle());
    for (const int status : {404, 403, 500}) {
        SCOPED_TRACE(status);
        server.set("/p", {status, "nope", {}, true, -1});
        ASSERT_TRUE(manager.install(pack(archive)));
        ASSERT_TRUE(idle());
        EXPECT_EQ(manager.status("test-pack"), Status::failed("downloadFailed(" + std::to_string(status) + ")"));
        EXPECT_TRUE(cacheEntries().isEmpty());
        EXPECT_EQ(readAll(installed("/a.wav").toStdString()), "one");
    }
}

TEST_F(PackTest, ACancelledDownloadLeavesNothingBehind)
{
    const std::string archive = v1();
    // A body that stalls after a first part, until the test has cancelled.
    LoopbackHttpServer::Response r;
    r.body = QByteArray(600000, 'z');
    r.stallAfter = 200000;
    server.set("/p", r);
    ZVPackage p = pack(archive);
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(waitFor([&] {
        const Status s = manager.status(p.id);
        return s.kind == Status::Kind::downloading && s.progress > 0;
    }));
    EXPECT_TRUE(QFileInfo::exists(PackageManager::downloadFile(p.id)));
    ASSERT_TRUE(manager.cancel(p.id));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager.status(p.id), Status::notInstalled());
    EXPECT_TRUE(cacheEntries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(installed()));
    server.release();
}

TEST_F(PackTest, OnlyHttpsIsFollowed)
{
    const std::string archive = v1();
    serve(archive);
    server.set("/moved", {302, {}, {{"Location", server.url("/p").toString().toLatin1()}}, true, -1});
    ZVPackage p = pack(archive);
    p.url = server.url("/moved");
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager.status(p.id).kind, Status::Kind::failed);
    EXPECT_NE(manager.status(p.id).text.find("only https"), std::string::npos) << manager.status(p.id).text;
    EXPECT_EQ(server.requests("/p"), 0) << "the plain http target was never asked";

    p.url = QUrl("http://example.org/p.tar.xz");
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(idle());
    EXPECT_NE(manager.status(p.id).text.find("only https"), std::string::npos);
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(PackTest, ALocalRegistryFileAndAPickedFileInstall)
{
    const std::string archive = v1();
    ZVPackage p = pack(archive);
    p.url = QUrl::fromLocalFile(QString::fromStdString(archive));
    ASSERT_TRUE(manager.install(p));
    ASSERT_TRUE(idle());
    EXPECT_EQ(seen, (std::vector<std::string>{"downloading(0.0)", "downloading(1.0)", "verifying", "extracting",
                                              "installed(3)"}));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(archive)));

    seen.clear();
    const std::string zip = v1(ZVPackage::Format::zip);
    ASSERT_TRUE(manager.installFromLocalFile(pack(zip, ZVPackage::Format::zip), QString::fromStdString(zip)));
    EXPECT_FALSE(manager.install(pack(zip, ZVPackage::Format::zip))) << "one install of a pack at a time";
    ASSERT_TRUE(idle());
    EXPECT_EQ(seen, (std::vector<std::string>{"verifying", "extracting", "installed(3)"}));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(zip))) << "a picked file stays where it was";
    EXPECT_EQ(readAll(installed("/sub/b.wav").toStdString()), "bee");
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(PackTest, UninstallRemovesTheFilesAndSaysWhenItCannot)
{
    const std::string archive = v1();
    const ZVPackage p = pack(archive);
    ASSERT_TRUE(manager.installFromLocalFile(p, QString::fromStdString(archive)));
    ASSERT_TRUE(idle());
    {
        Undeletable stuck(installed("/sub/b.wav"));
        if (stuck.valid()) {
            EXPECT_FALSE(manager.uninstall(p));
            const Status s = manager.status(p.id);
            EXPECT_EQ(s.kind, Status::Kind::failed);
            EXPECT_TRUE(s.text.starts_with("Uninstall failed: ")) << s.text;
            EXPECT_TRUE(manager.isInstalled(p)) << "the state file stays while files remain";
            EXPECT_TRUE(lines.has("PackageManager: uninstall of test-pack failed: "));
        }
    }
    EXPECT_TRUE(manager.uninstall(p));
    EXPECT_EQ(manager.status(p.id), Status::notInstalled());
    EXPECT_FALSE(QFileInfo::exists(installed()));
    EXPECT_FALSE(manager.isInstalled(p));

    EXPECT_TRUE(manager.uninstall(p)) << "uninstalling what is not there is no fault";
    EXPECT_FALSE(QFileInfo::exists(PackageManager::stateFile(p.id)));
}

TEST_F(PackTest, PackNamesThatAreNotPlainFolderNamesAreRefused)
{
    const std::string archive = v1();
    ZVPackage p = pack(archive);
    p.installSubdir = "..";
    EXPECT_FALSE(manager.installFromLocalFile(p, QString::fromStdString(archive)));
    EXPECT_FALSE(manager.uninstall(p));
    EXPECT_TRUE(QFileInfo(PackageManager::baseDirectory()).isDir()) << "nothing above the pack was touched";
    p.installSubdir = "";
    EXPECT_FALSE(manager.uninstall(p));
    EXPECT_TRUE(QFileInfo(PackageManager::stateDirectory()).isDir());
}
