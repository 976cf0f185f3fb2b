// The audio host library on real JACK servers: the private jackd of the test run, and servers of
// the tests' own for another rate, a long period and device death.
// JACK clients of one process share one server, so ctest runs each test in its own process.
#include "native/AudioHostJack.h"
#include "native/AudioHostLibrary.h"
#include "native/RecordJackClient.h"
#include "support/AllocationChecker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <thread>

using namespace std::chrono_literals;
using zv::test::CaptureClient;
using zv::test::HostLibrary;
using zv::test::JackServerEnv;
using zv::test::PrivateJackd;
using zv::test::StdoutCapture;

namespace {

const char* defaultServer() { return std::getenv("JACK_DEFAULT_SERVER"); }

#define REQUIRE_JACK()                                                                        \
    if (!defaultServer()) GTEST_SKIP() << "no private JACK server (run scripts/test)";

// Render callbacks the tests install; plain globals because the host calls a bare C function.
std::atomic<long> gCalls{0};
std::atomic<long> gFrames{0};
std::atomic<unsigned> gMaxFrames{0};
std::atomic<bool> gArm{false};
double gPhase = 0;
constexpr double kToneHz = 997.0;
constexpr float kToneAmp = 0.5f;

void countingCallback(void*, float* out, uint32_t frames, void*) {
    if (gArm.exchange(false)) zv::test::armThisThread(true);
    gCalls.fetch_add(1, std::memory_order_relaxed);
    gFrames.fetch_add(frames, std::memory_order_relaxed);
    unsigned prev = gMaxFrames.load(std::memory_order_relaxed);
    while (frames > prev && !gMaxFrames.compare_exchange_weak(prev, frames)) {
    }
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = 0.0f;
}

// A 997 Hz sine at 48 kHz, the same on both channels.
void sineCallback(void*, float* out, uint32_t frames, void*) {
    const double step = 2 * M_PI * kToneHz / 48000.0;
    for (uint32_t i = 0; i < frames; ++i) {
        const float v = kToneAmp * float(std::sin(gPhase));
        out[2 * i] = v;
        out[2 * i + 1] = v;
        gPhase += step;
        if (gPhase > 2 * M_PI) gPhase -= 2 * M_PI;
    }
}

// Plays the render call's input area back as its output.
void loopbackCallback(void* input, float* out, uint32_t frames, void*) {
    const float* in = static_cast<const float*>(input);
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = in[i];
}

void resetCounters() {
    gCalls = 0;
    gFrames = 0;
    gMaxFrames = 0;
    gPhase = 0;
}

double callsPerSecond(std::chrono::milliseconds span) {
    const long c0 = gCalls.load();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const long c1 = gCalls.load();
    return double(c1 - c0) / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool waitForCalls(long atLeast, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (gCalls.load() < atLeast && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    return gCalls.load() >= atLeast;
}

void expectTone(CaptureClient& cap) {
    ASSERT_TRUE(cap.record(5s)) << "capture did not fill";
    for (const auto* ch : {&cap.left(), &cap.right()}) {
        const auto s = zv::test::analyse(*ch, cap.rate());
        EXPECT_NEAR(s.peakHz, kToneHz, 2.0) << "pitch at a " << cap.rate() << " Hz server";
        EXPECT_NEAR(s.rms, kToneAmp / std::sqrt(2.0), 0.02) << "level";
    }
}

} // namespace

TEST(AudioHostStream, StartStopLinesAndCallbackRate) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    {
        StdoutCapture out;
        EXPECT_EQ(lib.init(), -1);
        EXPECT_EQ(out.take(), "audio: initialized (48kHz f32 2 ch)\n");
    }
    {
        StdoutCapture out;
        EXPECT_EQ(lib.start(), 0) << "no callback installed yet";
        lib.stop();
        EXPECT_EQ(out.take(), "audio: no WaveFunction loaded\n") << "the stop after a refused start prints nothing";
    }
    lib.setCallback(reinterpret_cast<uint64_t>(&countingCallback));
    {
        StdoutCapture out;
        EXPECT_EQ(lib.start(), -1);
        EXPECT_EQ(lib.start(), -1);
        EXPECT_EQ(out.take(), "audio: started\naudio: started\n");
    }
    ASSERT_TRUE(waitForCalls(10, 2s));
    const double rate = callsPerSecond(2000ms);
    EXPECT_NEAR(rate, 48000.0 / 256.0, 48000.0 / 256.0 * 0.1) << "callbacks per second";
    {
        StdoutCapture out;
        lib.stop();
        lib.stop();
        EXPECT_EQ(out.take(), "audio: stopped\n");
    }
    const long after = gCalls.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(gCalls.load(), after) << "no callback after stop";
}

TEST(AudioHostStream, RenderPathAllocatesNothing) {
    REQUIRE_JACK();
    if (!zv::test::allocationCheckerActive()) GTEST_SKIP() << "allocation checker inactive in this build";
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    ASSERT_EQ(lib.init(), -1);
    lib.setCallback(reinterpret_cast<uint64_t>(&countingCallback));
    ASSERT_EQ(lib.start(), -1);
    ASSERT_TRUE(waitForCalls(20, 2s));
    const size_t before = zv::test::armedAllocationTotal();
    gArm = true;
    const long armedAt = gCalls.load();
    ASSERT_TRUE(waitForCalls(armedAt + 100, 3s));
    lib.stop();
    EXPECT_EQ(zv::test::armedAllocationTotal(), before) << "the host's render path allocated";
}

TEST(AudioHostStream, CaptureHearsTheCallbackSine) {
    // A server of its own: on the shared one, other test programs' hosts are "Zelvar" clients too
    // and the capture could not tell whose output it hears.
    PrivateJackd server(48000);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    JackServerEnv env(server.name());
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    ASSERT_EQ(lib.init(), -1);
    lib.setCallback(reinterpret_cast<uint64_t>(&sineCallback));
    ASSERT_EQ(lib.start(), -1);
    CaptureClient cap(server.name(), 16384);
    ASSERT_TRUE(cap.ok());
    ASSERT_TRUE(cap.connectFrom("Zelvar", 2));
    std::this_thread::sleep_for(200ms);
    expectTone(cap);
    lib.stop();
}

TEST(AudioHostStream, ServerAt44100KeepsThePitch) {
    PrivateJackd server(44100);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    JackServerEnv env(server.name());
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    {
        StdoutCapture out;
        ASSERT_EQ(lib.init(), -1);
        EXPECT_EQ(out.take(),
                  "audio: device runs at 44100 Hz, converting from 48000 Hz\n"
                  "audio: initialized (48kHz f32 2 ch)\n");
    }
    lib.setCallback(reinterpret_cast<uint64_t>(&sineCallback));
    ASSERT_EQ(lib.start(), -1);
    CaptureClient cap(server.name(), 16384);
    ASSERT_TRUE(cap.ok());
    ASSERT_EQ(cap.rate(), 44100u);
    ASSERT_TRUE(cap.connectFrom("Zelvar", 2));
    std::this_thread::sleep_for(200ms);
    expectTone(cap);
    lib.stop();
}

TEST(AudioHostStream, LongDevicePeriodIsRenderedInChunks) {
    PrivateJackd server(48000, 4096);
    ASSERT_TRUE(server.running());
    JackServerEnv env(server.name());
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    ASSERT_EQ(lib.init(), -1);
    lib.setCallback(reinterpret_cast<uint64_t>(&countingCallback));
    ASSERT_EQ(lib.start(), -1);
    ASSERT_TRUE(waitForCalls(16, 3s));
    lib.stop();
    EXPECT_EQ(gMaxFrames.load(), 1024u) << "no render call above 1024 frames";
    EXPECT_EQ(gFrames.load() % 4096, 0) << "every device frame rendered";
}

TEST(AudioHostStream, ServerDeathAndReturn) {
    PrivateJackd server(48000);
    ASSERT_TRUE(server.running());
    JackServerEnv env(server.name());
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    resetCounters();
    ASSERT_EQ(lib.init(), -1);
    lib.setCallback(reinterpret_cast<uint64_t>(&countingCallback));
    ASSERT_EQ(lib.start(), -1);
    ASSERT_TRUE(waitForCalls(10, 2s));

    server.kill();
    std::this_thread::sleep_for(300ms);
    const long dead = gCalls.load();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(gCalls.load(), dead) << "no callbacks without a server";
    {
        StdoutCapture out;
        lib.stop();
        EXPECT_EQ(out.take(), "audio: stopped\n");
    }
    EXPECT_EQ(lib.init(), 0) << "no server: init reports failure";
    EXPECT_EQ(lib.start(), 0);

    ASSERT_TRUE(server.start(48000));
    ASSERT_EQ(lib.init(), -1) << "a later init opens the returned server";
    ASSERT_EQ(lib.start(), -1);
    EXPECT_TRUE(waitForCalls(dead + 10, 2s));
    lib.stop();
}

// A sine played into Zelvar's input ports by another client comes back out of its output
// ports through a callback that plays its input area: the duplex stream hands every render call
// its input, converted to 48 kHz and back where the server runs at another rate.
void expectInputLoopback(unsigned serverRate) {
    PrivateJackd server(serverRate);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    JackServerEnv env(server.name());
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    ASSERT_EQ(lib.init(), -1);
    EXPECT_EQ(lib.inputDescription(), "JACK \"system\"");
    lib.setCallback(reinterpret_cast<uint64_t>(&loopbackCallback));
    ASSERT_EQ(lib.start(), -1);
    zv::test::SineClient sine(kToneHz, kToneAmp);
    ASSERT_TRUE(sine.ok());
    ASSERT_EQ(sine.connectTo("Zelvar"), 2) << "the stream has two input ports";
    CaptureClient cap(server.name(), 16384);
    ASSERT_TRUE(cap.ok());
    ASSERT_TRUE(cap.connectFrom("Zelvar", 2));
    std::this_thread::sleep_for(300ms);
    expectTone(cap);
    lib.stop();
}

TEST(AudioHostStream, InputPortsFeedTheRenderCall) { expectInputLoopback(48000); }

TEST(AudioHostStream, InputAtAnotherServerRateKeepsThePitch) { expectInputLoopback(44100); }

TEST(AudioHostStream, AMissingInputLeavesTheOutputRunning) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    lib.inputDevice("no such input");
    {
        StdoutCapture out;
        ASSERT_EQ(lib.init(), -1) << "the output opens without the input";
        EXPECT_EQ(out.take(),
                  "audio: input device not found, output only: no such input\n"
                  "audio: initialized (48kHz f32 2 ch)\n");
    }
    EXPECT_EQ(lib.inputDescription(), "");
    resetCounters();
    lib.setCallback(reinterpret_cast<uint64_t>(&countingCallback));
    ASSERT_EQ(lib.start(), -1);
    EXPECT_TRUE(waitForCalls(10, 2s)) << "the output renders";
    lib.stop();
    // The system's own input by name, then the default again.
    for (const std::string name : {"system", ""}) {
        lib.inputDevice(name);
        StdoutCapture out;
        ASSERT_EQ(lib.init(), -1);
        EXPECT_EQ(out.take(), "audio: initialized (48kHz f32 2 ch)\n") << name;
        EXPECT_EQ(lib.inputDescription(), "JACK \"system\"") << name;
    }
    // No input asked for: the output opens alone, without a word about it.
    ASSERT_TRUE(lib.useInput);
    lib.useInput(0);
    StdoutCapture out;
    ASSERT_EQ(lib.init(), -1);
    EXPECT_EQ(out.take(), "audio: initialized (48kHz f32 2 ch)\n");
    EXPECT_EQ(lib.inputDescription(), "");
}

