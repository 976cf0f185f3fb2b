// Fault capture: the handler runs in a forked child that faults for real; the parent reads the
// report and checks how the child ended. Uploads go to an HTTP server on 127.0.0.1.
#include "bridge/fault/AudioFaultHandler.h"
#include "bridge/fault/FaultCapture.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

enum class Fault { nullWrite, divideByZero, trap, busRaise, nullWriteOnSecondThread };

[[gnu::noinline]] void doFault(Fault f) {
    switch (f) {
    case Fault::nullWrite: *static_cast<volatile int*>(nullptr) = 1; break;
    case Fault::divideByZero: {
        volatile int zero = 0;
        volatile int dividend = 7;  // not 1: 1/x compiles to a compare, not a division
        volatile int x = dividend / zero;
        (void)x;
        break;
    }
    case Fault::trap: __builtin_trap();
    case Fault::busRaise: raise(SIGBUS); break;
    case Fault::nullWriteOnSecondThread: {
        std::thread t([] { *static_cast<volatile int*>(nullptr) = 2; });
        t.join();
        break;
    }
    }
}

struct ChildResult {
    pid_t pid = 0;
    int status = 0;
    std::string report;  // the report file, or what went to standard error
};

// Forks a child that installs the handler, drops the given breadcrumbs and faults.
ChildResult runFaultingChild(const std::string& folder, const char* hash, Fault f,
                             const std::vector<std::pair<const char*, uint32_t>>& crumbs,
                             const std::string& stderrFile = {}) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!stderrFile.empty()) {
            const int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDERR_FILENO);
        }
        zv_fault_install(folder.c_str(), hash);
        for (const auto& [tag, n] : crumbs) zv_fault_breadcrumb(tag, n, n + 1, uint64_t(n) * 1000, 256);
        doFault(f);
        _exit(0);  // not reached
    }
    ChildResult r;
    r.pid = pid;
    waitpid(pid, &r.status, 0);
    QString file;
    if (!stderrFile.empty()) {
        file = QString::fromStdString(stderrFile);
    } else {
        const auto found = QDir(QString::fromStdString(folder))
                               .entryList({QString("fault-%1-*.txt").arg(pid)}, QDir::Files);
        if (found.size() == 1) file = QString::fromStdString(folder) + "/" + found[0];
    }
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) r.report = in.readAll().toStdString();
    return r;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct SignalCase {
    const char* name;
    Fault fault;
    int signal;
    const char* signalLine;
};

class FaultSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(FaultSignals, ReportAndDeathBySignal) {
    QTemporaryDir dir;
    const auto& c = GetParam();
    const ChildResult r = runFaultingChild(dir.path().toStdString(), "0.1.0-7-abc1234", c.fault, {{"factory", 0}});
    ASSERT_TRUE(WIFSIGNALED(r.status)) << "exit status " << WEXITSTATUS(r.status);
    EXPECT_EQ(WTERMSIG(r.status), c.signal);
    ASSERT_FALSE(r.report.empty());
    const auto l = lines(r.report);
    ASSERT_GE(l.size(), 9u);
    EXPECT_EQ(l[0], "=== Zelvar audio fault ===");
    EXPECT_EQ(l[1], c.signalLine);
    EXPECT_EQ(l[4], "build_hash:  0.1.0-7-abc1234");
    EXPECT_EQ(l[5], "factory_hash:(unset)");
    EXPECT_EQ(l[6], "pid:         " + std::to_string(r.pid));
    EXPECT_TRUE(has(r.report, "  [-0] tag=factory slot=0 pfunc=1 pos=0 frames=256\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultSignals,
    ::testing::Values(SignalCase{"Segv", Fault::nullWrite, SIGSEGV, "signal:      SIGSEGV (11)"},
                      SignalCase{"SecondThread", Fault::nullWriteOnSecondThread, SIGSEGV, "signal:      SIGSEGV (11)"},
                      SignalCase{"Fpe", Fault::divideByZero, SIGFPE, "signal:      SIGFPE (8)"},
                      SignalCase{"Ill", Fault::trap, SIGILL, "signal:      SIGILL (4)"},
                      SignalCase{"Bus", Fault::busRaise, SIGBUS, "signal:      SIGBUS (7)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultReport, FullLayoutAfterRealSegv) {
    QTemporaryDir dir;
    std::vector<std::pair<const char*, uint32_t>> crumbs;
    static const char* tags[17] = {"first", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
                                   nullptr, "a-twenty-byte-tag-xx", "newest"};
    for (uint32_t i = 0; i < 17; ++i) crumbs.emplace_back(tags[i], i);
    const ChildResult r = runFaultingChild(dir.path().toStdString(), "h", Fault::nullWrite, crumbs);
    ASSERT_TRUE(WIFSIGNALED(r.status));
    const auto l = lines(r.report);
    ASSERT_GT(l.size(), 40u);
    EXPECT_EQ(l[2], "si_code:     1") << "SEGV_MAPERR";
    EXPECT_EQ(l[3], "si_addr:     0x0");
    EXPECT_TRUE(QString::fromStdString(l[7]).contains(QRegularExpression("^unix_time:   [1-9][0-9]{9}$")));
    EXPECT_EQ(l[8], "");

#if defined(__x86_64__)
    EXPECT_EQ(l[9], "--- GP registers ---");
    const QRegularExpression hex("^0x[0-9a-f]+$");
    std::map<std::string, std::string> regs;
    for (size_t i = 10; i < 28; ++i) {
        ASSERT_GE(l[i].size(), 6u);
        EXPECT_EQ(l[i].substr(3, 2), ": ") << l[i] << ": every value starts in the same column";
        EXPECT_TRUE(hex.match(QString::fromStdString(l[i].substr(5))).hasMatch()) << l[i];
        regs[l[i].substr(0, 3)] = l[i].substr(5);
    }
    EXPECT_EQ(l[18].substr(0, 5), "r8 : ");
    EXPECT_EQ(l[20].substr(0, 5), "r10: ");
    EXPECT_NE(regs["rip"], "0x0");
    EXPECT_EQ(l[28], "");
    EXPECT_EQ(l[29], "--- SSE (XMM0-XMM15 as two u64s hi:lo) ---");
    const QRegularExpression xmm("^xmm[0-9 ]{2}: 0x[0-9a-f]+:0x[0-9a-f]+$");
    for (size_t i = 30; i < 46; ++i) EXPECT_TRUE(xmm.match(QString::fromStdString(l[i])).hasMatch()) << l[i];
    EXPECT_EQ(l[30].substr(0, 7), "xmm0 : ");
    EXPECT_EQ(l[40].substr(0, 7), "xmm10: ");
#endif

    // Sixteen breadcrumbs, newest first; the first one dropped is gone.
    const auto header = std::find(l.begin(), l.end(), "--- Breadcrumbs (newest first, up to 16) ---");
    ASSERT_NE(header, l.end());
    const std::vector<std::string> crumbLines(header + 1, header + 17);
    EXPECT_EQ(crumbLines[0], "  [-0] tag=newest slot=16 pfunc=17 pos=16000 frames=256");
    EXPECT_EQ(crumbLines[1], "  [-1] tag=a-twenty-byte-t slot=15 pfunc=16 pos=15000 frames=256");
    EXPECT_EQ(crumbLines[2], "  [-2] tag=? slot=14 pfunc=15 pos=14000 frames=256");
    EXPECT_EQ(crumbLines[15], "  [-15] tag=b slot=1 pfunc=2 pos=1000 frames=256");
    EXPECT_FALSE(has(r.report, "tag=first"));
    EXPECT_EQ(*(header + 17), "");
    EXPECT_EQ(*(header + 18), "=== end ===");
    EXPECT_EQ(header + 19, l.end());
    EXPECT_EQ(r.report.back(), '\n');
}

TEST(FaultReport, WithoutFolderGoesToStandardErrorAndUnsetHash) {
    QTemporaryDir dir;
    const std::string missing = dir.path().toStdString() + "/does/not/exist";
    const std::string err = dir.path().toStdString() + "/stderr.txt";
    const ChildResult r = runFaultingChild(missing, nullptr, Fault::nullWrite, {}, err);
    ASSERT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    EXPECT_TRUE(has(r.report, "=== Zelvar audio fault ===\n"));
    EXPECT_TRUE(has(r.report, "build_hash:  (unset)\n"));
    EXPECT_TRUE(has(r.report, "--- Breadcrumbs (newest first, up to 16) ---\n\n=== end ===\n"))
        << "no breadcrumb: the header is followed by the closing lines";
}

// ---- Reports on disk and their upload ----

// A minimal HTTP/1.1 server on 127.0.0.1: records each request, answers with the status
// chosen for its report id.
class ReportServer : public QObject {
public:
    struct Request {
        QByteArray method, path, body;
        std::map<QByteArray, QByteArray> headers;
    };

    ReportServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    std::map<QByteArray, int> statusFor;  // by X-Zelvar-Report; 200 when absent
    std::vector<Request> requests;

private:
    void onData(QTcpSocket* s) {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request r;
        const QList<QByteArray> head = buf.left(end).split('\n');
        const QList<QByteArray> first = head[0].trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (int i = 1; i < head.size(); ++i) {
            const int colon = head[i].indexOf(':');
            if (colon > 0) r.headers[head[i].left(colon).trimmed().toLower()] = head[i].mid(colon + 1).trimmed();
        }
        const int length = r.headers["content-length"].toInt();
        if (buf.size() < end + 4 + length) return;
        r.body = buf.mid(end + 4, length);
        pending_.erase(s);
        const auto it = statusFor.find(r.headers["x-zelvar-report"]);
        const int status = it == statusFor.end() ? 200 : it->second;
        requests.push_back(r);
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

class FaultReports : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(zv::AudioFaultHandler::logDirectory());
        zv::log::setConsoleSink([this](const std::string& l) {
            std::lock_guard g(m);
            logLines.push_back(l);
        });
    }
    void TearDown() override {
        zv::log::setConsoleSink({});
        zv::AudioFaultHandler::setUploadTokenReader({});
    }
    void writeReport(const QString& name, const QByteArray& body, qint64 secsAgo) {
        const QString path = zv::AudioFaultHandler::logDirectory() + "/" + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-secsAgo), QFileDevice::FileModificationTime);
    }
    bool logged(const std::string& text) {
        std::lock_guard g(m);
        for (const auto& l : logLines)
            if (l == text) return true;
        return false;
    }
    zv::test::TempHome home;
    std::mutex m;
    std::vector<std::string> logLines;
};

TEST_F(FaultReports, ListedNewestFirstAndOnlyFaultFiles) {
    writeReport("fault-10-100.txt", "old", 300);
    writeReport("fault-11-200.txt", "newest", 10);
    writeReport("fault-12-150.txt", "middle", 100);
    writeReport("notes.txt", "x", 0);
    writeReport("fault-13-1.log", "x", 0);
    writeReport(".fault-14-1.txt", "x", 0);
    const auto reports = zv::AudioFaultHandler::loadReports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].id, "fault-11-200.txt");
    EXPECT_EQ(reports[0].body, "newest");
    EXPECT_EQ(reports[0].size, 6);
    EXPECT_EQ(reports[1].id, "fault-12-150.txt");
    EXPECT_EQ(reports[2].id, "fault-10-100.txt");
    EXPECT_TRUE(reports[2].url.isLocalFile());
}

