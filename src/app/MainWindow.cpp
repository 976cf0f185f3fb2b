#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "state/EngineState.h"
#include "views/main/ContentView.h"

namespace zv {

MainWindow::MainWindow(EngineState& state, MenuCommands::Hooks hooks, QWidget* parent)
    : QMainWindow(parent), state_(state)
{
    setWindowTitle(QStringLiteral("Zelvar"));
    resize(1440, 900);
    if (!hooks.quit) hooks.quit = [this] { close(); };
    commands_ = new MenuCommands(state_, *menuBar(), std::move(hooks));
    setContent(new ContentView(state_, this));
}

MainWindow::~MainWindow()
{
    // A window torn down without being closed still takes the engine down with its content.
    disappeared();
}

void MainWindow::setContent(QWidget* content)
{
    if (content_) content_->removeEventFilter(this);
    QWidget* old = takeCentralWidget();
    content_ = content;
    content_->installEventFilter(this);
    setCentralWidget(content_);
    if (old && old != content_) old->deleteLater();
    if (content_->isVisible()) appeared();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::Show) appeared();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) disappeared();
}

void MainWindow::appeared()
{
    if (appeared_) return;
    appeared_ = true;
    emit contentAppeared();
}

void MainWindow::disappeared()
{
    if (!appeared_ || disappeared_) return;
    disappeared_ = true;
    emit contentDisappeared();
}

} // namespace zv