TEST(AudioHostStream, NamedDeviceAndBufferSize) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    const std::string bogus = "no such device";
    lib.setDevice(bogus.data(), int64_t(bogus.size()));
    {
        StdoutCapture out;
        EXPECT_EQ(lib.init(), 0) << "a device that cannot be found is a failure";
        EXPECT_EQ(out.take(), "audio: output device not found: no such device\n");
    }
    const std::string system = "system";
    lib.setDevice(system.data(), int64_t(system.size()));
    lib.setFrames(256);
    StdoutCapture out;
    EXPECT_EQ(lib.init(), -1);
    EXPECT_EQ(out.take(), "audio: initialized (48kHz f32 2 ch)\n");
}

#if defined(__x86_64__)
namespace {
// Code that stores the register set it was entered with into `probe`, counts its calls in the
// first word of the state block and returns.
struct alignas(16) Probe {
    float params[10];
    uint32_t rate;
    uint32_t stateCount;
    uint32_t frames;
};
Probe gProbe;

std::vector<unsigned char> probeCode(Probe* probe) {
    std::vector<unsigned char> c = {0x48, 0xB8};
    const uint64_t a = reinterpret_cast<uint64_t>(probe);
    for (int i = 0; i < 8; ++i) c.push_back((unsigned char)(a >> (8 * i)));
    const unsigned char body[] = {
        0xF3, 0x0F, 0x11, 0x00,              // movss [rax], xmm0
        0xF3, 0x0F, 0x11, 0x48, 0x04,        // movss [rax+4], xmm1
        0xF3, 0x0F, 0x11, 0x50, 0x08,        // ... xmm2
        0xF3, 0x0F, 0x11, 0x58, 0x0C,        // xmm3
        0xF3, 0x0F, 0x11, 0x60, 0x10,        // xmm4
        0xF3, 0x0F, 0x11, 0x68, 0x14,        // xmm5
        0xF3, 0x0F, 0x11, 0x70, 0x18,        // xmm6
        0xF3, 0x0F, 0x11, 0x78, 0x1C,        // xmm7
        0xF3, 0x44, 0x0F, 0x11, 0x40, 0x20,  // xmm8
        0xF3, 0x44, 0x0F, 0x11, 0x48, 0x24,  // xmm9
        0x44, 0x89, 0x50, 0x28,              // mov [rax+40], r10d
        0x41, 0xFF, 0x00,                    // inc dword [r8]
        0x45, 0x8B, 0x18,                    // mov r11d, [r8]
        0x44, 0x89, 0x58, 0x2C,              // mov [rax+44], r11d
        0x89, 0x50, 0x30,                    // mov [rax+48], edx
        0xC3,                                // ret
    };
    c.insert(c.end(), std::begin(body), std::end(body));
    return c;
}

std::string writeCode(const std::vector<unsigned char>& code) {
    char tmpl[] = "/tmp/zv-wf-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd < 0) return {};
    (void)!::write(fd, code.data(), code.size());
    ::close(fd);
    return tmpl;
}

uint32_t stateCount() { return std::atomic_ref<uint32_t>(gProbe.stateCount).load(); }
float probeParam(int i) { return std::atomic_ref<float>(gProbe.params[i]).load(); }
bool waitForState(uint32_t atLeast) {
    for (int i = 0; i < 400 && stateCount() < atLeast; ++i) std::this_thread::sleep_for(5ms);
    return stateCount() >= atLeast;
}
} // namespace

