// The engine path badge: the live path's name in its own colour on a faint tint of it, the
// same in both themes; only its type follows the theme.
#include <QTest>
#include <gtest/gtest.h>

#include "state/EngineState.h"
#include "views/theme/EnginePathBadge.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using namespace zv::test;

namespace {

class BadgeTest : public ThemeTest {};

} // namespace

TEST_F(BadgeTest, ShowsTheLivePathInItsColour) {
    EngineState state(48000, 256);
    QWidget host;
    auto* b = new EnginePathBadge(state, &host);
    EnginePathBadge& badge = *b;
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    badge.resize(badge.sizeHint());
    EXPECT_EQ(badge.snapshot().label, "MAIN");
    const QColor grey = ZelvarColors::pathColor(AudioPathType::main);
    const int monoWidth = badge.sizeHint().width();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        badge.resize(badge.sizeHint());
        for (qreal dpr : {1.0, 2.0}) {
            // Rendered on the window's background.
            const QColor bg = ZelvarColors::bgPrimary();
            const QImage img = renderWidget(badge, dpr);
            EXPECT_TRUE(near(at(img, 1.5, badge.height() / 2.0), over(withOpacity(grey, 0.12), bg), 3)) << "tint";
            // The letters are drawn in the path colour.
            bool text = false;
            for (qreal x = 6; x < badge.width() - 6; x += 0.5)
                text |= near(at(img, x, badge.height() / 2.0), grey, 30);
            EXPECT_TRUE(text);
        }
    }
    EXPECT_NE(badge.sizeHint().width(), monoWidth) << "the light theme sets it in the default design";

    // The path changes with the engine's instrument.
    state.forthInstrument = ForthInstrument::sculptor;
    state.leftPeak = 0.5f; // any published change announces the state
    EXPECT_TRUE(QTest::qWaitFor([&] { return badge.snapshot().label == "FACTORY:SCULPT"; }, 2000));
    EXPECT_EQ(badge.snapshot().path, AudioPathType::factory);
}
