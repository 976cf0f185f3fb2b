// Test main for every test program: a private HOME, Qt's offscreen platform and one
// QApplication, so GUI, queue and notification tests all run the same way without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/TempHome.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("JACK_NO_START_SERVER", "1");
    zv::test::installProcessHome();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Zelvar");
    QCoreApplication::setApplicationName("Zelvar");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
