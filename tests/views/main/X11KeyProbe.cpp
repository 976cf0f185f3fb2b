// A window with the key monitor on a real X display, for the keyboard-source test: prints the
// X server's keyboards ("device <number> <sender> <name>"), "ready" once the window has the
// keyboard focus, then one line per key press that reaches the monitor
// ("key <text> sender=<sender> name=<name>"; modifiers alone are not counted). Ends after `argv[1]` presses (default 1), or with
// exit code 2 when no key comes within a minute.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#include "views/main/KeyMonitor.h"
#include "views/main/X11KeyboardSources.h"

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int wanted = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1;

    QWidget window;
    window.setWindowTitle(QStringLiteral("key probe"));
    window.setGeometry(0, 0, 320, 200);
    auto* monitor = new zv::KeyMonitor(&window);
    int presses = 0;
    monitor->setKeyDownHandler([&](const zv::KeyInput& in) {
        if (in.characters.isEmpty()) return false; // a modifier on its own
        say(QStringLiteral("key %1 sender=%2 name=%3").arg(in.characters).arg(in.sender).arg(in.senderName));
        if (++presses >= wanted) QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return true;
    });

    zv::X11KeyboardSources* layer = zv::X11KeyboardSources::installed();
    if (!layer) say(QStringLiteral("no keyboard sources"));
    else {
        for (const auto& d : layer->devices())
            if (d.keyboard) say(QStringLiteral("device %1 %2 %3").arg(d.id).arg(layer->sourceOfDevice(d.id).sender).arg(d.name));
    }

    window.show();
    window.activateWindow();
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (QGuiApplication::focusWindow() != window.windowHandle()) {
            window.activateWindow();
            return;
        }
        ready.stop();
        say(QStringLiteral("ready"));
    });
    ready.start(50);
    QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}