TEST_F(FaultReports, NothingIsSentWithoutAValidAddress) {
    writeReport("fault-1-1.txt", "r", 0);
    ReportServer server;
    zv::Settings settings;
    for (const QString& endpoint : {QString(), QString("not a url"), QString("ftp://127.0.0.1/x"),
                                    QString("file:///tmp/x")}) {
        settings.setValue(zv::AudioFaultHandler::kUploadEndpointKey, endpoint);
        EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 0) << endpoint.toStdString();
    }
    QTest::qWait(50);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(FaultReports, UploadSendsHeadersMarksSuccessAndRetriesFailure) {
    writeReport("fault-21-1.txt", "report one\n", 20);
    writeReport("fault-22-2.txt", "report two\n", 10);
    ReportServer server;
    server.statusFor["fault-22-2.txt"] = 500;
    zv::Settings settings;
    settings.setValue(zv::AudioFaultHandler::kUploadEndpointKey,
                      QString("http://127.0.0.1:%1/reports").arg(server.port()));
    zv::AudioFaultHandler::setUploadTokenReader([](auto done) { done("t0k"); });

    EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return logged("[AudioFaultHandler] uploaded fault-21-1.txt") &&
               logged("[AudioFaultHandler] upload non-2xx for fault-22-2.txt");
    }, 5000));
    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& r : server.requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/reports");
        EXPECT_EQ(r.headers.at("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r.headers.at("x-zelvar-token"), "t0k");
    }
    const auto& one = server.requests[0].headers.at("x-zelvar-report") == "fault-21-1.txt" ? server.requests[0]
                                                                                         : server.requests[1];
    EXPECT_EQ(one.body, "report one\n");
    const QString markers = zv::AudioFaultHandler::uploadedMarkerDirectory();
    EXPECT_TRUE(QFile::exists(markers + "/fault-21-1.txt"));
    EXPECT_FALSE(QFile::exists(markers + "/fault-22-2.txt"));

    // Next launch: only the failed one goes again, now without a token.
    zv::AudioFaultHandler::setUploadTokenReader([](auto done) { done(QString()); });
    server.statusFor.clear();
    EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged("[AudioFaultHandler] uploaded fault-22-2.txt"); }, 5000));
    ASSERT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(server.requests[2].headers.at("x-zelvar-report"), "fault-22-2.txt");
    EXPECT_EQ(server.requests[2].headers.count("x-zelvar-token"), 0u);
    EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 0);
}

