// The launch and shutdown sequence.
#include "app/ZelvarApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include "app/AppDelegate.h"
#include "app/MainWindow.h"
#include "bridge/db/ZelvarDB.h"
#include "platform/Paths.h"
#include "state/EngineState.h"
#include "views/theme/ThemeManager.h"

namespace zv {

ZelvarApp::ZelvarApp(StepObserver observer) : observer_(std::move(observer))
{
    AppDelegate::applicationWillFinishLaunching([this](const char* name) { step(name); });

    const QString icon = paths::resources() + QStringLiteral("/zelvar.svg");
    if (QFileInfo::exists(icon)) QApplication::setWindowIcon(QIcon(icon));

    // The only engine state of the process; audio starts when the window's content is shown.
    state_ = std::make_unique<EngineState>(48000, 256);
    step("engine state");

    // The stored theme, before any window is built.
    ThemeManager::shared();

    MenuCommands::Hooks hooks;
    hooks.relaunch = [] { relaunch(); };
    hooks.rebuildAndRelaunch = [] { rebuildAndRelaunch(); };
    hooks.captureScreenshot = [] { captureWindowScreenshot(QString()); };
    window_ = std::make_unique<MainWindow>(*state_, std::move(hooks));
    connect(window_.get(), &MainWindow::contentAppeared, this, &ZelvarApp::contentAppeared);
    connect(window_.get(), &MainWindow::contentDisappeared, this, &ZelvarApp::contentDisappeared);
    step("window");
}

ZelvarApp::~ZelvarApp()
{
    // The window first: its going runs the shutdown while the state still exists.
    window_.reset();
    state_.reset();
}

void ZelvarApp::step(const char* name)
{
    if (observer_) observer_(name);
}

void ZelvarApp::show()
{
    window_->show();
}

void ZelvarApp::contentAppeared()
{
    // A store that cannot be opened is reported by the store itself; the launch goes on.
    ZelvarDB::shared().openAndSeed(ZelvarDB::stateFolder());
    step("database");
    state_->startEngine();
    step("engine start");
    configureWindow();
}

void ZelvarApp::contentDisappeared()
{
    state_->stopEngine();
    step("engine stop");
    ZelvarDB::shared().close();
    step("database close");
}

} // namespace zv
