// EngineState: the P-function playground. One P-function is heard on its own, wrapped in a small
// custom program (a test source, an envelope and an output gain as its kind needs), and its
// context values are turned live in the running stage.
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using P = PFunction;

namespace {

FactoryStage testOscillator()
{
    const float zeros[4] = {};
    return FactoryStage::oscillatorNEON(zeros, zeros, 48000.0f);
}

// 0.01 s attack, 0.1 s decay, sustain 0.7, 0.3 s release.
FactoryStage playgroundEnvelope()
{
    return FactoryStage(P::envNEON, {1.0f / 480, 1.0f / 4800, 0.7f, 1.0f / 14400});
}

FactoryStage outputGain() { return FactoryStage(P::gainNEON, {0.5f}); }

} // namespace

EngineState::PlaygroundCategory EngineState::playgroundCategory(PFunction f)
{
    switch (f) {
    case P::oscillator: case P::squarePulse: case P::triangle: case P::wavetable: case P::noise:
    case P::recurrence: case P::additive: case P::samplePlayer: case P::oscNEON: case P::sineNEON:
    case P::phaseAccum: case P::sawShape: case P::squareShape: case P::triangleShape: case P::oscBNEON:
    case P::vuzuVedaOscNEON: case P::syncMasterOscNEON: case P::syncSlaveOscNEON: case P::noiseNEON:
    case P::glottalSourceNEON:
        return PlaygroundCategory::generator;
    case P::envelope: case P::envNEON: return PlaygroundCategory::shaper;
    default: return PlaygroundCategory::processor;
    }
}

void EngineState::activatePlayground(PFunction f)
{
    const FactoryStage tested = defaultStage(f);
    std::vector<FactoryStage> stages;
    int64_t index = 1;
    switch (playgroundCategory(f)) {
    case PlaygroundCategory::generator: stages = {tested, playgroundEnvelope(), outputGain()}; index = 0; break;
    case PlaygroundCategory::shaper: stages = {testOscillator(), tested, outputGain()}; break;
    case PlaygroundCategory::processor: stages = {testOscillator(), tested, playgroundEnvelope(), outputGain()}; break;
    }
    playgroundStageIndex = index;
    playgroundSelectedPFunc = f;
    playgroundParamValues = std::vector<float>(tested.context.begin(), tested.context.end());
    activateCustom(FactoryProgram(std::move(stages)));
}

void EngineState::updatePlaygroundParam(int64_t contextIndex, float value)
{
    if (contextIndex < 0 || contextIndex > 15) return;
    const int64_t stage = playgroundStageIndex.get();
    if (hasDSPHost() && stage >= 0 && stage < static_cast<int64_t>(FactoryProgram::kMaxStages))
        dspHost().writeExtParamFloat(4 * (16 + 16 * stage + contextIndex), value);
    if (contextIndex < static_cast<int64_t>(playgroundParamValues.get().size()))
        playgroundParamValues.modify([&](auto& v) { v[static_cast<std::size_t>(contextIndex)] = value; });
}

void EngineState::changePlaygroundTestSignal(PFunction shape)
{
    const PFunction f = playgroundSelectedPFunc.get();
    const PlaygroundCategory category = playgroundCategory(f);
    if (category == PlaygroundCategory::generator) return;
    FactoryStage tested = defaultStage(f);
    const auto& values = playgroundParamValues.get();
    for (std::size_t j = 0; j < std::min<std::size_t>(16, values.size()); ++j) tested.context[j] = values[j];
    std::vector<FactoryStage> stages = {defaultStage(shape), tested};
    if (category == PlaygroundCategory::processor) stages.push_back(playgroundEnvelope());
    stages.push_back(outputGain());
    playgroundStageIndex = 1;
    activateCustom(FactoryProgram(std::move(stages)));
}

} // namespace zv
