// Zelvar: takes no command-line arguments and reads no configuration from the environment.
#include <QApplication>

#include "app/ZelvarApp.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvar"));

    int result = 0;
    {
        // Fault handler, settings clean-up, the engine state and the window; the window's content
        // starts the engine when it is first shown and stops it when it goes.
        zv::ZelvarApp zelvar;
        zelvar.show();
        result = app.exec();
    }
    return result;
}
