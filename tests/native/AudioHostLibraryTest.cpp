// The audio host library's code loading and parameter block, without an audio server.
#include "native/AudioHostLibrary.h"
#include "support/ChildProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using zv::test::HostLibrary;
using zv::test::StdoutCapture;

namespace {

std::string writeFile(const QTemporaryDir& dir, const std::string& name, size_t bytes, unsigned char fill) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    std::vector<char> data(bytes, char(fill));
    out.write(data.data(), std::streamsize(data.size()));
    return path;
}

} // namespace

TEST(AudioHostLibrary, LoadReportsWhatItLoaded) {
    QTemporaryDir dir;
    const std::string missing = dir.filePath("missing.bin").toStdString();
    const std::string small = writeFile(dir, "small.bin", 100, 0xC3);
    const std::string large = writeFile(dir, "large.bin", 10000, 0xC3);
    const std::string empty = writeFile(dir, "empty.bin", 0, 0);
    const std::string withNul = small.substr(0, small.size() - 4) + std::string("\0bin", 4);

    struct Case {
        const char* what;
        std::string path;
        int64_t length;
        int64_t result;
        std::string line;
    } cases[] = {
        {"missing file", missing, int64_t(missing.size()), 0, "audio: cannot open WF binary\n"},
        {"100 bytes", small, int64_t(small.size()), -1, "audio: WF loaded (100 bytes)\n"},
        {"first 8192 of 10000", large, int64_t(large.size()), -1, "audio: WF loaded (8192 bytes)\n"},
        {"empty file", empty, int64_t(empty.size()), -1, "audio: WF loaded (0 bytes)\n"},
        {"embedded NUL names another file", withNul, int64_t(withNul.size()), 0, "audio: cannot open WF binary\n"},
        {"negative length", small, -5, 0, "audio: cannot open WF binary\n"},
        {"length past the path limit", small, int64_t(1) << 40, 0, "audio: cannot open WF binary\n"},
    };
    for (const Case& c : cases) {
        HostLibrary lib("zv_audio_daw");
        ASSERT_TRUE(lib.ok());
        lib.setParam(0x40000000u, 5);  // 2.0, to see whether the load clears the block
        StdoutCapture out;
        EXPECT_EQ(lib.load(c.path.data(), c.length), c.result) << c.what;
        EXPECT_EQ(out.take(), c.line) << c.what;
        EXPECT_EQ(lib.params()[5], c.result ? 0.0f : 2.0f) << c.what << ": a failed load changes nothing";
    }
}

TEST(AudioHostLibrary, ParameterBlockWritesStayInside) {
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    float* p = lib.params();
    uint64_t again = 0;
    lib.paramsPtr(&again);
    EXPECT_EQ(reinterpret_cast<float*>(again), p) << "the block never moves";

    std::vector<float> before(p, p + 84);
    lib.setParam(0x3F000000u, 3);
    EXPECT_EQ(p[3], 0.5f);
    lib.setParam(0xBF800000u | (uint64_t(0xFFFFFFFF) << 32), 83);  // high half ignored
    EXPECT_EQ(p[83], -1.0f);
    // Indexes outside the 84 floats would write past the block: they are ignored.
    for (int64_t bad : {int64_t(84), int64_t(-1), int64_t(1) << 40}) lib.setParam(0x42F60000u, bad);
    for (int i = 0; i < 84; ++i) {
        if (i != 3 && i != 83) {
            EXPECT_EQ(p[i], before[size_t(i)]) << i;
        }
    }
}

TEST(AudioHostLibrary, TwoLibrariesKeepSeparateDataAreas) {
    HostLibrary stereo("zv_audio_daw");
    HostLibrary mono("zv_audio");
    ASSERT_TRUE(stereo.ok());
    ASSERT_TRUE(mono.ok());
    EXPECT_EQ(mono.setCallback, nullptr) << "the one-channel build has no host-callback export";
    EXPECT_NE(stereo.setCallback, nullptr);
    EXPECT_NE(stereo.params(), mono.params());
    stereo.setParam(0x3F800000u, 7);
    EXPECT_EQ(stereo.params()[7], 1.0f);
    EXPECT_EQ(mono.params()[7], 0.0f);
}

TEST(AudioHostLibrary, SwapOfAMissingFileWhileStoppedOnlyReportsTheFile) {
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    StdoutCapture out;
    EXPECT_EQ(lib.swapPath("/nonexistent/zv/wf.bin"), 0);
    EXPECT_EQ(out.take(), "audio: cannot open WF binary\n");
}

// A machine without a sound card or audio server: the library says so once however often it is
// set up, and the ALSA library's own printer (eight lines a probe) stays quiet.
TEST(AudioHostLibrary, WithoutAnyOutputSaysSoOnce) {
    const auto child = zv::test::runInChild([] {
        zv::test::unplugAudioServers();
        HostLibrary lib("zv_audio_daw");
        if (!lib.ok()) return 3;
        for (int i = 0; i < 3; ++i)
            if (lib.init() != 0) return 10;  // this machine has an output after all
        return 0;
    });
    if (child.exitCode == 10) GTEST_SKIP() << "an output opens here without a server";
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output, "audio: no output component found\n");
}
