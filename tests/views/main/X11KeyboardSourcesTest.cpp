// Which keyboard typed a key on X11: the layer's answers from fabricated device lists and raw
// key events, the router fed by them, and a key typed on a real X server (Xvfb) reaching the
// key monitor with the typing device's sender id and name.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#include "platform/Settings.h"
#include "state/KeyboardDeviceRouter.h"
#include "support/TempHome.h"
#include "views/main/X11KeyboardSources.h"

using namespace zv;

namespace {

using Device = X11KeyboardSources::Device;

// What an X server with two keyboards of one model lists.
const std::vector<Device> deviceList{
    {2, "Virtual core pointer", false},        {3, "Virtual core keyboard", false},
    {4, "Virtual core XTEST pointer", false},  {5, "Virtual core XTEST keyboard", true},
    {8, "AT Translated Set 2 keyboard", true}, {9, "Varmilo VS_3 Keyboard", false}, // its pointer part
    {12, "Varmilo VS_3 Keyboard", true},       {14, "Varmilo VS_3 Keyboard", true},
};

// A key event as Qt makes it from the X server's core key event.
std::unique_ptr<QKeyEvent> keyEvent(QEvent::Type type, uint32_t keycode, uint32_t time) {
    auto e = std::make_unique<QKeyEvent>(type, Qt::Key_1, Qt::NoModifier, keycode, 0, 0, QStringLiteral("1"));
    e->setTimestamp(time);
    return e;
}

} // namespace

