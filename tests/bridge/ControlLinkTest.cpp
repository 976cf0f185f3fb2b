// The shared-memory control link on a real file, mapped a second time as the other process would.
#include "bridge/control/ForthParamBridge.h"
#include "bridge/dsp/FactoryProgram.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zv::ForthParamBridge;

// Waiting for the other side of the one-slot mailbox: spin briefly, then sleep. A yield alone
// hands the core to whatever else runs there for a whole time slice, which on a busy two-core
// machine stretches every hand-over to milliseconds; a sleeper is woken promptly.
class Backoff {
public:
    void pause() {
        if (++spins_ < 4096) return;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    void reset() { spins_ = 0; }

private:
    int spins_ = 0;
};

// The other process's view: its own mapping of the file's parameter region.
class OtherSide {
public:
    explicit OtherSide(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0) return;
        void* m = ::mmap(nullptr, ForthParamBridge::kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (m != MAP_FAILED) base_ = static_cast<uint8_t*>(m);
    }
    ~OtherSide() {
        if (base_) ::munmap(base_, ForthParamBridge::kFileSize);
    }
    bool ok() const { return base_; }
    uint8_t* region() { return base_ + ForthParamBridge::kParamOffset; }
    float floatAt(size_t off) {
        float v;
        std::memcpy(&v, region() + off, 4);
        return v;
    }
    // The mailbox writer: waits for the code to read 0, then argument and value, code last.
    void send(uint8_t code, uint8_t arg, float value) {
        std::atomic_ref<uint8_t> c(region()[ForthParamBridge::kCommandAt]);
        Backoff wait;
        while (c.load(std::memory_order_acquire) != 0) wait.pause();
        std::atomic_ref<uint8_t>(region()[ForthParamBridge::kArgumentAt]).store(arg, std::memory_order_relaxed);
        std::memcpy(region() + ForthParamBridge::kValueAt, &value, 4);
        c.store(code, std::memory_order_release);
    }

private:
    uint8_t* base_ = nullptr;
};

class ControlLink : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("zv_ui.shm").toStdString();
    }
    QTemporaryDir dir;
    std::string path;
};

TEST(ControlLinkLayout, PathSizeAndInstrumentCodes) {
    EXPECT_STREQ(ForthParamBridge::kDefaultPath, "/tmp/zv_ui.shm");
    EXPECT_EQ(ForthParamBridge::kFileSize, 165152u);
    EXPECT_EQ(ForthParamBridge::kParamOffset, 164896u);
    const std::pair<const char*, int> codes[] = {
        {"synth", 1},     {"arp", 2},          {"sculptor", 3},  {"arcade", 4},   {"fiber", 5},
        {"custom", 6},    {"controller", 7},   {"analogArp", 8}, {"quickArp", 9}, {"euclideanArp", 10},
        {"chordArp", 11}, {"droneArp", 12},    {"randomArp", 13}, {"bassArp", 14}, {"choir", 0},
        {"none", 0},      {"vintagePoly", 0},  {"", 0}};
    for (const auto& [mode, code] : codes) EXPECT_EQ(ForthParamBridge::instrumentCode(mode), code) << mode;
}

TEST_F(ControlLink, ConnectCreatesPrivateFileAndClearsStaleRegion) {
    {
        std::vector<uint8_t> stale(ForthParamBridge::kFileSize + 100, 0x55);  // also longer than needed
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(stale.data()), std::streamsize(stale.size()));
        ::chmod(path.c_str(), 0600);
    }
    ForthParamBridge bridge(path);
    ASSERT_TRUE(bridge.connect());
    ASSERT_TRUE(bridge.isConnected());
    EXPECT_EQ(bridge.paramBase, bridge.shmBase + 164896);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(size_t(st.st_size), ForthParamBridge::kFileSize);
    OtherSide other(path);
    ASSERT_TRUE(other.ok());
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(other.region()[i], 0) << "byte " << i;
    EXPECT_FALSE(bridge.takeCommand().has_value()) << "the old command is gone";
    EXPECT_EQ(other.region()[-1], 0x55) << "only the parameter region is cleared";

    bridge.disconnect();
    EXPECT_FALSE(bridge.isConnected());
    EXPECT_EQ(::access(path.c_str(), F_OK), 0) << "the file stays";
}

TEST_F(ControlLink, SnapshotOffsets) {
    ForthParamBridge bridge(path);
    ASSERT_TRUE(bridge.connect());
    OtherSide other(path);
    std::vector<float> params(184);
    for (size_t i = 0; i < params.size(); ++i) params[i] = float(i) * 0.5f;
    zv::ControlSnapshot s;
    s.riroDurevParams = params;
    s.instrumentCode = ForthParamBridge::instrumentCode("bassArp");
    s.isPlaying = true;
    s.isRecording = false;
    s.loopEnabled = true;
    s.leftPeak = 0.25f;
    s.rightPeak = 0.75f;
    s.projectBPM = 128.5;
    s.cpuUsagePercent = 12.5f;
    s.metronomeEnabled = true;
    bridge.sync(s);

    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(other.floatAt(4 * i), float(i) * 0.5f) << i;
    uint8_t* r = other.region();
    EXPECT_EQ(r[160], 14);
    EXPECT_EQ(r[161], 1);
    EXPECT_EQ(r[162], 0);
    EXPECT_EQ(r[163], 1);
    EXPECT_EQ(other.floatAt(164), 0.25f);
    EXPECT_EQ(other.floatAt(168), 0.75f);
    EXPECT_EQ(other.floatAt(172), 128.5f);
    EXPECT_EQ(other.floatAt(176), 12.5f);
    EXPECT_EQ(r[180], 1);
    for (size_t i = 181; i < 256; ++i) EXPECT_EQ(r[i], 0) << "byte " << i << " is not the snapshot's";

    // A shorter array writes its floats and leaves the rest as they were.
    std::vector<float> ten(10, -1.0f);
    s.riroDurevParams = ten;
    bridge.sync(s);
    EXPECT_EQ(other.floatAt(36), -1.0f);
    EXPECT_EQ(other.floatAt(40), 5.0f);
    EXPECT_EQ(other.floatAt(156), 19.5f);
}

