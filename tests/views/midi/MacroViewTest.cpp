// The performance macro panel: default macros, at most four cards, selection, the knob drag,
// targets added and removed, renaming, and a knob turn reaching the parameter block the render
// callback reads.
#include <QLineEdit>

#include "MidiViewFixture.h"
#include "bridge/AudioCallbackState.h"
#include "views/midi/MacroView.h"
#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {

namespace {

class Macros : public MidiViewTest {
protected:
    void open()
    {
        view = std::make_unique<MacroView>(s);
        view->resize(420, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        drainEvents();
    }
    MacroKnobCard* card(int i) { return view->card(i); }
    void clickCard(int i)
    {
        QTest::mouseClick(card(i), Qt::LeftButton, {}, QPoint(card(i)->width() - 8, card(i)->height() - 6));
        drainEvents();
    }
    // A drag on a knob by dy points, in one move event or in several.
    void drag(int i, int dy, int steps = 1)
    {
        QWidget* k = card(i)->knob();
        const QPoint from = k->rect().center();
        QTest::mousePress(k, Qt::LeftButton, {}, from);
        for (int n = 1; n <= steps; ++n) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), from.y() + dy * n / steps), k->mapToGlobal(QPointF(from)),
                             Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(k, &move);
            drainEvents();
        }
        QTest::mouseRelease(k, Qt::LeftButton, {}, QPoint(from.x(), from.y() + dy));
        drainEvents();
    }
    float value(int i) { return s.macros.get()[std::size_t(i)].value; }

    std::unique_ptr<MacroView> view;
};

} // namespace

TEST_F(Macros, DefaultsCardsAndSelection)
{
    open();
    ASSERT_EQ(view->visibleCards(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(card(i)->nameText(), QStringLiteral("MACRO %1").arg(i + 1));
        EXPECT_EQ(card(i)->percentText(), "50%");
        EXPECT_EQ(card(i)->targetsText(), "0 targets");
    }
    // Six macros: the last two are never shown.
    s.macros.modify([](auto& list) { list.resize(6); });
    drainEvents();
    EXPECT_EQ(view->visibleCards(), 4);

    struct Step {
        int click;
        std::optional<int64_t> selected;
    } steps[] = {{2, 2}, {2, std::nullopt}, {2, 2}, {3, 3}};
    for (const Step& st : steps) {
        clickCard(st.click);
        EXPECT_EQ(view->editingMacroIndex(), st.selected);
        EXPECT_EQ(view->targetSection()->isVisible(), st.selected.has_value());
    }
    // Replaced by a shorter list, the selection's section hides while its index is out of range.
    s.macros.modify([](auto& list) { list.resize(2); });
    drainEvents();
    EXPECT_FALSE(view->targetSection()->isVisible());
    EXPECT_FALSE(card(3)->isVisible());

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        clickCard(0);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*view, dpr);
            const QPoint sel = card(0)->mapTo(view.get(), QPoint(12, card(0)->height() - 12));
            const QPoint plain = card(1)->mapTo(view.get(), QPoint(12, card(1)->height() - 12));
            EXPECT_TRUE(near(at(img, sel.x(), sel.y()), ZelvarColors::bgElevated(), 3)) << "the selected card";
            EXPECT_TRUE(near(at(img, plain.x(), plain.y()), ZelvarColors::bgSurface(), 3));
            EXPECT_TRUE(near(at(img, view->width() / 2.0, 4), ZelvarColors::bgElevated(), 3)) << "the title bar";
        }
        clickCard(0);
    }
}

TEST_F(Macros, KnobDragFollowsThePointerAndStaysInRange)
{
    open();
    struct Row {
        float start;
        int dy, steps;
        float expected;
    } rows[] = {
        {0.5f, 40, 1, 0.3f},  // down lowers, 200 points for the range
        {0.5f, 40, 8, 0.3f},  // the same however many move events arrive
        {0.5f, -60, 3, 0.8f}, // up raises
        {0.5f, -900, 2, 1.0f},
        {0.5f, 900, 2, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.dy) + " in " + std::to_string(r.steps));
        s.setMacroValue(1, r.start);
        drainEvents();
        drag(1, r.dy, r.steps);
        EXPECT_NEAR(value(1), r.expected, 1e-5);
    }
}

TEST_F(Macros, TargetsRenameAndATurnReachesTheRenderBlock)
{
    open();
    s.selectedSlotIndex = 0;
    s.setMacroValue(0, 0.25f);
    clickCard(0);
    MacroTargetSection* section = view->targetSection();
    EXPECT_TRUE(section->showsEmptyText());
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(s.macros.get()[0].targets.size(), 1u);
    ASSERT_EQ(section->rowTexts().size(), 1u);
    const auto row = section->rowTexts()[0];
    EXPECT_EQ(row.title, "Track 0, Param 0");
    EXPECT_EQ(row.min, "min: 0.00");
    EXPECT_EQ(row.max, "max: 1.00");
    EXPECT_EQ(row.output, "0.25");
    EXPECT_EQ(card(0)->targetsText(), "1 targets");
    EXPECT_FALSE(section->showsEmptyText());

    // A downward range from a loaded project.
    MacroTarget down;
    down.paramIndex = 9;
    down.minVal = 2;
    down.maxVal = -2;
    ASSERT_TRUE(s.addMacroTarget(0, down));
    s.setMacroValue(0, 0.75f);
    drainEvents();
    ASSERT_EQ(section->rowTexts().size(), 2u);
    EXPECT_EQ(section->rowTexts()[1].output, "-1.00");

    // A knob turn writes every target into the selected slot's block, which the render
    // callback reads on its next buffer.
    drag(0, -50); // 0.75 → 1.0
    const float* block = s.engine->callbackState->vcpuInstrumentStates[0]->params;
    EXPECT_FLOAT_EQ(block[0], 1.0f);
    EXPECT_FLOAT_EQ(block[9], -2.0f);
    drag(0, 100); // 1.0 → 0.5
    EXPECT_FLOAT_EQ(block[0], 0.5f);
    EXPECT_FLOAT_EQ(block[9], 0.0f);

    // Removing the last target brings the empty line back.
    QTest::mouseClick(section->removeButton(1), Qt::LeftButton);
    drainEvents();
    QTest::mouseClick(section->removeButton(0), Qt::LeftButton);
    drainEvents();
    EXPECT_TRUE(s.macros.get()[0].targets.empty());
    EXPECT_TRUE(section->showsEmptyText());

    // Rename: the field opens with the stored name; Return stores the text as typed.
    const bool selectedBefore = card(0)->selected();
    QTest::mouseDClick(card(0)->nameLabel(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(view->renamingIndex(), std::optional<int64_t>(0));
    EXPECT_EQ(card(0)->selected(), selectedBefore) << "a double click on the name leaves the selection";
    QLineEdit* field = card(0)->nameField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "Macro 1");
    field->selectAll();
    QTest::keyClicks(field, "bass sweep");
    QTest::keyClick(field, Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(s.macros.get()[0].name, "bass sweep");
    EXPECT_EQ(card(0)->nameText(), "BASS SWEEP");
    EXPECT_FALSE(view->renamingIndex().has_value());
    QTest::mouseDClick(card(0)->nameLabel(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(card(0)->nameField()->text(), "bass sweep");
}

} // namespace zv::test
