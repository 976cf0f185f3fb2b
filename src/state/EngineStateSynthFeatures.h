#pragma once
// The synthesizer instruments whose state lives in their own EngineState files; the state's
// constructor installs each into its features (EngineState::installSynthFeatures).
#include <memory>

#include "state/EngineFeatures.h"

namespace zv {

class EngineState;

std::shared_ptr<InstrumentFeature> makeDrumMachineFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makeBulletFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makeSculptorFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makeFiberFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makePartialsFeature(EngineState& s);
// The custom mode's notes: synth maker chains and playground programs.
std::shared_ptr<InstrumentFeature> makeCustomChainFeature(EngineState& s);
std::shared_ptr<SamplePlayerFeature> makeSamplePlayerFeature(EngineState& s);
std::shared_ptr<SynthMakerFeature> makeSynthMakerFeature(EngineState& s);
// The vintage poly (its notes and its envelope set-up) and the chorus synth.
void installVintagePolyFeature(EngineState& s, EngineFeatures& features);
std::shared_ptr<InstrumentFeature> makeChorusFeature(EngineState& s);
// The wave-bend instrument's notes (by play mode) and its panel and spectral controllers.
std::shared_ptr<InstrumentFeature> makeWaveBendInstrument(EngineState& s);
std::shared_ptr<WaveBendFeature> makeWaveBendFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makeControllerFeature(EngineState& s);
std::shared_ptr<InstrumentFeature> makeMonoSynthFeature(EngineState& s);

} // namespace zv