TEST_F(ControlLink, ChainDescription) {
    ForthParamBridge bridge(path);
    ASSERT_TRUE(bridge.connect());
    OtherSide other(path);
    uint8_t* r = other.region();

    auto stage = [](zv::PFunction f, bool aux) {
        zv::FactoryStage st;
        st.pFunc = f;
        st.writesToAux = aux;
        return st;
    };
    std::vector<zv::FactoryStage> seventeen;
    for (int i = 0; i < 17; ++i) seventeen.push_back(stage(i % 2 ? zv::PFunction::waveshaper : zv::PFunction::gain, i == 14));
    bridge.writeDezavOroraChain(seventeen, 3);
    EXPECT_EQ(r[200], 15);
    EXPECT_EQ(r[201], uint8_t(zv::PFunction::gain));
    EXPECT_EQ(r[202], uint8_t(zv::PFunction::waveshaper));
    EXPECT_EQ(r[216 + 14], 1);
    EXPECT_EQ(r[231], 3);

    std::vector<zv::FactoryStage> three(3, stage(zv::PFunction::biquad, true));
    bridge.writeDezavOroraChain(three, 300);
    EXPECT_EQ(r[200], 3);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(r[201 + i], i < 3 ? uint8_t(zv::PFunction::biquad) : 0) << i;
        EXPECT_EQ(r[216 + i], i < 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(r[231], 255) << "an index outside 0-255 means no stage";
    EXPECT_EQ(r[232], 0);
}

TEST_F(ControlLink, CommandIsReadOnceAndCleared) {
    ForthParamBridge bridge(path);
    ASSERT_TRUE(bridge.connect());
    OtherSide other(path);
    other.send(7, 3, 0.5f);
    EXPECT_EQ(bridge.takeCommand(), (zv::ControlCommand{7, 3, 0.5f}));
    EXPECT_EQ(other.region()[248], 0);
    EXPECT_EQ(other.region()[249], 0);
    EXPECT_EQ(other.floatAt(250), 0.5f) << "the value bytes keep their contents";
    EXPECT_FALSE(bridge.takeCommand().has_value());
}

TEST_F(ControlLink, NoCommandLostUnderAHammeringWriter) {
    ForthParamBridge bridge(path);
    ASSERT_TRUE(bridge.connect());
    constexpr int kCommands = 20000;
    std::thread writer([&] {
        OtherSide other(path);
        for (int i = 0; i < kCommands; ++i) other.send(uint8_t(1 + i % 13), uint8_t(i), float(i));
    });
    int expected = 0;
    bool inOrder = true;
    Backoff wait;
    while (expected < kCommands) {
        if (auto c = bridge.takeCommand()) {
            inOrder = inOrder && c->code == 1 + expected % 13 && c->arg == uint8_t(expected) &&
                      c->value == float(expected);
            ++expected;
            wait.reset();
        } else {
            wait.pause();
        }
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(bridge.takeCommand().has_value());
}

TEST_F(ControlLink, UnsafeFilesAtThePath) {
    // Ours but readable by others: replaced with a private file; the old inode is left alone.
    { std::ofstream(path) << "old"; }
    ::chmod(path.c_str(), 0644);
    struct stat before {};
    ::stat(path.c_str(), &before);
    const int holder = ::open(path.c_str(), O_RDONLY);  // someone else still has the old file
    {
        ForthParamBridge bridge(path);
        ASSERT_TRUE(bridge.connect());
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_mode & 0777, 0600u);
        EXPECT_NE(after.st_ino, before.st_ino);
        char old[3] = {};
        EXPECT_EQ(::read(holder, old, 3), 3);
        EXPECT_EQ(std::string(old, 3), "old") << "the holder's file was not cleared or mapped";
    }
    ::close(holder);

    // A symbolic link is not followed.
    const std::string target = dir.filePath("target").toStdString();
    { std::ofstream(target) << "keep"; }
    ::unlink(path.c_str());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    ForthParamBridge viaLink(path);
    EXPECT_FALSE(viaLink.connect());
    std::ifstream t(target);
    std::string content((std::istreambuf_iterator<char>(t)), {});
    EXPECT_EQ(content, "keep");

    // A directory is refused, and an unconnected bridge ignores everything.
    ::unlink(path.c_str());
    ::mkdir(path.c_str(), 0700);
    ForthParamBridge onDir(path);
    EXPECT_FALSE(onDir.connect());
    zv::ControlSnapshot s;
    onDir.sync(s);
    onDir.writeDezavOroraChain({}, 0);
    EXPECT_FALSE(onDir.takeCommand().has_value());
}

TEST_F(ControlLink, FileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file owned by someone else";
    { std::ofstream(path) << "theirs"; }
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ForthParamBridge bridge(path);
    EXPECT_FALSE(bridge.connect());
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_size, 6) << "their file is untouched";
}

} // namespace