TEST(AudioHostStream, LoadedCodeSeesTheRegisterSet) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    ASSERT_EQ(lib.init(), -1);
    const std::string path = writeCode(probeCode(&gProbe));
    ASSERT_FALSE(path.empty());

    {
        StdoutCapture out;
        ASSERT_EQ(lib.swapPath(path), -1);
        EXPECT_EQ(out.take(), "audio: WF loaded (" + std::to_string(probeCode(&gProbe).size()) +
                                  " bytes)\naudio: started\n");
    }
    ASSERT_TRUE(waitForState(5));
    EXPECT_EQ(std::atomic_ref<uint32_t>(gProbe.rate).load(), 48000u);
    EXPECT_EQ(std::atomic_ref<uint32_t>(gProbe.frames).load(), 256u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(probeParam(i), 0.0f) << "a load clears the block, " << i;
    // The state block persists from buffer to buffer.
    const uint32_t seen = stateCount();
    ASSERT_TRUE(waitForState(seen + 5));

    lib.setParam(0x3F000000u, 3);
    lib.setParam(0x43DC0000u, 0);  // 440.0
    lib.setParam(0x41100000u, 9);  // 9.0
    ASSERT_TRUE(waitForState(stateCount() + 3));
    EXPECT_EQ(probeParam(3), 0.5f);
    EXPECT_EQ(probeParam(0), 440.0f);
    EXPECT_EQ(probeParam(9), 9.0f);
    lib.stop();

    // A second load replaces the code while stopped; the slot keeps pointing at the page.
    EXPECT_EQ(lib.loadPath(path), -1);
    ::unlink(path.c_str());
}

