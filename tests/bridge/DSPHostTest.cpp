#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FactoryABI.h"
#include "FactoryTestSupport.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/DspTrampoline.h"
#include "bridge/fault/FaultCapture.h"
#include "platform/Log.h"
#include "support/AllocationChecker.h"

#if defined(__x86_64__)
extern "C" {
extern const uint8_t zv_test_clobber_blob_start[], zv_test_clobber_blob_end[];
extern const uint8_t zv_test_return_blob_start[], zv_test_return_blob_end[];
void zv_test_trampoline_probe(const uint64_t* args, uint64_t* seen);
}
#endif

namespace zv {
namespace {

struct Captured {
    std::string text;
    Captured() { log::setConsoleSink([this](const std::string& l) { text += l + "\n"; }); }
    ~Captured() { log::setConsoleSink({}); }
};

std::vector<uint8_t> code(size_t n) { return std::vector<uint8_t>(n, 0xC3); }

// Permissions of every mapping overlapping [lo, hi).
std::vector<std::string> permissionsIn(uintptr_t lo, uintptr_t hi) {
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> perms;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::string range, perm;
        in >> range >> perm;
        auto dash = range.find('-');
        uintptr_t a = std::stoull(range.substr(0, dash), nullptr, 16);
        uintptr_t b = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (a < hi && b > lo) perms.push_back(perm);
    }
    return perms;
}

TEST(DSPHost, NoMappingIsEverWritableAndExecutable) {
    DSPHost host;
    ASSERT_TRUE(host.initJIT());
    auto base = reinterpret_cast<uintptr_t>(host.slotAddress(0));
    for (const auto& p : permissionsIn(base, base + DSPHost::jitPageSize))
        EXPECT_EQ(p.substr(0, 3), "---");
    ASSERT_TRUE(host.loadFactoryBinary());
    ASSERT_TRUE(host.loadBinaryAtSlot(code(100), 5));
    bool sawExec = false;
    for (const auto& p : permissionsIn(base, base + DSPHost::jitPageSize)) {
        EXPECT_FALSE(p[1] == 'w' && p[2] == 'x') << p;
        sawExec = sawExec || p == "r-xp";
    }
    EXPECT_TRUE(sawExec);
}

TEST(DSPHost, SlotAccountingAndRefusals) {
    struct Case {
        const char* what;
        int64_t slot;
        size_t bytes;
        bool ok;
        const char* line;
    };
    const Case cases[] = {
        {"one full slot", 0, 4096, true, "DSPHost: loaded 4096 bytes into slot 0 (trampoline call)\n"},
        {"one byte over", 3, 4097, true, "DSPHost: loaded 4097 bytes into slots 3-4 (trampoline call)\n"},
        {"past the page", 14, 8193, false,
         "DSPHost: binary 8193 bytes needs 3 slots, only 2 available from slot 14\n"},
        {"bad slot", 16, 10, false, "DSPHost: invalid slot 16\n"},
        {"empty", 6, 0, false, "DSPHost: binary 0 bytes needs 0 slots, only 10 available from slot 6\n"},
        {"over a loaded slot", 4, 10, false,
         "DSPHost: slot 4 already holds code, load into slot 4 refused\n"},
        {"spilling into a loaded slot", 2, 4097, false,
         "DSPHost: slot 3 already holds code, load into slot 2 refused\n"},
    };
    DSPHost host;
    {
        Captured log;
        EXPECT_FALSE(host.loadBinaryAtSlot(code(10), 0));
        EXPECT_EQ(log.text, "DSPHost: JIT page not initialized\n");
    }
    ASSERT_TRUE(host.initJIT());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Captured log;
        EXPECT_EQ(host.loadBinaryAtSlot(code(c.bytes), c.slot), c.ok);
        EXPECT_EQ(log.text, c.line);
    }
    auto sizes = host.slotSizes();
    EXPECT_EQ(sizes[0], 4096);
    EXPECT_EQ(sizes[3], 4097);
    EXPECT_EQ(sizes[4], -1);
    EXPECT_EQ(sizes[2], 0);
    EXPECT_EQ(host.activeSlotCount(), 2);
    EXPECT_EQ(host.loadedBinarySize(), 8193);
}

