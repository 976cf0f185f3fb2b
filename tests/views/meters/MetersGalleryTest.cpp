// Pictures of the meter displays with typical figures, in both themes at both pixel ratios,
// kept for looking at with ZELVAR_KEEP_GALLERY=1.
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <iostream>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/meters/LoudnessMeterView.h"
#include "views/meters/MeterView.h"
#include "views/meters/VectorscopeView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

TEST(MetersGallery, RendersEveryDisplay)
{
    TempHome home;
    const bool keep = qEnvironmentVariableIntValue("ZELVAR_KEEP_GALLERY") == 1;
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    EngineState engine(48000, 256);
    engine.leftPeak = 0.92f;
    engine.rightPeak = 0.4f;
    engine.leftRMS = 0.45f;
    engine.rightRMS = 0.2f;
    std::vector<float> scope(4096);
    for (size_t i = 0; i < 2048; ++i) {
        const double t = double(i) / 48000;
        scope[2 * i] = float(0.6 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 1330 * t));
        scope[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 220 * t + 0.6) + 0.2 * std::sin(2 * M_PI * 910 * t));
    }
    engine.isPlaying = true;
    engine.scopeData = scope;

    MeterView meter(engine);
    meter.resize(700, 40);
    LoudnessMeterView loudness(engine);
    loudness.resize(260, loudness.sizeHint().height());
    VectorscopeView scopeView(engine);
    scopeView.resize(300, 330);
    // After the panel exists: creating it starts the measurement afresh.
    engine.loudness = EngineState::LoudnessFigures{-9.4, -12.8, -14.1, 5.2, 1.02, 0.63};
    for (QWidget* w : {static_cast<QWidget*>(&meter), static_cast<QWidget*>(&loudness), static_cast<QWidget*>(&scopeView)})
        w->show();
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QString suffix = QStringLiteral("_%1@%2.png").arg(theme).arg(dpr);
            for (auto [w, name] : {std::pair<QWidget*, const char*>{&meter, "meter"}, {&loudness, "loudness"},
                                   {&scopeView, "vectorscope"}}) {
                const QImage img = renderWidget(*w, dpr, ZelvarColors::bgPrimary());
                EXPECT_FALSE(img.isNull());
                ASSERT_TRUE(img.save(dir.filePath(QString::fromLatin1(name) + suffix)));
            }
        }
    }
    if (keep) std::cout << "meters gallery: " << dir.path().toStdString() << std::endl;
}

} // namespace
} // namespace zv::test
