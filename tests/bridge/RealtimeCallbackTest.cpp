// The render callback: its per-buffer order and edge cases, long host buffers, no allocation.
#include <cmath>
#include <functional>
#include <string>

#include "RealtimeFixture.h"
#include "bridge/ClipNoteScheduler.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/dsp/FactoryProgram.h"
#include "support/AllocationChecker.h"

namespace zv::test {
namespace {

std::vector<std::string> g_reports;
void captureReport(const char* line) { g_reports.emplace_back(line); }

class RealtimeCallback : public RealtimeFixture {
public:
    void SetUp() override {
        RealtimeFixture::SetUp();
        g_reports.clear();
        setNanReportSink(&captureReport);
    }
    void TearDown() override {
        setNanReportSink(nullptr);
        RealtimeFixture::TearDown();
    }
};

TEST_F(RealtimeCallback, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void(RealtimeCallback&)> run;
    };
    const Case cases[] = {
        {"zero frames: meters 0, scope flips empty, position still, generation advances",
         [](RealtimeCallback& t) {
             t.state->running = true;
             t.state->peakL = 0.5f;
             t.state->position = 10;
             const int64_t gen = readCallbackGeneration();
             const int32_t wi = t.state->scopeWriteIndex;
             t.render(0);
             EXPECT_EQ(t.state->peakL.load(), 0.0f);
             EXPECT_EQ(t.state->rmsR.load(), 0.0f);
             EXPECT_EQ(t.state->scopeWriteIndex.load(), 1 - wi);
             EXPECT_EQ((wi == 0 ? t.state->scopeFrameCountA : t.state->scopeFrameCountB).load(), 0);
             EXPECT_EQ(t.state->position.load(), 10u);
             EXPECT_EQ(readCallbackGeneration(), gen + 1);
         }},
        {"path none with a populated graph: graph output plus sends only",
         [](RealtimeCallback& t) {
             t.loadConstantSource(0.5f);
             ASSERT_TRUE(t.graph->setNodeSend(0, 0, 0.2f));
             t.state->masterGain = 1.0f;
             t.state->smeMasterEQEnabled = false;
             t.state->running = true;
             t.render(256);
             // 0.5 from the walk, plus send A: 0.2 x 0.5 x return 0.5
             for (float v : t.out) ASSERT_FLOAT_EQ(v, 0.55f);
             EXPECT_EQ(t.state->position.load(), 256u);
         }},
        {"a factory sample of 0.9 is soft-clipped to 0.8 + 0.2 tanh(0.3)",
         [](RealtimeCallback& t) {
             DSPHost host;
             ASSERT_TRUE(host.initJIT());
             ASSERT_TRUE(host.loadFactoryBinary());
             // A single stage whose output is the constant 0.9.
             const FactoryProgram program({FactoryStage::arithmetic(0.0f, 0.9f, 1.0f)});
             ASSERT_TRUE(host.writeFactoryProgram(program));
             t.state->attachDSPHost(&host);
             t.state->activeAudioPath = AudioPath::factory;
             t.state->factoryActive = true;
             t.state->masterGain = 1.0f;
             t.render(64);
             for (float v : t.out) ASSERT_FLOAT_EQ(v, 0.8f + 0.2f * std::tanh(0.3f));
             t.state->attachDSPHost(nullptr);
         }},
        {"a final sample of 1.5 becomes tanh(1.5)",
         [](RealtimeCallback& t) {
             t.bulletConstant(1.5f);
             t.state->masterGain = 1.0f;
             t.render(64);
             for (float v : t.out) ASSERT_FLOAT_EQ(v, std::tanh(1.5f));
         }},
        {"master gain 0.35 scales, gain 1 leaves alone",
         [](RealtimeCallback& t) {
             t.bulletConstant(0.5f);
             t.render(64);
             for (float v : t.out) ASSERT_FLOAT_EQ(v, 0.5f * 0.35f);
             t.state->masterGain = 1.0f;
             t.render(64);
             for (float v : t.out) ASSERT_EQ(v, 0.5f);
         }},
        {"NaN becomes silence, reported for the first three buffers only",
         [](RealtimeCallback& t) {
             t.bulletConstant(std::nanf(""));
             for (int i = 0; i < 5; ++i) {
                 t.render(32);
                 for (float v : t.out) ASSERT_EQ(v, 0.0f);
             }
             ASSERT_EQ(g_reports.size(), 3u);
             EXPECT_EQ(g_reports[0],
                       "[AUDIO] NaN/Inf detected in output! path=waveform factoryActive=false "
                       "arpActive=false psModActive=false choirActive=false\n");
             EXPECT_EQ(t.state->nanReportCount.load(), 3);
         }},
        {"print capture with 100 floats of room takes 100 and stops itself",
         [](RealtimeCallback& t) {
             t.bulletConstant(0.25f);
             t.state->printCaptureWritePos = AudioCallbackState::kPrintCaptureFloats - 100;
             t.state->printCaptureActive = true;
             t.render(256);
             EXPECT_EQ(t.state->printCaptureWritePos.load(), AudioCallbackState::kPrintCaptureFloats);
             EXPECT_FALSE(t.state->printCaptureActive.load());
             // The capture holds the instrument output, before master gain.
             EXPECT_EQ(t.state->printCaptureBuffer[AudioCallbackState::kPrintCaptureFloats - 1], 0.25f);
             t.state->printCaptureWritePos = 0;
             t.render(256);
             EXPECT_EQ(t.state->printCaptureBuffer[0], 0.0f);
         }},
        {"choir onset: level rises over 240 samples in 64-frame buffers",
         [](RealtimeCallback& t) {
             ParamHost ph;
             ph.host.choirLoaded = true;
             t.state->dspHost = &ph.host;
             t.state->activeAudioPath = AudioPath::factory;
             t.state->choirActive = true;
             t.state->choirVoiceOnsetAge[0] = 0;
             t.state->choirVoiceTargetVel[0] = 0.8f;
             const uint32_t ages[] = {0, 64, 128, 192, 256};
             for (uint32_t age : ages) {
                 EXPECT_EQ(t.state->choirVoiceOnsetAge[0].load(), age);
                 t.render(64);
                 EXPECT_FLOAT_EQ(ph.ep()[52], 0.8f);
             }
             EXPECT_EQ(t.state->choirVoiceOnsetAge[0].load(), 256u); // no fade after 240
             t.state->dspHost = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.run(*this);
    }
}

TEST_F(RealtimeCallback, WithoutStateOutputsSilenceAndOnlyTheHeartbeatMoves) {
    clearGlobalCallbackState();
    const uint64_t beat = readAudioCallbackHeartbeat();
    const int64_t gen = readCallbackGeneration();
    render(128);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    hostAudioCallback(nullptr, nullptr, 128, 0);
    EXPECT_EQ(readAudioCallbackHeartbeat(), beat + 2);
    EXPECT_EQ(readCallbackGeneration(), gen);
}

TEST_F(RealtimeCallback, LongHostBufferRendersEveryFrameWithinItsBuffers) {
    loadConstantSource(0.25f);
    state->running = true;
    state->masterGain = 1.0f;
    state->sendReturnA = 0.0f;
    state->sendReturnB = 0.0f;
    bulletConstant(0.25f, 100);
    std::vector<float> buf(4096 * 2 + 64, 99.0f); // canaries after the buffer
    hostAudioCallback(nullptr, buf.data(), 4096, 0);
    for (size_t i = 0; i < 4096 * 2; ++i) ASSERT_FLOAT_EQ(buf[i], 0.5f) << i;
    for (size_t i = 4096 * 2; i < buf.size(); ++i) ASSERT_EQ(buf[i], 99.0f);
    EXPECT_EQ(state->position.load(), 4096u);
    EXPECT_EQ(graph->sourceRecord(0)->posInt, 4096u);
    EXPECT_EQ(state->scopeFrameCountA.load(), 2048);
}

TEST_F(RealtimeCallback, NodeSendsAreHeardThroughTheirBus) {
    // Send bus B carries node 0 at 0.5, returned at 0.3.
    loadConstantSource(0.2f);
    graph->setNodeSend(0, 1, 0.5f);
    state->masterGain = 1.0f;
    state->smeMasterEQEnabled = false;
    state->running = true;
    render(64);
    EXPECT_FLOAT_EQ(out[0], 0.2f + 0.3f * 0.5f * 0.2f);
}

TEST_F(RealtimeCallback, NodePeaksHoldTheTrackOwnPostFaderLevelUntilTaken) {
    // The track meter reads its node, not the mix: the waveform voice plays loudly beside it and
    // the master gain is not the track's.
    loadConstantSource(0.4f);
    state->masterGain = 0.5f;
    state->smeMasterEQEnabled = false;
    state->running = true;
    bulletConstant(0.9f);
    render(64);
    ASSERT_GT(std::fabs(out[0]), 0.4f) << "the voice plays in the mix";
    EXPECT_FLOAT_EQ(graph->takeNodePeak(0), 0.4f);
    EXPECT_EQ(graph->takeNodePeak(0), 0.0f) << "taking starts a new hold";

    struct Case {
        const char* what;
        std::function<void()> apply;
        float peak;
    };
    const Case cases[] = {
        {"fader at half", [&] { graph->setNodeGain(0, 0.5f); }, 0.2f},
        {"muted", [&] { graph->setNodeMute(0, true); }, 0.0f},
        {"unmuted", [&] { graph->setNodeMute(0, false); }, 0.2f},
    };
    for (const Case& c : cases) {
        c.apply();
        render(64); // the change glides over this buffer
        (void)graph->takeNodePeak(0);
        render(64);
        EXPECT_NEAR(graph->takeNodePeak(0), c.peak, 1e-6f) << c.what;
    }
    // Held across buffers: the loudest buffer since the last take wins.
    graph->setNodeGain(0, 1.0f);
    render(64);
    graph->setNodeGain(0, 0.25f);
    render(64);
    EXPECT_NEAR(graph->takeNodePeak(0), 0.4f, 1e-6f);
    for (int64_t outside : {int64_t(-1), int64_t(AudioGraphState::kMaxNodes), int64_t(5)})
        EXPECT_EQ(graph->takeNodePeak(outside), 0.0f) << outside;
}

TEST_F(RealtimeCallback, NoAllocationOnAnyPath) {
    ParamHost ph;
    loadConstantSource(0.1f);
    graph->setNodeSend(0, 0, 0.3f);
    auto eq = std::make_shared<SMEBatchProcessor>(8, 2048);
    eq->configureGraphicEQ(48000.0f);
    eq->setBandGain(2, 6.0f);
    state->smeBatchProcessor = eq;
    state->smeMasterEQEnabled = true;
    state->dspHost = &ph.host;
    ph.host.factoryLoaded = true;
    ph.host.choirLoaded = true;
    const AudioCallbackState::AutomationRamp ramps[] = {{96, 0.0f, 0.5f}};
    state->setAutomationRamps(ramps);

    struct PathSetup {
        const char* what;
        std::function<void(AudioCallbackState&)> apply;
    };
    const PathSetup paths[] = {
        {"none with graph", [](AudioCallbackState& s) { s.activeAudioPath = AudioPath::none; s.running = true; }},
        {"waveform single voice with formants", [](AudioCallbackState& s) {
             s.activeAudioPath = AudioPath::waveform;
             s.bulletPlaying = true; s.bulletWaveformLength = 32;
             s.vuzuvedaPlaying = true; s.vuzuvedaWaveformLength = 64; s.vuzuvedaPhaseIncrement = 1.5;
             s.vuzuvedaFormantEnabled = true;
             s.vuzuvedaFormantCoeffs[0] = 0.5f;
         }},
        {"waveform four voices with drift", [](AudioCallbackState& s) {
             s.vuzuvedaPolyMode = 1; s.vuzuvedaDriftAmount = 5.0f;
             for (int j = 0; j < 4; ++j) { s.vuzuvedaVoiceGates[j] = 1; s.vuzuvedaVoiceIncs[j] = 1.0 + j; s.vuzuvedaVoiceVels[j] = 0.5f; }
         }},
        {"factory with arpeggiator, modulation, sequencer and glide", [](AudioCallbackState& s) {
             s.activeAudioPath = AudioPath::factory;
             s.factoryActive = true;
             s.arpStepActive = true; s.arpStepNoteCount = 3; s.arpStepSamplesPerStep = 100;
             s.arpModActive = true; s.arpModLFOInc = 0.01f; s.arpModLFOShape = 4; s.arpModFilterAmount = 0.5f;
             s.vintagePolySeqActive = true; s.vintagePolySeqSamplesPerStep = 50; s.vintagePolySeqSteps[1] = true;
             s.psModActive = true; s.psLFOInc = 0.001f; s.psFilterEnvStage = 1; s.psFilterEnvMode = 15;
             s.modMatrixSource[0] = 13; s.modMatrixDest[0] = 1; s.modMatrixAmount[0] = 0.5f;
             s.psGlideActive = true; s.psGlideCoeff = 0.5f; s.psGlideTargetFreq[0] = 440.0f;
         }},
        {"choir with micro variation", [](AudioCallbackState& s) {
             s.factoryActive = false; s.choirActive = true;
             s.choirMicroPitchJitter = 1.0f; s.choirMicroFormantShimmer = 1.0f; s.choirMicroAmplitudeWobble = 0.1f;
             s.choirVoiceOnsetAge[1] = 0; s.choirVoiceTargetVel[1] = 0.5f;
         }},
        {"print capture", [](AudioCallbackState& s) { s.printCaptureActive = true; }},
        {"clip notes starting and stopping within the buffers", [](AudioCallbackState& s) {
             auto schedule = std::make_unique<ClipNoteSchedule>();
             for (uint64_t k = 0; k < 64; ++k) schedule->add(0, 1u << 20, k, uint8_t(40 + k), 100, 7 * k, 30 + k);
             schedule->finish();
             ClipNoteScheduler::shared().publish(std::move(schedule));
             s.position = 0;
             s.running = true;
         }},
    };
    for (const PathSetup& p : paths) {
        p.apply(*state);
        std::vector<float> buf(2 * 512);
        for (uint32_t frames : {0u, 64u, 256u, 512u}) {
            NoAllocationGuard guard(p.what);
            hostAudioCallback(nullptr, buf.data(), frames, 0);
        }
    }
    state->dspHost = nullptr;
    std::vector<ClipNoteScheduler::Event> reports;
    EXPECT_TRUE(ClipNoteScheduler::shared().drain(reports));
    EXPECT_FALSE(reports.empty()) << "the render callback played the clip notes";
    ClipNoteScheduler::shared().publish(std::make_unique<ClipNoteSchedule>());
}

} // namespace
} // namespace zv::test
