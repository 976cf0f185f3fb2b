// The graph walker library, loaded as the application loads it, walking hand-built graphs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "zv_graph_walk/GraphWalkLayout.h"

using namespace zv::graphwalk;

namespace {

struct Library {
    void* handle = nullptr;
    uint64_t* ctxVar = nullptr;
    uint64_t* dispatchVar = nullptr;
    void (*walk)() = nullptr;

    Library() {
        handle = dlopen(ZV_GRAPH_WALK_LIB, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return;
        auto ctxFn = reinterpret_cast<uint64_t (*)()>(dlsym(handle, "_zv_graph_walk_ctx_ptr"));
        auto dispFn = reinterpret_cast<uint64_t (*)()>(dlsym(handle, "_zv_graph_walk_dispatch_ptr"));
        walk = reinterpret_cast<void (*)()>(dlsym(handle, "_zv_graph_walk"));
        if (ctxFn && dispFn) {
            ctxVar = reinterpret_cast<uint64_t*>(ctxFn());
            dispatchVar = reinterpret_cast<uint64_t*>(dispFn());
        }
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
};

Library& lib() {
    static Library l;
    return l;
}

struct DispatchCall {
    uint64_t idx, buffer, frames, channels, table;
};
std::vector<DispatchCall> g_calls;
void recordingDispatch(uint64_t idx, uint64_t buf, uint64_t frames, uint64_t ch, uint64_t tbl) {
    g_calls.push_back({idx, buf, frames, ch, tbl});
    // A recognisable effect: double every sample.
    auto* b = reinterpret_cast<float*>(buf);
    for (uint64_t i = 0; i < frames * ch; ++i) b[i] *= 2.0f;
}

// A graph of 64 nodes with application-owned memory, as the engine lays it out.
class Graph : public ::testing::Test {
protected:
    static constexpr int kFloats = 4096;
    std::vector<NodeEntry> nodes = std::vector<NodeEntry>(64);
    std::vector<SourceRecord> sources = std::vector<SourceRecord>(64);
    std::vector<std::vector<float>> bufs = std::vector<std::vector<float>>(64, std::vector<float>(kFloats));
    std::vector<uint64_t> bufPtrs = std::vector<uint64_t>(64);
    std::vector<float> temp = std::vector<float>(kFloats);
    std::vector<float> out = std::vector<float>(kFloats, 123.0f);
    std::vector<uint32_t> order;
    uint64_t channels = 2;

    void SetUp() override {
        ASSERT_NE(lib().handle, nullptr) << dlerror();
        ASSERT_NE(lib().ctxVar, nullptr);
        ASSERT_NE(lib().dispatchVar, nullptr);
        std::memset(nodes.data(), 0, nodes.size() * sizeof(NodeEntry));
        std::memset(sources.data(), 0, sources.size() * sizeof(SourceRecord));
        for (int i = 0; i < 64; ++i) {
            bufPtrs[i] = reinterpret_cast<uint64_t>(bufs[i].data());
            nodes[i].excludedInput = kNone;
            nodes[i].effectIdx = kNone;
            nodes[i].gain = 1.0f;
        }
        g_calls.clear();
        *lib().dispatchVar = reinterpret_cast<uint64_t>(&recordingDispatch);
    }

    void walk(uint64_t frames) {
        GraphWalkContext ctx{};
        ctx.outputBuf = reinterpret_cast<uint64_t>(out.data());
        ctx.bufsPtr = reinterpret_cast<uint64_t>(bufPtrs.data());
        ctx.tempBuf = reinterpret_cast<uint64_t>(temp.data());
        ctx.orderPtr = reinterpret_cast<uint64_t>(order.data());
        ctx.nodesPtr = reinterpret_cast<uint64_t>(nodes.data());
        ctx.effectTblPtr = 0xE77ECull;
        ctx.orderCount = order.size();
        ctx.frames = frames;
        ctx.channels = channels;
        ctx.sourceDataPtr = reinterpret_cast<uint64_t>(sources.data());
        *lib().ctxVar = reinterpret_cast<uint64_t>(&ctx);
        lib().walk();
        *lib().ctxVar = 0;
    }

    void source(int n, const std::vector<float>& data, uint32_t ch, float rate = 1.0f,
                bool looping = false) {
        nodes[n].type = kSource;
        sources[n].samplesPtr = reinterpret_cast<uint64_t>(data.data());
        sources[n].lengthFrames = data.size() / ch;
        sources[n].channels = ch;
        sources[n].playbackRate = rate;
        sources[n].looping = looping ? 1 : 0;
    }
    void output(int n, std::vector<uint32_t> inputs) {
        nodes[n].type = kOutput;
        nodes[n].inputCount = static_cast<uint32_t>(inputs.size());
        for (size_t i = 0; i < inputs.size(); ++i) nodes[n].inputs[i] = inputs[i];
    }
    // Left channel of node n's buffer, first `frames` frames.
    std::vector<float> left(int n, int frames) {
        std::vector<float> v;
        for (int f = 0; f < frames; ++f) v.push_back(bufs[n][f * channels]);
        return v;
    }
};

} // namespace

TEST_F(Graph, EmptyOrderLeavesSilence) {
    walk(256);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(out[i], 0.0f);
}

TEST_F(Graph, SourcePlaybackPositionsAndEnds) {
    // rate, looping, source frames, start fraction -> left samples over 6 output frames
    struct Case {
        const char* what;
        float rate;
        bool looping;
        float startFrac;
        std::vector<float> expect;
        uint64_t endPos;
    };
    const std::vector<float> mono = {1, 2, 3, 4};
    const Case cases[] = {
        {"half rate interpolates", 0.5f, false, 0.0f, {1, 1.5f, 2, 2.5f, 3, 3.5f}, 3},
        {"looping wraps", 1.0f, true, 0.0f, {1, 2, 3, 4, 1, 2}, 2},
        {"looping fraction blends last into first", 1.0f, true, 0.5f,
         {1.5f, 2.5f, 3.5f, 2.5f, 1.5f, 2.5f}, 2},
        {"non-looping end gives zeros", 1.0f, false, 0.0f, {1, 2, 3, 4, 0, 0}, 4},
        {"rate beyond length restarts at frame 0", 9.0f, true, 0.0f, {1, 1, 1, 1, 1, 1}, 5},
    };
    for (const Case& c : cases) {
        SetUp();
        source(0, mono, 1, c.rate, c.looping);
        sources[0].posFrac = c.startFrac;
        order = {0};
        walk(6);
        const auto got = left(0, 6);
        for (int f = 0; f < 6; ++f) EXPECT_FLOAT_EQ(got[f], c.expect[f]) << c.what << " frame " << f;
        EXPECT_EQ(sources[0].posInt, c.endPos) << c.what;
    }
}

TEST_F(Graph, NonLoopingSourceStaysSilentAfterItsEnd) {
    const std::vector<float> mono = {1, 2, 3, 4};
    source(0, mono, 1);
    order = {0};
    walk(6);
    walk(6);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(bufs[0][2 * f], 0.0f);
    EXPECT_EQ(sources[0].posInt, 4u);
}

TEST_F(Graph, SilentSourcesDoNotMove) {
    const std::vector<float> mono = {1, 2, 3, 4};
    for (int variant = 0; variant < 3; ++variant) {
        SetUp();
        source(0, mono, 1);
        if (variant == 0) sources[0].bypass = 1;
        if (variant == 1) sources[0].samplesPtr = 0;
        if (variant == 2) sources[0].lengthFrames = 0;
        sources[0].posInt = 1;
        sources[0].posFrac = 0.25f;
        bufs[0].assign(kFloats, 9.0f);
        order = {0};
        walk(4);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bufs[0][i], 0.0f) << variant;
        EXPECT_EQ(sources[0].posInt, 1u) << variant;
        EXPECT_EQ(sources[0].posFrac, 0.25f) << variant;
    }
}

TEST_F(Graph, ChannelMapping) {
    const std::vector<float> mono = {0.1f, 0.2f};
    source(0, mono, 1);
    const std::vector<float> quad = {1, 2, 3, 4, 5, 6, 7, 8};
    source(1, quad, 4);
    order = {0, 1};
    walk(2);
    EXPECT_EQ(bufs[0][0], bufs[0][1]);
    EXPECT_EQ(bufs[0][2], bufs[0][3]);
    EXPECT_EQ((std::vector<float>(bufs[1].begin(), bufs[1].begin() + 4)), (std::vector<float>{1, 2, 5, 6}));
}

TEST_F(Graph, GainPanAndOutputClamp) {
    const std::vector<float> stereo(2 * 8, 0.8f);
    source(0, stereo, 2);
    nodes[0].gain = 0.5f;
    nodes[0].pan = 0.5f; // leans right: right stays, left falls to half
    source(1, stereo, 2);
    nodes[1].gain = 2.0f; // 1.6 beyond full scale
    output(2, {1});
    order = {0, 1, 2};
    walk(8);
    EXPECT_FLOAT_EQ(bufs[0][0], 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(bufs[0][1], 0.8f * 0.5f);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);

    // A pan of exactly zero leaves the buffer as it is; a tiny pan moves it only a little.
    SetUp();
    source(0, stereo, 2);
    nodes[0].pan = 1e-6f;
    order = {0};
    walk(8);
    EXPECT_NEAR(bufs[0][0], 0.8f, 1e-5f);
    EXPECT_EQ(bufs[0][1], 0.8f);
}

TEST_F(Graph, AGainOrPanChangeGlidesAcrossOneBuffer) {
    // A pass-through node, as an arrangement track: unity, then half gain panned hard left.
    channels = 2;
    nodes[3].type = kPassThrough;
    order = {3};
    bufs[3].assign(kFloats, 0.4f);
    walk(4);
    EXPECT_FLOAT_EQ(bufs[3][0], 0.4f) << "the first buffer takes its values at once";
    nodes[3].gain = 0.5f;
    nodes[3].pan = -1.0f;
    bufs[3].assign(kFloats, 0.4f);
    walk(4);
    // Frame f of 4 sits (f + 1) / 4 of the way: gain 1 → 0.5, pan 0 → -1 (right falls to 0).
    for (int f = 0; f < 4; ++f) {
        const float w = float(f + 1) / 4.0f, g = 1.0f - 0.5f * w, p = -w;
        EXPECT_FLOAT_EQ(bufs[3][2 * f], 0.4f * g) << f;
        EXPECT_NEAR(bufs[3][2 * f + 1], 0.4f * g * (1.0f + p), 1e-6f) << f;
    }
    bufs[3].assign(kFloats, 0.4f);
    walk(4);
    EXPECT_FLOAT_EQ(bufs[3][0], 0.2f) << "settled";
    EXPECT_FLOAT_EQ(bufs[3][1], 0.0f);
}

TEST_F(Graph, PassThroughMixerAndOutput) {
    channels = 2;
    bufs[3].assign(kFloats, 0.25f);
    nodes[3].type = kPassThrough;
    nodes[3].gain = 2.0f;
    nodes[3].pan = -1.0f; // hard left: right silent
    bufs[4].assign(kFloats, 0.1f);
    nodes[4].type = 9;
    nodes[5].type = kMixer;
    nodes[5].inputCount = 2;
    nodes[5].inputs[0] = 3;
    nodes[5].inputs[1] = 4;
    nodes[5].inputGains[0] = 1.0f;
    nodes[5].inputGains[1] = 3.0f;
    nodes[5].inputPans[0] = 0.0f;
    nodes[5].inputPans[1] = 1.0f; // hard right
    nodes[5].gain = 0.5f;
    output(6, {5});
    output(7, {}); // adds nothing
    order = {3, 4, 5, 6, 7};
    walk(4);
    EXPECT_FLOAT_EQ(bufs[3][0], 0.5f);
    EXPECT_FLOAT_EQ(bufs[3][1], 0.0f);
    EXPECT_FLOAT_EQ(out[0], 0.5f * (0.5f + 0.0f));
    EXPECT_FLOAT_EQ(out[1], 0.5f * (0.0f + 0.3f));
}

TEST_F(Graph, EffectNodesSumDispatchClampAndGain) {
    bufs[0].assign(kFloats, 0.2f);
    bufs[1].assign(kFloats, 0.3f);
    bufs[2].assign(kFloats, 0.4f);
    nodes[0].type = nodes[1].type = nodes[2].type = 9; // untouched buffers
    auto effect = [&](int n, uint32_t type, uint32_t idx, uint32_t bypass, uint32_t excluded) {
        nodes[n].type = type;
        nodes[n].inputCount = 3;
        nodes[n].inputs[0] = 0;
        nodes[n].inputs[1] = 1;
        nodes[n].inputs[2] = 2;
        nodes[n].excludedInput = excluded;
        nodes[n].effectIdx = idx;
        nodes[n].bypass = bypass;
        nodes[n].gain = 2.0f;
    };
    effect(10, kEffect, 7, 0, 1);       // 0.2 + 0.4, doubled by the effect, clamped, gained
    effect(11, kEffectAlt, kNone, 0, kNone); // no effect: 0.9 clamped, x2
    effect(12, kEffect, 3, 1, kNone);    // bypassed: no dispatch
    nodes[13].type = 7;
    bufs[13].assign(kFloats, 0.7f);
    order = {0, 1, 2, 10, 11, 12, 13};
    walk(4);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].idx, 7u);
    EXPECT_EQ(g_calls[0].buffer, bufPtrs[10]);
    EXPECT_EQ(g_calls[0].frames, 4u);
    EXPECT_EQ(g_calls[0].channels, 2u);
    EXPECT_EQ(g_calls[0].table, 0xE77ECu);
    EXPECT_FLOAT_EQ(bufs[10][0], 2.0f * 1.0f); // 1.2 clamped to 1, then gain 2 -> 2
    EXPECT_FLOAT_EQ(bufs[11][0], 2.0f * 0.9f);
    EXPECT_FLOAT_EQ(bufs[12][0], 2.0f * 0.9f);
    EXPECT_EQ(bufs[13][0], 0.7f);
}

