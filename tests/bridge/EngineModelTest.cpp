// The engine model: headless start and stop, transport, scope read-out and the mixer controls
// heard through the graph walk.
#include <cmath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "RealtimeFixture.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/ZelvarEngine.h"
#include "platform/Log.h"

namespace zv::test {
namespace {

std::vector<float> renderOnce(uint32_t frames) {
    std::vector<float> out(size_t(frames) * 2);
    hostAudioCallback(nullptr, out.data(), frames, 0);
    return out;
}

TEST(EngineModel, HeadlessStartPublishesOnceAndStopWithdraws) {
    std::string lines;
    log::setConsoleSink([&](const std::string& l) { lines += l + "\n"; });
    int started = 0, flushed = 0;
    ZelvarEngine engine(44100, 256, ZelvarEngine::Callbacks{{}, {}, {}, [&] { ++started; }});
    engine.flushMidiLearnStore = [&] { ++flushed; };
    EXPECT_EQ(engine.scopeBuffer.size(), 4096u);
    EXPECT_TRUE(engine.readScope().empty());
    ASSERT_TRUE(engine.startHeadless());
    EXPECT_TRUE(engine.graphWalkActive());
    EXPECT_EQ(loadGlobalCallbackState(), engine.callbackState.get());
    auto* first = engine.callbackState.get();
    EXPECT_TRUE(engine.startHeadless());
    EXPECT_EQ(engine.callbackState.get(), first);
    EXPECT_EQ(started, 1);
    log::setConsoleSink({});
    EXPECT_EQ(lines, "SME: 8-band master EQ active (portable SIMD kernel)\n") << "once, naming what runs";

    // The equaliser exists everywhere, designed for 48 kHz whatever the engine's rate.
    auto& eq = *engine.callbackState->smeBatchProcessor;
    EXPECT_TRUE(engine.callbackState->smeMasterEQEnabled.load());
    const auto band0 = SMEBatchProcessor::bandpass(63.0f, 1.414f, 48000.0f);
    EXPECT_EQ(eq.coeffs[0], band0.b0);
    EXPECT_EQ(eq.coeffs[48], band0.a1);

    engine.stop();
    EXPECT_EQ(flushed, 1);
    EXPECT_EQ(loadGlobalCallbackState(), nullptr);
    EXPECT_FALSE(engine.callbackState);
    EXPECT_FALSE(engine.graphState);
    EXPECT_FALSE(engine.graphWalk);

    ZelvarEngine never(48000, 256);
    never.flushMidiLearnStore = [&] { ++flushed; };
    never.stop();
    EXPECT_EQ(flushed, 2);
}

TEST(EngineModel, DeviceIdentifiersChangeNothing) {
    ZelvarEngine a(48000, 512);
    ZelvarEngine b(48000, 512, std::string("out-uid"), std::string("in-uid"));
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.bufferSize, b.bufferSize);
    EXPECT_EQ(b.tempo(), 120.0f);
    EXPECT_EQ(b.position(), 0u);
    EXPECT_FALSE(b.isPlaying());
}

TEST(EngineModel, TransportMovesStateAndHost) {
    ParamHost ph;
    ZelvarEngine engine(48000, 256);
    EXPECT_TRUE(engine.seek(5)); // true without a state
    EXPECT_TRUE(engine.transportStop());
    ASSERT_TRUE(engine.startHeadless());
    engine.callbackState->attachDSPHost(&ph.host);
    engine.play();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(engine.seek(96000));
    EXPECT_EQ(engine.position(), 96000u);
    EXPECT_EQ(ph.host.posInt, 96000u);
    EXPECT_EQ(ph.host.posFrac, 0.0f);
    renderOnce(256);
    EXPECT_EQ(engine.position(), 96256u);
    EXPECT_TRUE(engine.transportStop());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.position(), 0u);
    EXPECT_EQ(ph.host.posInt, 0u);
    engine.setMasterGain(0.8f);
    EXPECT_EQ(engine.callbackState->masterGain.load(), 0.8f);
    engine.callbackState->attachDSPHost(nullptr);
    engine.stop();
}

TEST(EngineModel, ScopeReadsTheFinishedHalf) {
    ZelvarEngine engine(48000, 256);
    ASSERT_TRUE(engine.startHeadless());
    auto& s = *engine.callbackState;
    s.activeAudioPath = AudioPath::waveform;
    s.bulletWaveform[0] = 0.5f;
    s.bulletWaveformLength = 1;
    s.bulletPlaying = true;
    renderOnce(300);
    auto scope = engine.readScope();
    EXPECT_EQ(scope.size(), 600u);
    EXPECT_FLOAT_EQ(scope[599], 0.5f * 0.35f);
    renderOnce(3000);
    EXPECT_EQ(engine.readScope().size(), 4096u);
    engine.stop();
}

