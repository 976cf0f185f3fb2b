// Zelvar: takes no command-line arguments and reads no configuration from the environment.
#include <QApplication>

#include "app/ZelvarApp.h"
#include "bridge/audio/AlsaErrors.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    QGuiApplication::setDesktopFileName(QStringLiteral("zelvar"));
    // Device and sequencer probes on a machine without them say so once, in our own lines.
    zv::silenceAlsaErrors();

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