TEST(X11KeyboardSources, AKeyIsTracedToTheKeyboardThatTypedIt) {
    X11KeyboardSources layer;
    layer.setDevices(deviceList);
    layer.noteKey(8, 10, 1000, true);
    layer.noteKey(12, 10, 1001, true);
    layer.noteKey(12, 10, 1050, false);
    layer.noteKey(14, 38, 1100, true);
    layer.noteKey(77, 38, 1200, true); // a device the list does not know

    struct Case {
        const char* what;
        QEvent::Type type;
        uint32_t keycode, time;
        const char* name; // empty: no source
    };
    const Case cases[] = {
        {"matched by key and time", QEvent::KeyPress, 10, 1000, "AT Translated Set 2 keyboard"},
        {"the same key from another keyboard", QEvent::KeyPress, 10, 1001, "Varmilo VS_3 Keyboard"},
        {"its shortcut check", QEvent::ShortcutOverride, 10, 1001, "Varmilo VS_3 Keyboard"},
        {"its release", QEvent::KeyRelease, 10, 1050, "Varmilo VS_3 Keyboard"},
        {"a release is no press", QEvent::KeyPress, 10, 1050, ""},
        {"another key at that time", QEvent::KeyPress, 11, 1000, ""},
        {"a key another program sent, without a raw event", QEvent::KeyPress, 10, 999, ""},
        {"an unknown device", QEvent::KeyPress, 38, 1200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const X11KeyboardSources::Source s = layer.sourceOf(*keyEvent(c.type, c.keycode, c.time));
        EXPECT_EQ(s.name, QString::fromLatin1(c.name));
        EXPECT_EQ(s.sender != 0, *c.name != 0);
    }

    // Two keyboards of one model are told apart; their pointer part does not count.
    const int64_t first = layer.sourceOf(10, 1001, true).sender, second = layer.sourceOf(38, 1100, true).sender;
    EXPECT_NE(first, second);
    EXPECT_NE(first, layer.sourceOf(10, 1000, true).sender);
    EXPECT_EQ(first, X11KeyboardSources::senderId("Varmilo VS_3 Keyboard", 0));
    EXPECT_EQ(second, X11KeyboardSources::senderId("Varmilo VS_3 Keyboard", 1));

    // Older keys give way to newer ones: a long run of presses leaves only the recent ones.
    for (uint32_t t = 2000; t < 2100; ++t) layer.noteKey(5, 20, t, true);
    EXPECT_EQ(layer.sourceOf(20, 2099, true).name, "Virtual core XTEST keyboard");
    EXPECT_EQ(layer.sourceOf(10, 1000, true).sender, 0);
}

TEST(X11KeyboardSources, AKeyboardKeepsItsSenderWhenItsDeviceNumberChanges) {
    // Plugged in again, or after the server restarts, the same keyboard gets another number.
    X11KeyboardSources before, after;
    before.setDevices(deviceList);
    after.setDevices({{3, "Virtual core keyboard", false},
                      {6, "Virtual core XTEST keyboard", true},
                      {10, "AT Translated Set 2 keyboard", true},
                      {17, "Varmilo VS_3 Keyboard", true}});
    for (const char* name : {"Virtual core XTEST keyboard", "AT Translated Set 2 keyboard", "Varmilo VS_3 Keyboard"}) {
        SCOPED_TRACE(name);
        const auto number = [&](const X11KeyboardSources& l) {
            for (const Device& d : l.devices())
                if (d.keyboard && d.name == QLatin1String(name)) return d.id;
            return 0;
        };
        const X11KeyboardSources::Source was = before.sourceOfDevice(number(before));
        const X11KeyboardSources::Source is = after.sourceOfDevice(number(after));
        EXPECT_NE(was.sender, 0);
        EXPECT_EQ(was.sender, is.sender);
        EXPECT_EQ(is.name, QLatin1String(name));
    }
}

TEST(X11KeyboardSources, TheRouterDesignatesAndRecognisesKeyboardsThroughTheLayer) {
    test::TempHome home;
    const QString devicesPath = home.path() + "/input-devices";
    {
        QFile f(devicesPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("N: Name=\"AT Translated Set 2 keyboard\"\n\nN: Name=\"Varmilo VS_3 Keyboard\"\n");
    }
    X11KeyboardSources layer;
    layer.setDevices(deviceList);
    uint32_t time = 5000;
    const auto type = [&](int device) {
        layer.noteKey(device, 10, ++time, true);
        const X11KeyboardSources::Source s = layer.sourceOf(*keyEvent(QEvent::KeyPress, 10, time));
        return std::pair{s.sender, s.name.toStdString()};
    };

    // The model attached: programs typing through the virtual keyboard and the ordinary
    // keyboard leave it waiting; the model's first key designates it.
    {
        KeyboardDeviceRouter router(devicesPath.toStdString());
        ASSERT_TRUE(router.autoLearnActive);
        for (const int device : {5, 8, 5, 8}) {
            const auto [sender, name] = type(device);
            EXPECT_FALSE(router.checkEvent(sender, name)) << name;
        }
        const auto [varmilo, name] = type(14);
        EXPECT_TRUE(router.checkEvent(varmilo, name));
        EXPECT_EQ(router.designatedName(), "Varmilo VS_3 (auto)");
        EXPECT_EQ(router.designatedSenderID(), varmilo);
        const auto [other, otherName] = type(12);
        EXPECT_FALSE(router.checkEvent(other, otherName)) << "the other keyboard of that model is not designated";
    }

    // A new run: the stored designation still names that keyboard under a new device number;
    // learning then moves it to the keyboard that types next.
    layer.setDevices({{6, "Virtual core XTEST keyboard", true},
                      {10, "AT Translated Set 2 keyboard", true},
                      {15, "Varmilo VS_3 Keyboard", true},
                      {16, "Varmilo VS_3 Keyboard", true}});
    KeyboardDeviceRouter router(devicesPath.toStdString());
    EXPECT_FALSE(router.autoLearnActive);
    const auto check = [&](int device) {
        const auto [sender, name] = type(device);
        return router.checkEvent(sender, name);
    };
    EXPECT_TRUE(check(16));
    EXPECT_FALSE(check(15));
    EXPECT_FALSE(check(10));
    router.isLearning = true;
    EXPECT_FALSE(check(10)) << "the learning key is no instrument key";
    EXPECT_EQ(router.designatedName(),
              "Learned (senderID: " + std::to_string(X11KeyboardSources::senderId("AT Translated Set 2 keyboard", 0)) + ")");
    EXPECT_TRUE(check(10));
    EXPECT_FALSE(check(16));
}

// ---- On a real X server ----------------------------------------------------------------------

namespace {

// A private X server for the life of the object.
class PrivateDisplay {
public:
    PrivateDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            failure_ = "Xvfb is not installed";
            return;
        }
        // The server writes its display number to the given descriptor once it accepts clients.
        server_.setProgram(xvfb);
        server_.setArguments({"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.start();
        if (!server_.waitForStarted(30000)) {
            failure_ = "Xvfb did not start: " + server_.errorString().toStdString();
            return;
        }
        QByteArray out;
        while (!out.contains('\n') && server_.state() == QProcess::Running && server_.waitForReadyRead(60000))
            out += server_.readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            failure_ = "Xvfb gave no display: " + server_.readAllStandardError().toStdString();
            return;
        }
        display_ = ":" + QString::number(number);
    }
    ~PrivateDisplay() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(30000)) server_.kill();
            server_.waitForFinished(30000);
        }
    }
    // Empty when no server could be started; `failure()` says why.
    QString display() const { return display_; }
    const std::string& failure() const { return failure_; }

    // The environment of a program that runs on this display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

