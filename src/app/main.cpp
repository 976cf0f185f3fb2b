// Zelvar: takes no command-line arguments and reads no configuration from the environment.
#include <QApplication>
#include <QClipboard>

#include "app/MainWindow.h"
#include "bridge/audio/AlsaErrors.h"
#include "bridge/fault/AudioFaultHandler.h"
#include "state/EngineState.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));

    // Before anything else can fault: the report handler, then last runs' reports to the
    // configured address (none by default).
    zv::AudioFaultHandler::install();
    zv::AudioFaultHandler::uploadPendingReports();
    // Device and sequencer probes on a machine without them say so once, in our own lines.
    zv::silenceAlsaErrors();

    // The single engine state; its engine starts when the window's content is first shown.
    zv::EngineState state(48000, 256);
    state.handlers.setPasteboardText = [](const std::string& text) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    };

    int result = 0;
    {
        zv::MainWindow window(state);
        window.show();
        result = app.exec();
    }
    return result;
}
