#pragma once
// The poly-synth editor shown on a headless engine (1100 × 720, dark theme), with helpers that
// find, click and drag its controls by object name.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "state/InstrumentFixture.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {

class PolyEditorTest : public InstrumentTest {
public:
    using S = InstrumentPanelState;
    using Tab = RiroDurevEditorModel::PanelTab;
    using InstrumentTest::cb;
    using InstrumentTest::s;

    void SetUp() override
    {
        InstrumentTest::SetUp();
        useTheme(ThemeManager::darkId);
        view = std::make_unique<RiroDurevView>(s, model);
        view->resize(1100, 720);
        view->show();
        drainEvents();
    }
    void TearDown() override
    {
        view.reset();
        drainEvents();
        useTheme(ThemeManager::darkId);
    }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
    S& st() { return *model.state; }

    RiroDurevEditorModel model;

protected:
    template <class W = QWidget>
    W* find(const QString& name)
    {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name)
    {
        if (QWidget* w = find(name)) {
            ASSERT_TRUE(w->isVisible()) << name.toStdString() << " is hidden";
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
    }
    void drag(QWidget* w, QPoint from, QPoint by, int steps = 2)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(w, from + by * i / steps);
        QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
    }
    // Drags a knob up by `dy` points (down for negative).
    void dragKnob(const QString& name, int dy)
    {
        auto* k = find<ParamKnobView>(name);
        if (!k) return;
        ASSERT_TRUE(k->isVisible()) << name.toStdString();
        drag(k, k->knobRect().center().toPoint(), QPoint(0, -dy));
    }
    void showTab(Tab t)
    {
        view->setPanelTab(t);
        drainEvents();
    }

    std::unique_ptr<RiroDurevView> view;
};

} // namespace zv::test
