#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "state/EngineState.h"
#include "views/transport/PrintToTrackBar.h"
#include "views/transport/TransportBar.h"

namespace zv {

MainWindow::MainWindow(EngineState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setWindowTitle(QStringLiteral("Zelvar"));
    resize(1280, 800);

    QMenu* app = menuBar()->addMenu(QStringLiteral("Zelvar"));
    QAction* quit = app->addAction(QStringLiteral("Quit Zelvar"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu(QStringLiteral("File"));
    menuBar()->addMenu(QStringLiteral("Edit"));
    menuBar()->addMenu(QStringLiteral("View"));
    menuBar()->addMenu(QStringLiteral("Window"));

    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TransportBar(state_, content_));
    column->addWidget(new QLabel(content_), 1);
    column->addWidget(new PrintToTrackBar(state_, content_));
    content_->installEventFilter(this);
    setCentralWidget(content_);
}

MainWindow::~MainWindow() {
    // A window torn down without being closed still takes the engine down with its content.
    contentDisappeared();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Show) contentAppeared();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) contentDisappeared();
}

void MainWindow::contentAppeared() {
    if (appeared_) return;
    appeared_ = true;
    state_.startEngine();
}

void MainWindow::contentDisappeared() {
    if (!appeared_ || disappeared_) return;
    disappeared_ = true;
    state_.stopEngine();
}

} // namespace zv
