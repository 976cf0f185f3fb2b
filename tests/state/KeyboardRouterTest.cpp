// The instrument keyboard told apart by sender id: a stored designation, learning, and the
// automatic designation when the known keyboard model is attached.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/Settings.h"
#include "state/KeyboardDeviceRouter.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

std::string devicesFile(const test::TempHome& home, const char* names)
{
    const QString path = home.path() + "/input-devices";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(names);
    return path.toStdString();
}

} // namespace

TEST(KeyboardRouter, AKeyboardIsDesignatedByStoreLearningOrTheAttachedModel)
{
    struct Key {
        int64_t sender;
        bool instrument;
        const char* name = ""; // the keyboard's name, where the window system gives one
    };
    struct Case {
        const char* what;
        const char* devices;
        int64_t stored; // 0: none
        std::vector<Key> keys;
        int64_t designated;
        const char* label;
    };
    const char* plain = "I: Bus=0011\nN: Name=\"AT Translated Set 2 keyboard\"\n\n";
    const char* model = "I: Bus=0003\nN: Name=\"AT Translated Set 2 keyboard\"\n\nN: Name=\"Varmilo VS_3 Keyboard\"\n";
    const Case cases[] = {
        {"a stored designation", plain, 1234, {{1234, true}, {99, false}, {0, false}}, 1234, ""},
        {"no designation and no model", plain, 0, {{5, false}, {6, false}}, 0, ""},
        {"the model attached: the second keyboard to type", model, 0,
         {{7, false}, {7, false}, {8, true}, {7, false}, {8, true}, {9, false}}, 8, "Varmilo VS_3 (auto)"},
        {"a stored designation wins over the model", model, 42, {{7, false}, {8, false}, {42, true}}, 42, ""},
        // With names the model is taken by its name, whichever keyboard types first; a virtual
        // keyboard that other programs type through is not the model.
        {"named keyboards: the model by its name", model, 0,
         {{5, false, "Virtual core XTEST keyboard"},
          {7, false, "AT Translated Set 2 keyboard"},
          {5, false, "Virtual core XTEST keyboard"},
          {8, true, "VARMILO VS_3 Keyboard"},
          {7, false, "AT Translated Set 2 keyboard"},
          {8, true, "VARMILO VS_3 Keyboard"}},
         8, "Varmilo VS_3 (auto)"},
        {"named keyboards: the model typing first", model, 0,
         {{8, true, "Varmilo VS_3 Keyboard"}, {7, false, "AT Translated Set 2 keyboard"}}, 8, "Varmilo VS_3 (auto)"},
        {"named keyboards without the model attached", plain, 0, {{8, false, "Varmilo VS_3 Keyboard"}}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        if (c.stored) Settings().setValue("instrKbdSender", qlonglong(c.stored));
        KeyboardDeviceRouter router(devicesFile(home, c.devices));
        for (const Key& k : c.keys)
            EXPECT_EQ(router.checkEvent(k.sender, k.name), k.instrument) << "sender " << k.sender << " " << k.name;
        EXPECT_EQ(router.designatedSenderID(), c.designated);
        if (*c.label) {
            EXPECT_EQ(router.designatedName(), c.label);
        }
    }
}

TEST(KeyboardRouter, LearningTakesTheNextKeyWithASender)
{
    test::TempHome home;
    test::LineCapture lines;
    KeyboardDeviceRouter router(devicesFile(home, "N: Name=\"Varmilo VS_3\"\n"));
    EXPECT_TRUE(router.targetFound);
    EXPECT_TRUE(router.autoLearnActive);
    router.isLearning = true;
    EXPECT_FALSE(router.checkEvent(31)) << "the learning key is no instrument key";
    EXPECT_FALSE(router.isLearning);
    EXPECT_FALSE(router.autoLearnActive) << "learning ends the automatic designation";
    EXPECT_EQ(router.designatedName(), "Learned (senderID: 31)");
    EXPECT_TRUE(router.checkEvent(31));
    EXPECT_FALSE(router.checkEvent(32));

    // Where keys carry no sender the router is inert and says so once; an armed learn ends so
    // that it never swallows the keyboard.
    router.isLearning = true;
    EXPECT_FALSE(router.checkEvent(0));
    EXPECT_FALSE(router.checkEvent(0));
    EXPECT_FALSE(router.isLearning);
    EXPECT_EQ(lines.count("[KeyboardRouter] Keys carry no keyboard id"), 1);
    EXPECT_FALSE(KeyboardDeviceRouter::hasKeyboard(home.path().toStdString() + "/absent", "Varmilo"));
}
