// The application side of the graph: node and curve tables, the double-buffered swap, effect
// dispatch, the library binding and the master equaliser.
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "RealtimeFixture.h"
#include "bridge/SMEBatchProcessor.h"
#include "platform/Log.h"

namespace zv::test {
namespace {

using graphwalk::NodeEntry;
using graphwalk::SourceRecord;

TEST(GraphState, OutOfRangeIndexesChangeNothing) {
    AudioGraphState g;
    std::vector<uint8_t> nodesBefore(static_cast<uint8_t*>(g.shadowNodeEntries),
                                     static_cast<uint8_t*>(g.shadowNodeEntries) + 64 * 128);
    std::vector<uint8_t> srcBefore(static_cast<uint8_t*>(g.sourceData),
                                   static_cast<uint8_t*>(g.sourceData) + 64 * 640);
    const uint32_t in[] = {0};
    const float pts[] = {0.5f};
    g.setOutputNode(64, in);
    g.setBendCurve(64, pts, pts);
    g.setSourceData(64, nullptr, 1, 1, 48000, 0, 1, false, false);
    EXPECT_EQ(std::memcmp(nodesBefore.data(), g.shadowNodeEntries, nodesBefore.size()), 0);
    EXPECT_EQ(std::memcmp(srcBefore.data(), g.sourceData, srcBefore.size()), 0);
}

TEST(GraphState, CurvePointsAndInputsAreCapped) {
    AudioGraphState g;
    std::vector<float> times(20, 0.1f), values(12, 2.0f);
    g.setBendCurve(3, times, values);
    EXPECT_EQ(g.sourceRecord(3)->bendCount, 12u);
    std::vector<float> many(30, 1.0f);
    g.setTimeWarpCurve(3, many, many);
    EXPECT_EQ(g.sourceRecord(3)->timeWarpCount, 16u);
    std::vector<uint32_t> inputs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    g.setOutputNode(5, inputs);
    const NodeEntry* e = g.nodeEntry(g.shadowNodeEntries, 5);
    EXPECT_EQ(e->inputCount, 8u);
    EXPECT_EQ(e->type, 5u);
    EXPECT_EQ(e->excludedInput, graphwalk::kNone);
    EXPECT_EQ(e->effectIdx, graphwalk::kNone);
}

TEST(GraphState, FinalizeSwapsSetsAndCounts) {
    AudioGraphState g;
    EXPECT_FALSE(g.populated.load());
    EXPECT_EQ(g.liveNodeEntries.load(), g.nodeEntriesA);
    const uint32_t order[] = {0, 1, AudioGraphState::kMaxNodes + 6}; // an index beyond the tables is dropped
    g.setOrder(order);
    g.finalize(100);
    EXPECT_EQ(g.liveNodeEntries.load(), g.nodeEntriesB);
    EXPECT_EQ(g.liveOrderCount.load(), 2);
    EXPECT_EQ(g.liveNodeCount.load(), AudioGraphState::kMaxNodes);
    EXPECT_TRUE(g.populated.load());
    g.finalize(2);
    EXPECT_EQ(g.liveNodeEntries.load(), g.nodeEntriesA);
    EXPECT_EQ(g.liveOrder.load(), g.orderA);
    EXPECT_EQ(g.liveEffectTable.load(), g.effectTableA);
    EXPECT_EQ(g.generation.load(), 2u);
    g.clear();
    EXPECT_FALSE(g.populated.load());
    EXPECT_EQ(g.bufPtrs[5], reinterpret_cast<uint64_t>(g.nodeBuffers + 5 * 4096));
}

struct EffectCall {
    float* buffer;
    uint32_t frames, channels;
    uint64_t params, state;
};
EffectCall g_effect;
void recordEffect(float* b, uint32_t f, uint32_t c, uint64_t p, uint64_t s) { g_effect = {b, f, c, p, s}; }

TEST(GraphState, EffectDispatch) {
    AudioGraphState g;
    float buf[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const auto table = reinterpret_cast<uint64_t>(g.effectTableA);
    // Empty entries, negative indexes, missing table or buffer: nothing runs.
    g_effect = {};
    audioGraphDispatchEffect(0, reinterpret_cast<uint64_t>(buf), 4, 2, table);
    audioGraphDispatchEffect(uint64_t(-1), reinterpret_cast<uint64_t>(buf), 4, 2, table);
    g.effectTableA[2].processFn = reinterpret_cast<uint64_t>(&recordEffect);
    audioGraphDispatchEffect(2, reinterpret_cast<uint64_t>(buf), 4, 2, 0);
    audioGraphDispatchEffect(2, 0, 4, 2, table);
    EXPECT_EQ(g_effect.buffer, nullptr);
    g.effectTableA[2].paramsPtr = 0x1234;
    g.effectTableA[2].statePtr = 0x5678;
    audioGraphDispatchEffect(2, reinterpret_cast<uint64_t>(buf), 4, 2, table);
    EXPECT_EQ(g_effect.buffer, buf);
    EXPECT_EQ(g_effect.frames, 4u);
    EXPECT_EQ(g_effect.channels, 2u);
    EXPECT_EQ(g_effect.params, 0x1234u);
    EXPECT_EQ(g_effect.state, 0x5678u);
}

std::mutex g_logMutex;
std::vector<std::string> g_log;

TEST(GraphWalkBinding, FailuresSayWhy) {
    log::setConsoleSink([](const std::string& l) {
        std::lock_guard lock(g_logMutex);
        g_log.push_back(l);
    });
    EXPECT_EQ(ForthGraphWalkDylib::createAt("/nonexistent/libzv_graph_walk.so"), nullptr);
    EXPECT_EQ(ForthGraphWalkDylib::createAt("libm.so.6"), nullptr);
    log::setConsoleSink({});
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].rfind("ForthGraphWalkDylib: dlopen failed: ", 0), 0u);
    EXPECT_EQ(g_log[1], "ForthGraphWalkDylib: missing symbols");