private:
    QProcess server_;
    QString display_;
    std::string failure_;
};

// Reads the probe's lines until one starts with `prefix`; all lines read so far in `seen`.
QString lineStarting(QProcess& probe, const QString& prefix, QStringList& seen) {
    for (;;) {
        while (probe.canReadLine()) {
            const QString line = QString::fromUtf8(probe.readLine()).trimmed();
            seen << line;
            if (line.startsWith(prefix)) return line;
        }
        if (probe.state() == QProcess::NotRunning && !probe.canReadLine()) return {};
        if (!probe.waitForReadyRead(60000) && !probe.canReadLine()) return {};
    }
}

} // namespace

TEST(X11KeyboardSources, AKeyTypedOnARealDisplayReachesTheKeyMonitorWithItsKeyboard) {
    PrivateDisplay x;
    if (x.display().isEmpty()) GTEST_SKIP() << "no X server could be started: " << x.failure();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is needed to type (scripts/install-deps installs it)";

    QProcess probe;
    probe.setProcessEnvironment(x.environment());
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(QStringLiteral(ZELVAR_X11_KEY_PROBE), {"2"});
    ASSERT_TRUE(probe.waitForStarted(60000)) << probe.errorString().toStdString();
    QStringList seen;
    const QString ready = lineStarting(probe, "ready", seen);
    ASSERT_EQ(ready, "ready") << seen.join('\n').toStdString() << "\n" << probe.readAllStandardError().toStdString();

    // The XTEST device types whatever xdotool sends; the probe lists it with the sender the
    // layer gives it.
    const QString xtest = QStringLiteral("Virtual core XTEST keyboard");
    QString listed;
    for (const QString& line : seen)
        if (line.startsWith("device ") && line.endsWith(" " + xtest)) listed = line.section(' ', 2, 2);
    ASSERT_FALSE(listed.isEmpty()) << seen.join('\n').toStdString();
    ASSERT_NE(listed, "0");

    // A plain key and one with Shift held: both traced to the XTEST keyboard.
    QProcess type;
    type.setProcessEnvironment(x.environment());
    type.start(xdotool, {"key", "a", "shift+b"});
    ASSERT_TRUE(type.waitForFinished(60000));
    ASSERT_EQ(type.exitCode(), 0) << type.readAllStandardError().toStdString();

    for (const char* text : {"A", "B"}) { // what the keys type, as the monitor gives it
        SCOPED_TRACE(text);
        const QString key = lineStarting(probe, "key ", seen);
        ASSERT_FALSE(key.isEmpty()) << seen.join('\n').toStdString() << "\n" << probe.readAllStandardError().toStdString();
        EXPECT_EQ(key, QStringLiteral("key %1 sender=%2 name=%3").arg(QString::fromLatin1(text), listed, xtest));
    }
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
}
