#pragma once
// The main of a view benchmark: the offscreen platform unless another is set, a private home
// (the views read their settings and nothing of the user's is touched), the application and
// its theme, then the registered benchmarks.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "views/theme/ThemeManager.h"

namespace zv::bench {

inline int runViewBenchmarks(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    ThemeManager::shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zv::bench