    auto b = ForthGraphWalkDylib::create();
    ASSERT_TRUE(b);
    EXPECT_EQ(*b->dispatchVarPtr, reinterpret_cast<uint64_t>(&audioGraphDispatchEffect));
}

TEST(MasterEqualiser, BandDesignRows) {
    SMEBatchProcessor eq(8, 2048);
    eq.configureGraphicEQ(48000.0f);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(eq.coeffs[16 + k], 0.0f);
        EXPECT_EQ(eq.coeffs[32 + k], -eq.coeffs[k]);
        if (k >= 8) {
            for (int r = 0; r < 5; ++r) EXPECT_EQ(eq.coeffs[16 * r + k], 0.0f);
        }
    }
}

TEST(MasterEqualiser, FlatBankReturnsAnImpulseUnchanged) {
    SMEBatchProcessor eq(8, 2048);
    eq.configureGraphicEQ(48000.0f);
    std::vector<float> block(2 * 1024, 0.0f);
    block[0] = 1.0f;
    block[1] = -0.5f;
    const std::vector<float> original = block;
    eq.processStereoEQ(block.data(), 1024);
    EXPECT_EQ(block, original);
}

TEST(MasterEqualiser, EveryBandChangeBetweenTwoBuffersApplies) {
    SMEBatchProcessor eq(8, 2048);
    eq.configureGraphicEQ(48000.0f);
    for (int k = 0; k < 8; ++k) ASSERT_TRUE(eq.setBandGain(k, float(k + 1)));
    EXPECT_FALSE(eq.setBandGain(16, 6.0f));
    EXPECT_FALSE(eq.setBandGain(2, std::nanf("")));
    std::vector<float> block(2 * 64, 0.1f);
    eq.processStereoEQ(block.data(), 64);
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(eq.bandGains[k], std::pow(10.0f, float(k + 1) / 20.0f)) << k;
    EXPECT_EQ(eq.bandGains[8], 1.0f);
}

TEST(MasterEqualiser, BoostedBandRaisesItsCentreAndOnlyMaxFramesAreFiltered) {
    SMEBatchProcessor eq(8, 2048);
    eq.configureGraphicEQ(48000.0f);
    eq.setBandGain(4, 6.0f); // 1 kHz
    auto rmsAt = [&](float freq) {
        eq.resetState();
        std::vector<float> block(2 * 2048);
        for (int i = 0; i < 2048; ++i)
            block[2 * i] = block[2 * i + 1] = std::sin(2.0f * float(M_PI) * freq * float(i) / 48000.0f);
        eq.processStereoEQ(block.data(), 2048);
        double sum = 0;
        for (int i = 1024; i < 2048; ++i) sum += double(block[2 * i]) * block[2 * i];
        return std::sqrt(sum / 1024.0) * std::sqrt(2.0);
    };
    EXPECT_NEAR(rmsAt(1000.0f), std::pow(10.0, 6.0 / 20.0), 0.05);
    EXPECT_NEAR(rmsAt(60.0f), 1.0, 0.1); // one octave band at 0 dB stays near unity far away
    std::vector<float> block(2 * 3000, 0.3f);
    eq.processStereoEQ(block.data(), 3000);
    for (int i = 2 * 2048; i < 2 * 3000; ++i) ASSERT_EQ(block[i], 0.3f);
}

} // namespace
} // namespace zv::test
