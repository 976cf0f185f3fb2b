// The MIDI-learn store on its real file in a private home folder.
#include "bridge/midi/ForthMidiDB.h"
#include "platform/Log.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> slotBytes(uint32_t value, uint32_t active) {
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 4; ++i) {
        b[i] = uint8_t(value >> (8 * i));
        b[4 + i] = uint8_t(active >> (8 * i));
    }
    return b;
}

struct LogCapture {
    LogCapture() {
        zv::log::setConsoleSink([this](const std::string& l) {
            std::lock_guard g(m);
            lines.push_back(l);
        });
    }
    ~LogCapture() { zv::log::setConsoleSink({}); }
    bool contains(const std::string& text) {
        std::lock_guard g(m);
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::mutex m;
    std::vector<std::string> lines;
};

class MidiLearnStore : public ::testing::Test {
protected:
    zv::test::TempHome home;
    std::string file() const { return (home.path() + "/.zelvar/midi.db").toStdString(); }
};

TEST_F(MidiLearnStore, FirstRunCreatesFolderAndEmptyFile) {
    LogCapture log;
    zv::ForthMidiDB db;
    EXPECT_EQ(db.path(), file());
    db.open();
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(readFile(file()), std::vector<uint8_t>(1024, 0));
    EXPECT_TRUE(log.contains("[MidiDB] Created " + file()));
    EXPECT_EQ(QFile::permissions(QString::fromStdString(file())) & 0x0077, 0) << "owner only";
}

TEST_F(MidiLearnStore, LayoutIsValueThenActiveLittleEndianPerController) {
    {
        zv::ForthMidiDB db;
        db.open();
        db.put(74, 0x01020304);
        db.put(1, 12);
        // Reached the file without flush or close.
        const auto bytes = readFile(file());
        ASSERT_EQ(bytes.size(), 1024u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8 * 74, bytes.begin() + 8 * 75), slotBytes(0x01020304, 1));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 16), slotBytes(12, 1));
    }
    LogCapture log;
    zv::ForthMidiDB again;
    again.open();
    EXPECT_TRUE(log.contains("[MidiDB] Opened " + file() + " (2 mappings)"));
    EXPECT_EQ(again.loadAll(), (std::map<uint8_t, uint32_t>{{1, 12}, {74, 0x01020304}}));
}

TEST_F(MidiLearnStore, PutDeleteAndOutOfRangeControllers) {
    zv::ForthMidiDB db;
    db.open();
    db.put(9, 1);
    db.put(9, 2);  // overwrites
    db.put(5, 0);  // active with value 0: counted, not loaded
    db.put(200, 7);
    db.put(128, 7);
    db.remove(200);
    EXPECT_EQ(db.loadAll(), (std::map<uint8_t, uint32_t>{{9, 2}}));
    EXPECT_EQ(db.activeCount(), 2);
    db.remove(9);
    EXPECT_TRUE(db.loadAll().empty());
    std::vector<uint8_t> expected(1024, 0);
    expected[44] = 1;  // slot 5 active word
    EXPECT_EQ(readFile(file()), expected);
}

TEST_F(MidiLearnStore, ClearAllRewritesTheFileAtOnce) {
    zv::ForthMidiDB db;
    db.open();
    db.put(3, 3);
    db.clearAll();
    EXPECT_EQ(readFile(file()), std::vector<uint8_t>(1024, 0));
    db.flush();
    db.close();
    EXPECT_EQ(readFile(file()), std::vector<uint8_t>(1024, 0));
}

TEST_F(MidiLearnStore, ShortAndLongExistingFiles) {
    QDir().mkpath(home.path() + "/.zelvar");
    // 16 bytes: slot 1 comes from the file, the others read empty; the next whole write grows it.
    std::vector<uint8_t> shortFile(16, 0);
    auto s1 = slotBytes(33, 1);
    std::copy(s1.begin(), s1.end(), shortFile.begin() + 8);
    writeFile(file(), shortFile);
    {
        zv::ForthMidiDB db;
        db.open();
        EXPECT_EQ(db.loadAll(), (std::map<uint8_t, uint32_t>{{1, 33}}));
        db.clearAll();
        EXPECT_EQ(readFile(file()).size(), 1024u);
    }
    // 1,100 bytes: only the first 1,024 are slots; the tail survives whole writes.
    std::vector<uint8_t> longFile(1100, 0xEE);
    std::fill(longFile.begin(), longFile.begin() + 1024, 0);
    auto s2 = slotBytes(5, 1);
    std::copy(s2.begin(), s2.end(), longFile.begin() + 8 * 127);
    writeFile(file(), longFile);
    zv::ForthMidiDB db;
    db.open();
    EXPECT_EQ(db.loadAll(), (std::map<uint8_t, uint32_t>{{127, 5}}));
    db.clearAll();
    const auto bytes = readFile(file());
    ASSERT_EQ(bytes.size(), 1100u);
    EXPECT_TRUE(std::all_of(bytes.begin() + 1024, bytes.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(MidiLearnStore, ClosedStoreIgnoresEverything) {
    zv::ForthMidiDB db;
    db.put(1, 1);
    db.clearAll();
    db.flush();
    EXPECT_TRUE(db.loadAll().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file())));
}

TEST_F(MidiLearnStore, FolderThatCannotBeCreatedLeavesStoreClosed) {
    // ~/.zelvar is a plain file: neither the folder nor the store can be made.
    writeFile((home.path() + "/.zelvar").toStdString(), {1, 2, 3});
    LogCapture log;
    zv::ForthMidiDB db;
    db.open();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(log.contains("[MidiDB] Failed to create " + file() + ": errno "));
    EXPECT_EQ(readFile((home.path() + "/.zelvar").toStdString()), (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
