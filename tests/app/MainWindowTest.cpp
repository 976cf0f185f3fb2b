#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/MainWindow.h"

TEST(MainWindow, OpensOffscreenAndGrabsToAnImage) {
    zv::MainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvar"));
    EXPECT_FALSE(w.menuBar()->actions().isEmpty());

    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 640);
    EXPECT_GE(shot.height(), 400);
}
