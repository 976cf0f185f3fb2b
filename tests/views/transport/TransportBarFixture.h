#pragma once
// A transport bar over an engine state with a headless engine (no audio device): clicks reach
// the real operations, and publish() copies the engine's state as the display-rate poll does.
// The device list is a fixed empty one.
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/main/ContentViewState.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/transport/TransportView.h"
#include "views/transport/TransportBindings.h"

namespace zv::test {

class TransportBarTest : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        drainEvents();
        useHeadlessHost(s, home);
        ASSERT_TRUE(s.engine->startHeadless());
        s.forthConsoleLog = [this](const std::string& line) { console.push_back(line); };
        bar = std::make_unique<TransportView>(s, TransportBindings::of(view));
        bar->resize(1900, bar->sizeHint().height());
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        drainEvents();
    }
    void TearDown() override {
        bar.reset();
        drainEvents();
        ThemeTest::TearDown();
    }

public:
    // The engine's state as the display-rate poll publishes it.
    void publish() {
        s.pollEngine();
        drainEvents();
    }
    static void click(QWidget* w, QPoint at = {-1, -1}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
        drainEvents();
    }
    bool logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    TransportBindings& bindings() const { return bar->bindings(); }

    InstalledDevices devices; // the machine's sound devices are never probed here
    EngineState s{48000, 256};
    ContentViewState view; // the main window's view state the bar is bound to
    std::unique_ptr<TransportView> bar;
    std::vector<std::string> console;
};

} // namespace zv::test