TEST_F(Graph, CurvesShapeTheSource) {
    const std::vector<float> ones(2 * 64, 1.0f);
    const std::vector<float> halves(2 * 64, 0.5f);
    struct Case {
        const char* what;
        const std::vector<float>* data;
        void (*setup)(SourceRecord&);
        float expectFirst;
    };
    const Case cases[] = {
        {"one-point bend everywhere", &ones,
         [](SourceRecord& r) { r.bendCount = 1; r.bendTimes[0] = 0.5f; r.bendValues[0] = 0.25f; }, 0.25f},
        {"bend before first time takes first value", &ones,
         [](SourceRecord& r) {
             r.bendCount = 2; r.bendTimes[0] = 0.5f; r.bendTimes[1] = 0.9f;
             r.bendValues[0] = 0.3f; r.bendValues[1] = 0.9f;
         }, 0.3f},
        {"drive 1.001 leaves samples", &halves,
         [](SourceRecord& r) { r.driveCount = 1; r.driveValues[0] = 1.001f; }, 0.5f},
        {"drive 2 on 0.5", &halves,
         [](SourceRecord& r) { r.driveCount = 1; r.driveValues[0] = 2.0f; }, 0.790323f},
        {"drive 2 keeps full scale", &ones,
         [](SourceRecord& r) { r.driveCount = 1; r.driveValues[0] = 2.0f; }, 1.0f},
        {"spectral smoothing from zero", &ones,
         [](SourceRecord& r) { r.spectralCount = 1; r.spectralValues[0] = 0.5f; }, 0.5f},
    };
    for (const Case& c : cases) {
        SetUp();
        source(0, *c.data, 2);
        c.setup(sources[0]);
        order = {0};
        walk(4);
        EXPECT_NEAR(bufs[0][0], c.expectFirst, 1e-4f) << c.what;
        EXPECT_NEAR(bufs[0][1], c.expectFirst, 1e-4f) << c.what;
    }
}

