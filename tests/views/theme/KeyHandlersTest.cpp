// Key-down and Escape handlers of a panel: once per press, never for auto-repeats, releases or
// lone modifiers, not while a text field has the focus, and only while the panel has it.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "views/theme/EscapeKeyModifier.h"
#include "views/theme/KeyDownModifier.h"
#include "views/theme/ThemeTestSupport.h"

using namespace zv;

namespace {

// A focusable panel that records the presses that reach its own handling.
class Panel : public QWidget {
public:
    QStringList reached;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        reached << e->text();
        e->accept();
    }
};

class KeyTest : public zv::test::ThemeTest {
protected:
    void SetUp() override {
        ThemeTest::SetUp();
        window.resize(300, 200);
        auto* layout = new QVBoxLayout(&window);
        panel = new Panel;
        panel->setFocusPolicy(Qt::StrongFocus);
        auto* inner = new QVBoxLayout(panel);
        field = new QLineEdit;
        inner->addWidget(field);
        child = new QWidget;
        child->setFocusPolicy(Qt::StrongFocus);
        inner->addWidget(child);
        elsewhere = new QWidget;
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(panel);
        layout->addWidget(elsewhere);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Delivers a key as the keyboard would: to the focused widget.
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = {}, const QString& text = {}, bool repeat = false) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QKeyEvent e(type, k, mods, text, repeat);
        QApplication::sendEvent(target, &e);
    }
    void press(int k, const QString& text, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        key(QEvent::KeyPress, k, mods, text, repeat);
    }
    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }, 2000));
    }

    QWidget window;
    Panel* panel = nullptr;
    QLineEdit* field = nullptr;
    QWidget* child = nullptr;
    QWidget* elsewhere = nullptr;
};

} // namespace

TEST_F(KeyTest, KeyDownOncePerPressLowerCasedWithoutRepeats) {
    QStringList got;
    bool use = true;
    new KeyDownModifier(panel, [&](const QString& chars) {
        got << chars;
        return use;
    });
    focus(child);

    press(Qt::Key_A, "A", Qt::ShiftModifier);
    EXPECT_EQ(got, QStringList{"a"});
    EXPECT_TRUE(panel->reached.isEmpty()) << "a used press goes no further";
    press(Qt::Key_A, "A", Qt::ShiftModifier, true); // held: auto-repeat
    press(Qt::Key_A, "A", Qt::ShiftModifier, true);
    key(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
    EXPECT_EQ(got, QStringList{"a"}) << "repeats and the release do not reach the handler";
    panel->reached.clear();

    press(Qt::Key_Shift, {}, Qt::ShiftModifier);
    EXPECT_EQ(got.size(), 1) << "a lone modifier is not a key press";
    panel->reached.clear();

    // Modifiers are not filtered; Ctrl+K arrives as "k".
    press(Qt::Key_K, QString(QChar(0x0b)), Qt::ControlModifier);
    EXPECT_EQ(got.last(), "k");

    // Not used: the press goes on to the panel's own handling.
    use = false;
    press(Qt::Key_Space, " ");
    EXPECT_EQ(got.last(), " ");
    EXPECT_EQ(panel->reached, QStringList{" "});
}

TEST_F(KeyTest, KeyDownIgnoresTextFieldsAndPanelsWithoutFocus) {
    int calls = 0;
    new KeyDownModifier(panel, [&](const QString&) {
        ++calls;
        return true;
    });
    focus(field);
    press(Qt::Key_B, "b");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(field->text(), "b") << "the text field typed it";

    focus(elsewhere);
    press(Qt::Key_B, "b");
    EXPECT_EQ(calls, 0) << "the panel holds no focus";

    focus(panel);
    press(Qt::Key_B, "b");
    EXPECT_EQ(calls, 1);
}

TEST_F(KeyTest, EscapeRunsOncePerPressAndIsAlwaysConsumed) {
    int calls = 0;
    new EscapeKeyModifier(panel, [&] { ++calls; });
    focus(child);
    press(Qt::Key_Escape, QString(QChar(0x1b)));
    press(Qt::Key_Escape, QString(QChar(0x1b)), {}, true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(panel->reached.isEmpty()) << "consumed, repeats included";
    press(Qt::Key_Escape, QString(QChar(0x1b)));
    EXPECT_EQ(calls, 2);
    press(Qt::Key_X, "x");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(panel->reached, QStringList{"x"});

    focus(field);
    press(Qt::Key_Escape, QString(QChar(0x1b)));
    EXPECT_EQ(calls, 2) << "a focused text field keeps its Escape";
    focus(elsewhere);
    press(Qt::Key_Escape, QString(QChar(0x1b)));
    EXPECT_EQ(calls, 2);
}
