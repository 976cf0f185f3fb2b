#pragma once
// A settings window on a headless engine state in a private home, shown offscreen, with helpers
// that find the page's controls by name and choose menu rows as a user would.
#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/controls/MenuPicker.h"
#include "views/settings/SettingsWidgets.h"
#include "views/settings/SettingsPanelView.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {

class SettingsTest : public ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        drainEvents();
        useHeadlessHost(s, home);
    }
    void TearDown() override {
        panel.reset();
        drainEvents();
        ThemeTest::TearDown();
    }

    // Opens the window (its appear sequence runs) at a fixed size.
    SettingsPanelView& open(bool presented = true) {
        panel = std::make_unique<SettingsPanelView>(s, Binding<bool>::constant(presented));
        panel->resize(640, 720);
        panel->show();
        drainEvents();
        return *panel;
    }
    void settle() {
        drainEvents();
        panel->rebuildNow();
        drainEvents();  // new rows show at the next turn
    }
    template <class T = QWidget>
    T* find(const QString& name) const {
        return panel->page()->findChild<T*>(name);
    }
    template <class T = QWidget>
    QList<T*> all(const QString& name) const {
        QList<T*> out;
        for (T* w : panel->page()->findChildren<T*>(name))
            if (!w->isHidden()) out << w;
        return out;
    }
    QString label(const QString& name) const {
        auto* l = find<SettingsText>(name);
        return l ? l->text() : QString();
    }
    // The text of a readout: the LCD holds its label.
    QString lcd(const QString& name) const {
        QWidget* box = find(name);
        auto* l = box ? box->findChild<SettingsText*>(QStringLiteral("lcdText")) : nullptr;
        return l ? l->text() : QString();
    }
    void click(const QString& name) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_TRUE(b) << name.toStdString();
        b->click();
        settle();
    }
    void choose(const QString& menu, const QString& item) {
        auto* m = find<MenuPicker>(menu);
        ASSERT_TRUE(m) << menu.toStdString();
        ASSERT_TRUE(m->items().contains(item)) << item.toStdString();
        emit m->chosen(item);
        settle();
    }

    EngineState s{48000, 256};
    std::unique_ptr<SettingsPanelView> panel;
};

} // namespace zv::test