TEST_F(FaultReports, TokenComesFromTheKeychainNeverFromTheSettingsFile) {
    zv::AudioFaultHandler::setUploadTokenReader({});
    writeReport("fault-41-1.txt", "r", 0);
    ReportServer server;
    zv::Settings settings;
    settings.setValue(zv::AudioFaultHandler::kUploadEndpointKey,
                      QString("http://127.0.0.1:%1/reports").arg(server.port()));
    settings.setValue("zv.fault.uploadToken", "clear-text");  // a stray plain setting
    EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.empty(); }, 15000));
    // This machine's keychain holds no token (or answers not at all): no header, and the value
    // in the settings file is never used.
    EXPECT_EQ(server.requests[0].headers.count("x-zelvar-token"), 0u);
}

TEST_F(FaultReports, TransportErrorLeavesTheReportPending) {
    writeReport("fault-31-1.txt", "r", 0);
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    zv::Settings().setValue(zv::AudioFaultHandler::kUploadEndpointKey,
                            QString("http://127.0.0.1:%1/").arg(closedPort));
    EXPECT_EQ(zv::AudioFaultHandler::uploadPendingReports(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        std::lock_guard g(m);
        return std::any_of(logLines.begin(), logLines.end(), [](const std::string& l) {
            return l.rfind("[AudioFaultHandler] upload failed (fault-31-1.txt): ", 0) == 0;
        });
    }, 5000));
    EXPECT_FALSE(QFile::exists(zv::AudioFaultHandler::uploadedMarkerDirectory() + "/fault-31-1.txt"));
}

TEST_F(FaultReports, InstallPreparesFoldersAndArmsTheHandlerOnce) {
    QDir(zv::AudioFaultHandler::logDirectory()).removeRecursively();
    const std::string out = home.path().toStdString() + "/stdout.txt";
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        zv::AudioFaultHandler::install();
        zv::AudioFaultHandler::install();  // once per process
        zv_fault_breadcrumb("choir", 2, 0, 0, 512);
        fflush(stdout);
        doFault(Fault::nullWrite);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(QDir(zv::AudioFaultHandler::uploadedMarkerDirectory()).exists());
    QFile printed(QString::fromStdString(out));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll().toStdString(),
              "[AudioFaultHandler] installed — logs: " + zv::AudioFaultHandler::logDirectory().toStdString() + "\n");
    const auto reports = zv::AudioFaultHandler::loadReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].id.startsWith(QString("fault-%1-").arg(pid)));
    EXPECT_TRUE(reports[0].body.contains("build_hash:  " + zv::AudioFaultHandler::buildHash() + "\n"));
    EXPECT_TRUE(reports[0].body.contains("  [-0] tag=choir slot=2 pfunc=0 pos=0 frames=512\n"));
}

TEST_F(FaultReports, BuildHashForm) {
    EXPECT_TRUE(zv::AudioFaultHandler::buildHash().contains(
        QRegularExpression("^[0-9]+\\.[0-9]+\\.[0-9]+-([0-9]+|\\?)-([0-9a-f]{4,}|nogit)$")))
        << zv::AudioFaultHandler::buildHash().toStdString();
}

} // namespace