TEST(AudioHostStream, SetUpValuesReachTheFirstRender) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio_daw");
    ASSERT_TRUE(lib.ok());
    ASSERT_EQ(lib.init(), -1);
    // A host callback that is the probe code itself, copied to an executable page of our own.
    const auto code = probeCode(&gProbe);
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    std::memcpy(page, code.data(), code.size());
    ASSERT_EQ(::mprotect(page, 4096, PROT_READ | PROT_EXEC), 0);
    std::atomic_ref<uint32_t>(gProbe.stateCount).store(0);
    lib.setCallback(reinterpret_cast<uint64_t>(page));
    ASSERT_EQ(lib.start(), -1);
    ASSERT_TRUE(waitForState(3));
    lib.stop();
    EXPECT_EQ(probeParam(0), 440.0f);
    EXPECT_FLOAT_EQ(probeParam(1), 0.3f);
    for (int i = 2; i < 10; ++i) EXPECT_EQ(probeParam(i), 0.0f) << i;
}

TEST(AudioHostStream, MonoLibraryStartsOnlyAfterALoad) {
    REQUIRE_JACK();
    HostLibrary lib("zv_audio");
    ASSERT_TRUE(lib.ok());
    {
        StdoutCapture out;
        ASSERT_EQ(lib.init(), -1);
        EXPECT_EQ(out.take(), "audio: initialized (48kHz f32 1 ch)\n");
    }
    {
        StdoutCapture out;
        EXPECT_EQ(lib.start(), 0);
        EXPECT_EQ(out.take(), "audio: no WaveFunction loaded\n");
    }
    std::atomic_ref<uint32_t>(gProbe.stateCount).store(0);
    const std::string path = writeCode(probeCode(&gProbe));
    ASSERT_EQ(lib.loadPath(path), -1);
    ASSERT_EQ(lib.start(), -1);
    EXPECT_TRUE(waitForState(3));
    lib.stop();
    ::unlink(path.c_str());
}
#endif
