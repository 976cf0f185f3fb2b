// Zelvar: takes no command-line arguments and reads no configuration from the environment.
#include <QApplication>

#include "app/MainWindow.h"
#include "bridge/fault/AudioFaultHandler.h"
#include "state/EngineState.h"
#include "views/theme/ThemeManager.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    // The stored theme, before any window is built.
    zv::ThemeManager::shared();

    // Before anything else can fault: the report handler, then last runs' reports to the
    // configured address (none by default).
    zv::AudioFaultHandler::install();
    zv::AudioFaultHandler::uploadPendingReports();

    // The single engine state; its engine starts when the window's content is first shown.
    zv::EngineState state(48000, 256);

    int result = 0;
    {
        zv::MainWindow window(state);
        window.show();
        result = app.exec();
    }
    return result;
}
