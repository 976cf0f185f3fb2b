#pragma once
// The application: the launch sequence from process start to a running engine, the shutdown
// when the main window goes, and the operations on the application as a whole (window set-up,
// screenshots, relaunch and the developer rebuild).
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv {

class EngineState;
class MainWindow;

class ZelvarApp : public QObject {
    Q_OBJECT
public:
    // Told the name of each launch and shutdown step once it is done, in order.
    using StepObserver = std::function<void(const std::string& step)>;

    // Runs the steps before the window (fault handler, pending reports, tool tips, settings
    // clean-up), then creates the engine state and the window. Needs a QApplication.
    explicit ZelvarApp(StepObserver observer = {});
    ~ZelvarApp() override;

    EngineState& engineState() const { return *state_; }
    MainWindow& window() const { return *window_; }

    // Shows the window; its content's first showing runs the rest of the launch.
    void show();

    // On a later turn of the main loop: the main window's minimum size, its frame (the primary
    // screen's available area) and its title.
    void configureWindow();

    // The first visible window whose title begins with "Zelvar", rendered at its device pixel
    // ratio to ~/DAW/marketing/screenshots/zelvar_<suffix or time stamp>.png. The file written, or
    // nothing (no such window, no folder, failed write).
    static std::optional<QString> captureWindowScreenshot(const QString& suffix);
    static QString screenshotFolder();

    // Starts a new instance of this program and quits once it runs; when it cannot start, or
    // ends at once, this one stays.
    static void relaunch();
    // The same for any program; `quit` is called only once the new process is still running
    // after `settle`.
    static void launchReplacement(const QString& program, const QStringList& arguments,
                                  std::function<void()> quit,
                                  std::chrono::milliseconds settle = std::chrono::milliseconds(1000));
    // Rebuilds this program in the build tree it runs from and relaunches it when the build
    // succeeded; a failed build shows "Build Failed" and this instance stays.
    static void rebuildAndRelaunch();

private:
    void step(const char* name);
    void contentAppeared();
    void contentDisappeared();

    StepObserver observer_;
    std::unique_ptr<EngineState> state_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace zv
