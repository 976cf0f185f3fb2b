// Zelvar: takes no command-line arguments and reads no configuration from the environment.
#include <QApplication>

#include "app/MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));

    zv::MainWindow window;
    window.show();
    return app.exec();
}
