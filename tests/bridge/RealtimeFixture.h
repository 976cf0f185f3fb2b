#pragma once
// A published callback state over a real graph and the real graph walker library, rendered by
// calling the render callback directly.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/dsp/DSPHost.h"
#include "support/GraphSource.h"

namespace zv::test {

class RealtimeFixture : public ::testing::Test {
public:
    std::shared_ptr<AudioGraphState> graph = std::make_shared<AudioGraphState>();
    std::shared_ptr<ForthGraphWalkDylib> walk = ForthGraphWalkDylib::create();
    std::shared_ptr<AudioCallbackState> state;
    std::vector<float> out;

    void SetUp() override {
        ASSERT_TRUE(walk) << "graph walker library not found";
        state = std::make_shared<AudioCallbackState>(graph, walk);
        setGlobalCallbackState(state);
    }
    void TearDown() override { clearGlobalCallbackState(); }

    std::vector<float>& render(uint32_t frames) {
        out.assign(size_t(frames) * 2 + 2, 7.0f);
        hostAudioCallback(nullptr, out.data(), frames, 0);
        out.resize(size_t(frames) * 2);
        return out;
    }

    // One source (interleaved stereo, constant level) into the output node, as a file load does.
    std::vector<float> sourceData;
    void loadConstantSource(float level, uint64_t frames = 48000) {
        sourceData.assign(frames * 2, level);
        playStereoSource(*graph, sourceData, false);
    }

    void bulletConstant(float v, int64_t length = 64) {
        for (int64_t i = 0; i < length; ++i) state->bulletWaveform[i] = v;
        state->bulletWaveformLength = length;
        state->bulletPlaying = true;
        state->activeAudioPath = AudioPath::waveform;
    }
};

// A DSP host whose parameter blocks exist, whether or not the host allocates its own yet.
struct ParamHost {
    DSPHost host;
    std::vector<uint8_t> factoryBlock = std::vector<uint8_t>(DSPHost::kFactoryBlockBytes);
    std::vector<float> ext = std::vector<float>(DSPHost::kExtParamFloats);
    ParamHost() {
        if (host.factoryParamsBuffer == nullptr) host.factoryParamsBuffer = factoryBlock.data();
        if (host.extParamsBuffer == nullptr) host.extParamsBuffer = ext.data();
    }
    float* fp() { return reinterpret_cast<float*>(host.factoryParamsBuffer); }
    float* ep() { return host.extParamsBuffer; }
};

} // namespace zv::test
