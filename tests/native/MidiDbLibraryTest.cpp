// The zv_midi_db library opened the way the application opens native code: dlopen by file name
// from lib/zelvar, exports bound by their C names. Every case uses a real store file.
#include "platform/Paths.h"
#include "zv_midi_db.h"

#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/ChildProcess.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Lib {
    void* handle = nullptr;
    void (*setPath)(uint64_t, uint64_t) = nullptr;
    void (*init)() = nullptr;
    void (*close)() = nullptr;
    void (*put)(uint64_t, uint64_t) = nullptr;
    void (*del)(uint64_t) = nullptr;
    uint64_t (*get)(uint64_t) = nullptr;
    void (*clear)() = nullptr;
    void (*flush)() = nullptr;

    static Lib& shared() {
        static Lib lib = [] {
            Lib l;
            const std::string file = (zv::paths::nativeLibraries() + "/libzv_midi_db.so").toStdString();
            l.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!l.handle) return l;
            auto bind = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(l.handle, name));
            };
            bind(l.setPath, "_zv_midi_db_set_path");
            bind(l.init, "_zv_midi_db_init");
            bind(l.close, "_zv_midi_db_close");
            bind(l.put, "_zv_midi_db_put");
            bind(l.del, "_zv_midi_db_del");
            bind(l.get, "_zv_midi_db_get");
            bind(l.clear, "_zv_midi_db_clear");
            bind(l.flush, "_zv_midi_db_flush");
            return l;
        }();
        return lib;
    }
};

std::vector<uint8_t> readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class MidiDbLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lib.handle) << dlerror();
        for (void* fn : {(void*)lib.setPath, (void*)lib.init, (void*)lib.close, (void*)lib.put,
                         (void*)lib.del, (void*)lib.get, (void*)lib.clear, (void*)lib.flush})
            ASSERT_NE(fn, nullptr);
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("midi.db");
    }
    void TearDown() override {
        if (lib.close) lib.close();
        if (lib.setPath) lib.setPath(0, 0);
    }
    void usePath(const QString& p) {
        const std::string s = p.toStdString();
        lib.setPath(reinterpret_cast<uintptr_t>(s.data()), s.size());
    }

    Lib& lib = Lib::shared();
    QTemporaryDir dir;
    QString path;
};

