// Operations on the application as a whole: fitting the main window to the screen, screenshots,
// relaunching and the developer rebuild.
#include <signal.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "app/DeveloperRebuild.h"
#include "app/MainWindow.h"
#include "app/ZelvarApp.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv {

void ZelvarApp::configureWindow()
{
    QPointer<MainWindow> w = window_.get();
    QMetaObject::invokeMethod(
        this,
        [this, w] {
            QScreen* screen = QGuiApplication::primaryScreen();
            if (!w || !screen) return;
            w->setMinimumSize(960, 600);
            // The frame, decorations included, fills the screen's usable area.
            const QRect frame = w->frameGeometry(), inner = w->geometry();
            const QMargins decorations(inner.left() - frame.left(), inner.top() - frame.top(),
                                       frame.right() - inner.right(), frame.bottom() - inner.bottom());
            w->setGeometry(screen->availableGeometry().marginsRemoved(decorations));
            w->setWindowTitle(QStringLiteral("Zelvar"));
            step("window configured");
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Screenshots.

QString ZelvarApp::screenshotFolder()
{
    return paths::home() + QStringLiteral("/DAW/marketing/screenshots");
}

namespace {

QWidget* screenshotWindow()
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->windowTitle().startsWith(QStringLiteral("Zelvar"))) continue;
        // The main window first when several qualify (the widget list has no order).
        if (qobject_cast<MainWindow*>(w)) return w;
        if (!found) found = w;
    }
    return found;
}

} // namespace

std::optional<QString> ZelvarApp::captureWindowScreenshot(const QString& suffix)
{
    QWidget* window = screenshotWindow();
    if (!window) return std::nullopt;
    // Rendered at the window's own device pixel ratio.
    const QPixmap picture = window->grab();
    if (picture.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return std::nullopt;

    const QString folder = screenshotFolder();
    (void)paths::ensureDir(folder); // a folder that cannot be made fails the write below
    QString path;
    if (!suffix.isEmpty()) {
        // A named capture replaces its earlier file; the name never leaves the folder.
        QString name = suffix;
        name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
        path = folder + QStringLiteral("/zelvar_") + name + QStringLiteral(".png");
    } else {
        // Time-stamped captures never replace one another, also within one second.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
        path = folder + QStringLiteral("/zelvar_") + stamp + QStringLiteral(".png");
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + QStringLiteral("/zelvar_") + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(".png");
    }
    if (!AtomicFile::write(path.toStdString(), std::string_view(png.constData(), static_cast<size_t>(png.size()))))
        return std::nullopt;
    log::errorLine("[SCREENSHOT] Saved " + std::to_string(window->width()) + "x" + std::to_string(window->height()) +
                   " to " + path.toStdString());
    return path;
}

// ---------------------------------------------------------------------------------------------
// Relaunch.

void ZelvarApp::relaunch()
{
    launchReplacement(QCoreApplication::applicationFilePath(), {}, [] {
        // Closing the window runs the shutdown; the loop then ends.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
}

namespace {

// A detached child belongs to whoever adopted it, which may not reap it at once: an ended one can
// linger as a zombie, which still answers to its pid.
bool processRuns(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}

} // namespace

void ZelvarApp::launchReplacement(const QString& program, const QStringList& arguments, std::function<void()> quit,
                                  std::chrono::milliseconds settle)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QDir::currentPath(), &pid) || pid <= 0) {
        log::line("[Relaunch] Could not start " + program.toStdString() + "; this instance stays open");
        return;
    }
    log::line("[Relaunch] Started " + program.toStdString() + " (pid " + std::to_string(pid) + ")");
    // A new instance that fails at once (a broken build, a missing library) must not take the
    // running one with it: quit only once it is still there after a moment.
    QTimer::singleShot(settle, QCoreApplication::instance(), [pid, quit = std::move(quit)] {
        if (processRuns(pid)) {
            quit();
        } else {
            log::line("[Relaunch] The new instance ended at once; this instance stays open");
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Developer rebuild.

void ZelvarApp::rebuildAndRelaunch()
{
    static DeveloperRebuild* rebuild = [] {
        auto* r = new DeveloperRebuild(QStringLiteral("cmake --build"), QCoreApplication::instance());
        QObject::connect(r, &DeveloperRebuild::finished, r, [](const QString& failure, const QString& tail) {
            if (failure.isEmpty()) {
                relaunch();
                return;
            }
            log::line("[Rebuild] " + failure.toStdString());
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Rebuild"), QStringLiteral("Build Failed"),
                            QMessageBox::Ok);
            box.setInformativeText(failure);
            if (!tail.isEmpty()) box.setDetailedText(tail);
            box.exec();
        });
        return r;
    }();
    if (rebuild->running()) {
        log::line("[Rebuild] A build is already running");
        return;
    }
    // The build tree this program runs from: bin/ beside its CMake cache.
    const QString tree = QDir::cleanPath(paths::executableDir() + QStringLiteral("/.."));
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (!QFileInfo::exists(tree + QStringLiteral("/CMakeCache.txt"))) {
        emit rebuild->finished(QStringLiteral("No build tree beside the running program (") + tree +
                                   QStringLiteral(")."),
                               QString());
        return;
    }
    log::line("[Rebuild] cmake --build " + tree.toStdString() + " --target zelvar");
    rebuild->start(cmake.isEmpty() ? QStringLiteral("cmake") : cmake,
                   {QStringLiteral("--build"), tree, QStringLiteral("--target"), QStringLiteral("zelvar")}, tree,
                   std::chrono::minutes(30));
}

} // namespace zv