TEST(DSPHost, ProcessRefusesWithoutCodeAndChunksLongBuffers) {
    DSPHost host;
    std::vector<float> out(2 * 2048, 0);
    EXPECT_FALSE(host.processFactory(out.data(), 256, nullptr));
    ASSERT_TRUE(host.initJIT());
    EXPECT_FALSE(host.processFactory(out.data(), 256, nullptr));
    EXPECT_FALSE(host.processChoir(out.data(), 256, host.fallbackDregState));
    ASSERT_TRUE(host.loadFactoryBinary());

    // a constant program: every one of 2048 frames is rendered, nothing beyond
    ASSERT_TRUE(host.writeFactoryProgram(FactoryProgram({FactoryStage::recurrence(2, 0.25f, 1, 1)})));
    std::vector<float> big(2 * 2048 + 8, -7.0f);
    std::fill(big.begin(), big.begin() + 4096, 0.0f);
    std::fill(host.sendABuffer, host.sendABuffer + 1024, 3.0f);
    ASSERT_TRUE(host.processFactory(big.data(), 2048, nullptr));
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(big[i], 0.25f) << i;
    for (size_t i = 4096; i < big.size(); ++i) ASSERT_EQ(big[i], -7.0f);
    EXPECT_EQ(host.sendABuffer[1023], 0.0f);

    fault::Breadcrumb crumbs[fault::kBreadcrumbCount];
    const uint64_t dropped = fault::copyBreadcrumbs(crumbs);
    ASSERT_GE(dropped, 2u);
    const auto& last = crumbs[std::min<uint64_t>(dropped, fault::kBreadcrumbCount) - 1];
    EXPECT_STREQ(last.tag, "factory");
    EXPECT_EQ(last.slot, 0u);
    EXPECT_EQ(last.frames, 1024u);
}

TEST(DSPHost, RenderingAllocatesNothing) {
    auto host = test::loadedHost();
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->writeFactoryProgram(FactoryProgram::feedbackResonance(0.3f)));
    std::vector<float> out(2 * 4096);
    for (bool native : {false, true}) {
        host->setUseNativeFactory(native);
        test::NoAllocationGuard guard(native ? "native factory render" : "factory render");
        for (int i = 0; i < 8; ++i) host->processFactory(out.data(), 4096, nullptr);
        host->pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, 60, 1, 261.6f);
        host->processFactory(out.data(), 256, nullptr);
    }
}

TEST(DSPHost, ParameterWritesStayInsideTheBlock) {
    DSPHost host;
    host.writeExtParamFloat(64, 1.5f);
    host.writeExtParamUInt32(16380, 0xAABBCCDDu);
    EXPECT_EQ(host.readFactoryFloat(64), 1.5f);
    EXPECT_EQ(host.readFactoryUInt32(16380), 0xAABBCCDDu);
    std::vector<uint8_t> before(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384);
    const float d0 = host.delayBuffer[0];
    for (int64_t bad : {-4LL, 16384LL, 16382LL, 1LL << 40, 66LL})
        host.writeExtParamFloat(bad, 9.0f);
    EXPECT_EQ(std::vector<uint8_t>(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384), before);
    EXPECT_EQ(host.delayBuffer[0], d0);

    host.initFactoryMIDI(-1, 3);
    EXPECT_EQ(host.readFactoryUInt32(ZV_MIDI_OSC_LOCATION), 0xFFFFFFFFu);
    EXPECT_EQ(host.readFactoryUInt32(ZV_MIDI_ENV_LOCATION), 192u);
}