class EngineMixer : public ::testing::Test {
protected:
    ZelvarEngine engine{48000, 256};
    std::vector<float> a = std::vector<float>(2 * 48000, 0.2f);
    std::vector<float> b = std::vector<float>(2 * 48000, 0.1f);

    void SetUp() override {
        ASSERT_TRUE(engine.startHeadless());
        load();
        auto& s = *engine.callbackState;
        s.masterGain = 1.0f;
        s.smeMasterEQEnabled = false;
        engine.play();
    }
    // The whole graph, as a file load writes it.
    void load() {
        auto& g = *engine.graphState;
        g.clear();
        g.setSourceNode(0, 1.0f, 0.0f, false, {});
        g.setSourceData(0, a.data(), 48000, 2, 48000, 0, 1, true, false);
        g.setSourceNode(2, 1.0f, 0.0f, false, {});
        g.setSourceData(2, b.data(), 48000, 2, 48000, 0, 1, true, false);
        const uint32_t ins[] = {0, 2};
        g.setOutputNode(1, ins);
        const uint32_t order[] = {0, 2, 1};
        g.setOrder(order);
        g.finalize(3);
    }
    void TearDown() override { engine.stop(); }
    // A change glides over one buffer; the next one plays it.
    std::pair<float, float> frame() {
        renderOnce(64);
        auto out = renderOnce(64);
        return {out[0], out[1]};
    }
};

TEST_F(EngineMixer, GainPanMuteSoloAreHeard) {
    struct Step {
        const char* what;
        std::function<bool(ZelvarEngine&)> act;
        float left, right;
    };
    const Step steps[] = {
        {"both sources", [](ZelvarEngine&) { return true; }, 0.3f, 0.3f},
        {"gain of node 0 halves it", [](ZelvarEngine& e) { return e.setTrackGain(0, 0.5f); }, 0.2f, 0.2f},
        {"pan node 2 hard left", [](ZelvarEngine& e) { return e.setTrackPan(2, -1.0f); }, 0.2f, 0.1f},
        {"mute node 0", [](ZelvarEngine& e) { return e.setTrackMute(0, true); }, 0.1f, 0.0f},
        {"unmute keeps its gain", [](ZelvarEngine& e) { return e.setTrackMute(0, false); }, 0.2f, 0.1f},
        {"solo node 0 silences node 2", [](ZelvarEngine& e) { return e.setTrackSolo(0, true); }, 0.1f, 0.1f},
        {"solo node 2 as well", [](ZelvarEngine& e) { return e.setTrackSolo(2, true); }, 0.2f, 0.1f},
        {"unsolo both", [](ZelvarEngine& e) { return e.setTrackSolo(0, false) && e.setTrackSolo(2, false); }, 0.2f, 0.1f},
        {"a node past the tables is refused",
         [](ZelvarEngine& e) { return !e.setTrackGain(AudioGraphState::kMaxNodes, 0.0f); }, 0.2f, 0.1f},
        {"non-finite gain is refused", [](ZelvarEngine& e) { return !e.setTrackGain(0, NAN); }, 0.2f, 0.1f},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(s.act(engine)) << s.what;
        const auto [l, r] = frame();
        EXPECT_NEAR(l, s.left, 1e-6f) << s.what;
        EXPECT_NEAR(r, s.right, 1e-6f) << s.what;
    }
}

TEST_F(EngineMixer, MixSurvivesAReloadOfTheGraph) {
    ASSERT_TRUE(engine.setTrackMute(2, true));
    load();
    EXPECT_NEAR(frame().first, 0.2f, 1e-6f);
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST(EngineModel, ReplacedAndTornDownBuffersAreFreedOnlyAfterTheRenderThreadLetGo) {
    const auto load = [](ZelvarEngine& engine, float value) {
        float* b = engine.prepareAudioBuffer(2 * 4096);
        ASSERT_NE(b, nullptr);
        std::fill(b, b + 2 * 4096, value);
        ASSERT_TRUE(engine.commitAudioBuffer(4096, 2, 48000));
    };
    for (int round = 0; round < 20; ++round) {
        auto engine = std::make_unique<ZelvarEngine>(48000, 256);
        ASSERT_TRUE(engine->startHeadless());
        load(*engine, 0.1f);
        engine->play();
        std::atomic<bool> stopRender{false};
        std::thread renderer([&] {
            std::vector<float> buf(2 * 256);
            while (!stopRender.load()) hostAudioCallback(nullptr, buf.data(), 256, 0);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        load(*engine, 0.2f);  // replaced while the callback renders the first one
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stopRender = true;
        renderer.join();
    }
}

} // namespace
} // namespace zv::test