TEST_F(Graph, BendFollowsPositionAndSpectralStateCarries) {
    std::vector<float> ones(100, 1.0f);
    source(0, ones, 1, 1.0f);
    auto& r = sources[0];
    r.bendCount = 2;
    r.bendTimes[0] = 0.0f;
    r.bendTimes[1] = 1.0f;
    r.bendValues[0] = 0.0f;
    r.bendValues[1] = 1.0f;
    order = {0};
    walk(10);
    EXPECT_NEAR(bufs[0][2 * 5], 0.05f, 1e-6f);

    SetUp();
    channels = 1;
    source(0, ones, 1);
    sources[0].spectralCount = 1;
    sources[0].spectralValues[0] = 0.5f;
    order = {0};
    walk(2);
    EXPECT_FLOAT_EQ(bufs[0][0], 0.5f);
    EXPECT_FLOAT_EQ(bufs[0][1], 0.75f);
    EXPECT_FLOAT_EQ(sources[0].spectralStateL, 0.75f);
    EXPECT_EQ(sources[0].spectralStateR, 0.0f);
    walk(1);
    EXPECT_FLOAT_EQ(bufs[0][0], 0.875f);
}

TEST_F(Graph, TimeWarpIsClampedAndTakenAtBufferStart) {
    std::vector<float> ramp(64);
    for (int i = 0; i < 64; ++i) ramp[i] = float(i);
    const struct {
        float warp;
        uint64_t expectPos;
    } cases[] = {{10.0f, 16}, {0.1f, 1}, {2.0f, 8}};
    for (const auto& c : cases) {
        SetUp();
        source(0, ramp, 1);
        sources[0].timeWarpCount = 1;
        sources[0].timeWarpValues[0] = c.warp;
        order = {0};
        walk(4);
        EXPECT_EQ(sources[0].posInt, c.expectPos) << c.warp;
    }
}

TEST_F(Graph, MonoWalkHasNoPan) {
    channels = 1;
    const std::vector<float> mono(8, 0.5f);
    source(0, mono, 1);
    nodes[0].pan = 1.0f;
    output(1, {0});
    order = {0, 1};
    walk(8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.5f);
}
