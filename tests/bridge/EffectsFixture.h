#pragma once
// The render callback over a real graph with an effects bus attached: a source plays a test
// signal into the mix, the bus runs the effects the test names, and the callback's output is
// collected. Master gain 1, no master equaliser, no send returns: what comes out is the mix
// through the bus.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "RealtimeFixture.h"
#include "bridge/EffectsBus.h"
#include "bridge/dsp/effects/GraphProgramReader.h"
#include "support/GraphSource.h"

namespace zv::test {

class EffectsFixture : public RealtimeFixture {
public:
    std::shared_ptr<EffectsBus> bus = std::make_shared<EffectsBus>();

    struct Effect {
        std::string word;
        std::vector<float> values; // engine units; missing ones take the effect's defaults
    };

    void SetUp() override
    {
        RealtimeFixture::SetUp();
        state->attachEffectsBus(bus);
        state->masterGain = 1.0f;
        state->smeMasterEQEnabled = false;
        state->sendReturnA = 0.0f;
        state->sendReturnB = 0.0f;
        state->running = true;
    }

    // The signal (interleaved stereo) as graph source 0, playing from its start.
    void play(std::vector<float> signal, bool looping = false)
    {
        sourceData = std::move(signal);
        playStereoSource(*graph, sourceData, looping);
    }

    // The bus runs these effects, in order, keyed "fx-0", "fx-1", ...
    void useEffects(const std::vector<Effect>& effects)
    {
        std::string text;
        std::vector<std::string> keys;
        for (size_t i = 0; i < effects.size(); ++i) {
            keys.push_back("fx-" + std::to_string(i));
            text += effects[i].word + " graph-add\n";
            bus->setParams(keys.back(), effects[i].word, effects[i].values);
        }
        bus->submitRebuild(fx::GraphProgramReader::programText(text), keys);
        ASSERT_TRUE(bus->waitIdle());
    }

    void setValues(size_t index, const Effect& e) { bus->setParams("fx-" + std::to_string(index), e.word, e.values); }

    // Renders this many frames in host buffers of the given size; interleaved stereo.
    std::vector<float> renderFrames(size_t frames, uint32_t block = 256)
    {
        std::vector<float> all;
        all.reserve(frames * 2);
        for (size_t done = 0; done < frames; done += block) {
            const auto& b = render(block);
            all.insert(all.end(), b.begin(), b.end());
        }
        all.resize(frames * 2);
        return all;
    }
};

} // namespace zv::test