TEST_F(MidiDbLibrary, MemoryOnlyWithoutPath) {
    lib.setPath(0, 0);
    lib.init();
    lib.put(5, 7);
    EXPECT_EQ(lib.get(5), 7u);
    lib.flush();
    lib.close();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(MidiDbLibrary, MissingFileIsCreatedWithZeroTable) {
    usePath(path);
    lib.init();
    EXPECT_EQ(readFile(path), std::vector<uint8_t>(1024, 0));
}

TEST_F(MidiDbLibrary, FileCreatedOnDescriptorZeroGetsTheWholeTable) {
    // With standard input closed, the new file is opened as descriptor 0, which the store
    // must move away from before it writes through it.
    const auto child = zv::test::runInChild([&] {
        ::close(0);
        usePath(path);
        lib.init();
        lib.put(3, 9);
        return 0;
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::vector<uint8_t> expected(1024, 0);
    expected[24] = 9;
    expected[28] = 1;
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(MidiDbLibrary, PutAndDeleteWriteTheirSlotThroughAtOnce) {
    usePath(path);
    lib.init();
    lib.put(5, 0x1234);
    auto bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 1024u);
    const std::array<uint8_t, 8> slot5{0x34, 0x12, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(slot5.begin(), slot5.end(), bytes.begin() + 40));
    EXPECT_EQ(lib.get(5), 0x1234u);
    EXPECT_EQ(lib.get(6), 0u);

    lib.put(5, 0xFFFFFFFF12345678ull);  // only the low 32 bits are kept
    EXPECT_EQ(lib.get(5), 0x12345678u);

    lib.del(5);
    bytes = readFile(path);
    EXPECT_TRUE(std::all_of(bytes.begin() + 40, bytes.begin() + 48, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(lib.get(5), 0u);
}

TEST_F(MidiDbLibrary, ZeroValueIsActiveButReadsAsZero) {
    usePath(path);
    lib.init();
    lib.put(5, 0);
    EXPECT_EQ(lib.get(5), 0u);
    EXPECT_EQ(readFile(path)[44], 1);  // the active word
}

TEST_F(MidiDbLibrary, OutOfRangeSlotsChangeNothing) {
    usePath(path);
    lib.init();
    lib.put(3, 9);
    for (uint64_t slot : {uint64_t{128}, uint64_t{1000}, uint64_t(-1), uint64_t(-128)}) {
        lib.put(slot, 1);
        lib.del(slot);
        EXPECT_EQ(lib.get(slot), 0u) << slot;
    }
    lib.close();
    auto bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 1024u);
    std::vector<uint8_t> expected(1024, 0);
    expected[24] = 9;
    expected[28] = 1;
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiDbLibrary, ClearReachesTheFileOnlyAtFlushOrClose) {
    usePath(path);
    lib.init();
    lib.put(1, 11);
    lib.clear();
    EXPECT_EQ(lib.get(1), 0u);
    EXPECT_EQ(readFile(path)[8], 11) << "clear is memory-only";
    lib.close();
    EXPECT_EQ(readFile(path), std::vector<uint8_t>(1024, 0));
}

TEST_F(MidiDbLibrary, ShortAndLongExistingFiles) {
    // 40 bytes: slots 0..4 come from the file, the rest are empty; flush grows it to 1,024.
    std::vector<uint8_t> shortFile(40, 0);
    shortFile[32] = 77;  // slot 4 value
    shortFile[36] = 1;   // slot 4 active
    writeFile(path, shortFile);
    usePath(path);
    lib.init();
    EXPECT_EQ(lib.get(4), 77u);
    EXPECT_EQ(lib.get(5), 0u);
    lib.flush();
    EXPECT_EQ(readFile(path).size(), 1024u);
    lib.close();

    // Longer than 1,024: only the first 1,024 bytes are read and rewritten; the tail is kept.
    std::vector<uint8_t> longFile(1500, 0xAB);
    for (int i = 0; i < 1024; ++i) longFile[i] = 0;
    longFile[8 * 7] = 3;
    longFile[8 * 7 + 4] = 1;
    writeFile(path, longFile);
    lib.init();
    EXPECT_EQ(lib.get(7), 3u);
    lib.put(8, 4);
    lib.flush();
    auto bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 1500u);
    EXPECT_EQ(bytes[64], 4);
    EXPECT_TRUE(std::all_of(bytes.begin() + 1024, bytes.end(), [](uint8_t b) { return b == 0xAB; }));
}

TEST_F(MidiDbLibrary, RefusedPathsTouchNoFile) {
    // Over-long path, and a path with an embedded NUL that would name a different file.
    const std::string longPath = dir.path().toStdString() + "/" + std::string(300, 'x');
    lib.setPath(reinterpret_cast<uintptr_t>(longPath.data()), longPath.size());
    lib.init();
    lib.put(1, 1);
    EXPECT_EQ(lib.get(1), 1u) << "the store still works in memory";
    lib.close();

    const std::string withNul = path.toStdString() + std::string("\0.bak", 5);
    lib.setPath(reinterpret_cast<uintptr_t>(withNul.data()), withNul.size());
    lib.init();
    lib.put(1, 1);
    lib.close();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(MidiDbLibrary, UnopenableFileIsNeverTruncated) {
    std::vector<uint8_t> existing(1024, 0);
    existing[0] = 42;
    existing[4] = 1;
    writeFile(path, existing);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (::access(path.toLocal8Bit().constData(), W_OK) == 0) GTEST_SKIP() << "running as root";
    usePath(path);
    lib.init();
    lib.put(0, 9);
    lib.close();
    EXPECT_EQ(readFile(path), existing);
}

TEST_F(MidiDbLibrary, ReinitWithoutCloseKeepsPendingClear) {
    usePath(path);
    lib.init();
    lib.put(2, 5);
    lib.clear();
    lib.init();  // the pending clear is written before the file is read again
    EXPECT_EQ(lib.get(2), 0u);
    EXPECT_EQ(readFile(path), std::vector<uint8_t>(1024, 0));
}

} // namespace