TEST(DSPHost, DelayAndVoiceBufferWriters) {
    DSPHost host;
    std::vector<float> stereo(2 * 60000);
    for (size_t i = 0; i < 60000; ++i) {
        stereo[2 * i] = float(i);
        stereo[2 * i + 1] = -1;
    }
    host.loadSampleToDelay(stereo.data(), 60000, 2);
    EXPECT_EQ(host.delayBuffer[48002], 48002.0f);
    EXPECT_EQ(host.delayBuffer[1], 1.0f);

    // A table written while a long sample covers its area waits; the sample stays whole until
    // the table is put back, and then only the table's 1025 floats change.
    std::vector<float> table(5000, 2.0f);
    EXPECT_TRUE(host.sampleCoversWaveTable());
    host.writeVuzuVedaTable(table.data(), 5000);
    EXPECT_EQ(host.delayBuffer[32768 + 1024], 32768.0f + 1024.0f);
    EXPECT_TRUE(host.restoreWaveTable());
    EXPECT_FALSE(host.sampleCoversWaveTable());
    EXPECT_EQ(host.delayBuffer[32768], 2.0f);
    EXPECT_EQ(host.delayBuffer[32768 + 1024], 2.0f);
    EXPECT_EQ(host.delayBuffer[32768 + 1025], 32768.0f + 1025.0f); // never past the table area
    EXPECT_EQ(host.delayBuffer[32767], 32767.0f);
    // With no sample over it, a table goes straight in; a short sample leaves it alone.
    std::vector<float> other(1025, 3.0f);
    host.writeVuzuVedaTable(other.data(), 1025);
    EXPECT_EQ(host.delayBuffer[32768 + 5], 3.0f);
    host.loadSampleToDelay(stereo.data(), 32768, 2);
    EXPECT_FALSE(host.sampleCoversWaveTable());
    EXPECT_EQ(host.delayBuffer[32768 + 5], 3.0f);
    DSPHost fresh;
    EXPECT_FALSE(fresh.restoreWaveTable()) << "no table to put back";

    std::fill(host.extParamsBuffer, host.extParamsBuffer + 1024, 1.0f);
    std::vector<float> before(host.extParamsBuffer, host.extParamsBuffer + 1024);
    host.zeroChoirVoiceState(7);
    std::vector<float> s(7, 5.0f), f(25, 6.0f);
    host.writePerVoiceIdentity(4, s, f);
    EXPECT_EQ(std::vector<float>(host.extParamsBuffer, host.extParamsBuffer + 1024), before);
    host.zeroChoirVoiceState(1);
    EXPECT_EQ(host.extParamsBuffer[75 + 32], 0.0f);
    EXPECT_EQ(host.extParamsBuffer[83 + 32], 1.0f); // fifth float of a formant group is kept
    EXPECT_EQ(host.extParamsBuffer[352 + 2], 0.0f);
    host.writePerVoiceIdentity(2, s, f);
    EXPECT_EQ(host.extParamsBuffer[415 + 14], 5.0f);
    EXPECT_EQ(host.extParamsBuffer[445 + 50 + 24], 6.0f);

    // the timing block: eight values, 569 + voice (choir state) left alone
    before.assign(host.extParamsBuffer, host.extParamsBuffer + 1024);
    host.writePerVoiceExtended(4, 1, 2, 3, 4, 5, 6, 7, 8);
    host.writePerVoiceExtended(-1, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(std::vector<float>(host.extParamsBuffer, host.extParamsBuffer + 1024), before);
    host.writePerVoiceExtended(3, 11, 12, 13, 14, 15, 16, 17, 18);
    const int at[8] = {545, 549, 553, 557, 561, 565, 573, 577};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(host.extParamsBuffer[at[i] + 3], float(11 + i)) << at[i];
    EXPECT_EQ(host.extParamsBuffer[569 + 3], before[569 + 3]);
    EXPECT_EQ(host.extParamsBuffer[545 + 2], before[545 + 2]);
}

TEST(DSPHost, StartUpLinesNameTheMappingAndCallThatRunHere) {
    DSPHost host;
    Captured log;
    ASSERT_TRUE(host.initJIT());
    ASSERT_TRUE(host.loadFactoryBinary());
    ASSERT_FALSE(host.usingNativeFactory());
    EXPECT_NE(log.text.find("DSPHost: JIT page allocated (64KB, W^X mapping)\n"), std::string::npos);
    EXPECT_NE(log.text.find(" bytes into slots 0-1 (trampoline call)\n"), std::string::npos);
    EXPECT_NE(log.text.find(" bytes, trampoline call)\n"), std::string::npos);
    for (const char* foreign : {"MAP_JIT", "BLR"}) EXPECT_EQ(log.text.find(foreign), std::string::npos) << foreign;
}

TEST(DSPHost, RefusedExecutableMappingFallsBackToTheNativeCode) {
    DSPHost native;
    ASSERT_TRUE(native.initJIT());
    native.refuseExecutableMappingsForTesting(true);
    Captured log;
    ASSERT_TRUE(native.loadFactoryBinary());
    EXPECT_TRUE(native.usingNativeFactory());
    EXPECT_NE(log.text.find("DSPHost: executable mapping refused, running the built-in factory code\n"
                            "DSPHost: factory binary loaded ("),
              std::string::npos);
    EXPECT_NE(log.text.find(" bytes, built-in code)\n"), std::string::npos) << "names what runs";
    auto base = reinterpret_cast<uintptr_t>(native.slotAddress(0));
    for (const auto& p : permissionsIn(base, base + DSPHost::jitPageSize)) EXPECT_EQ(p[2], '-');

    auto blob = test::loadedHost();
    ASSERT_TRUE(blob);
    auto p = FactoryProgram::basicSynth(330, 3000, 0.5f);
    auto a = test::renderProgram(*blob, p, 4096);
    auto b = test::renderProgram(native, p, 4096, /*native=*/true);
    ASSERT_EQ(a.size(), 4096u);
    EXPECT_EQ(a, b);
}

#if defined(__x86_64__)
TEST(DSPTrampoline, KeepsCalleeSavedRegistersAndControlStateAgainstAClobberingBlob) {
    DSPHost host;
    ASSERT_TRUE(host.initJIT());
    ASSERT_TRUE(host.loadBinaryAtSlot(
        std::span<const uint8_t>(zv_test_clobber_blob_start,
                                 size_t(zv_test_clobber_blob_end - zv_test_clobber_blob_start)),
        7));
    ASSERT_TRUE(host.loadBinaryAtSlot(
        std::span<const uint8_t>(zv_test_return_blob_start,
                                 size_t(zv_test_return_blob_end - zv_test_return_blob_start)),
        8));

    alignas(16) uint8_t params[160];
    alignas(16) uint8_t state[256];
    alignas(16) uint64_t context[ZV_CONTEXT_BLOCK_WORDS];
    for (int i = 0; i < 160; ++i) params[i] = uint8_t(i);
    for (int i = 0; i < 256; ++i) state[i] = uint8_t(255 - i);
    for (int i = 0; i < ZV_CONTEXT_BLOCK_WORDS; ++i) context[i] = 0x1000u + uint64_t(i);
    const std::vector<uint8_t> paramsBefore(params, params + 160);
    const std::vector<uint8_t> stateBefore(state, state + 256);
    float out[8] = {};
    float aux[8] = {};

    // a blob that only returns leaves everything as it was
    uint64_t args[8] = {reinterpret_cast<uint64_t>(host.slotAddress(8)), reinterpret_cast<uint64_t>(params),
                        reinterpret_cast<uint64_t>(state), reinterpret_cast<uint64_t>(out), 0,
                        reinterpret_cast<uint64_t>(aux), reinterpret_cast<uint64_t>(params),
                        reinterpret_cast<uint64_t>(context)};
    uint64_t seen[8] = {};
    zv_test_trampoline_probe(args, seen);
    EXPECT_EQ(std::vector<uint8_t>(state, state + 256), stateBefore);

    args[0] = reinterpret_cast<uint64_t>(host.slotAddress(7));
    zv_test_trampoline_probe(args, seen);
    const uint64_t sentinels[6] = {0x1111111111111111u, 0x2222222222222222u, 0x3333333333333333u,
                                   0x4444444444444444u, 0x5555555555555555u, 0x6666666666666666u};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[i], sentinels[i]) << "register " << i;
    EXPECT_EQ(seen[6] & 0xFFFFFFFFu, 0x9FC0u) << "MXCSR";
    EXPECT_EQ((seen[6] >> 32) & 0xFFFFu, 0x027Fu) << "x87 control word";
    EXPECT_EQ((seen[6] >> 48) & 0x3800u, 0u) << "x87 stack left loaded";
    EXPECT_EQ(seen[7] & (1u << 10), 0u) << "direction flag";
    // the state was written in place; parameters and context are untouched
    float s0;
    std::memcpy(&s0, state, 4);
    EXPECT_EQ(s0, 1234.0f);
    EXPECT_EQ(std::vector<uint8_t>(params, params + 160), paramsBefore);
    for (int i = 0; i < ZV_CONTEXT_BLOCK_WORDS; ++i) EXPECT_EQ(context[i], 0x1000u + uint64_t(i));
}

// The loaded factory code gets the invocation the trampoline builds: the context by value.
TEST(DSPTrampoline, FactoryCodeRunsThroughItWithTheHostsBuffers) {
    auto host = test::loadedHost();
    ASSERT_TRUE(host);
    auto out = test::renderProgram(*host, FactoryProgram({FactoryStage::recurrence(2, 0.5f, 1, 1)}), 64);
    ASSERT_EQ(out.size(), 64u);
    for (float v : out) EXPECT_EQ(v, 0.5f);
}
#endif

} // namespace
} // namespace zv
