#include "app/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>

namespace zv {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Zelvar"));
    resize(1280, 800);

    QMenu* app = menuBar()->addMenu(QStringLiteral("Zelvar"));
    QAction* quit = app->addAction(QStringLiteral("Quit Zelvar"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
    menuBar()->addMenu(QStringLiteral("File"));
    menuBar()->addMenu(QStringLiteral("Edit"));
    menuBar()->addMenu(QStringLiteral("View"));
    menuBar()->addMenu(QStringLiteral("Window"));

    auto* placeholder = new QLabel(this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

} // namespace zv
