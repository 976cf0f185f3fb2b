// EngineState: the entry points of features built in their own files, forwarded to the
// interface each feature installs. A feature that is not installed is reported once and the
// call returns false or nothing.
#include "state/EngineState.h"

#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

void reportMissing(const char* feature, const char* operation, bool& reported)
{
    if (reported) return;
    reported = true;
    log::line(std::string("[Features] ") + feature + ": not built, " + operation + " ignored");
}

void EngineFeatures::installInstrument(InstrumentMode::Case c, std::shared_ptr<InstrumentFeature> impl)
{
    instruments_[static_cast<std::size_t>(c)].impl = std::move(impl);
}

InstrumentFeature* EngineFeatures::instrument(InstrumentMode::Case c, const char* operation)
{
    InstrumentSlot& slot = instruments_[static_cast<std::size_t>(c)];
    if (!slot.impl) {
        const std::string name = std::string(InstrumentMode::caseName(c)) + " instrument";
        reportMissing(name.c_str(), operation, slot.reported);
    }
    return slot.impl.get();
}

void EngineState::installSynthFeatures()
{
    using C = InstrumentMode::Case;
    features_.installInstrument(C::drums, makeDrumMachineFeature(*this));
    features_.installInstrument(C::bullet, makeBulletFeature(*this));
    features_.installInstrument(C::sculptor, makeSculptorFeature(*this));
    features_.installInstrument(C::fiber, makeFiberFeature(*this));
    features_.installInstrument(C::string, makePartialsFeature(*this));
    features_.installInstrument(C::custom, makeCustomChainFeature(*this));
    features_.samplePlayer.install(makeSamplePlayerFeature(*this));
    features_.synthMaker.install(makeSynthMakerFeature(*this));
    installVintagePolyFeature(*this, features_);
    features_.installInstrument(C::chorus, makeChorusFeature(*this));
    features_.installInstrument(C::vuzuveda, makeWaveBendInstrument(*this));
    features_.waveBend.install(makeWaveBendFeature(*this));
    features_.installInstrument(C::controller, makeControllerFeature(*this));
    features_.installInstrument(C::fm, makeMonoSynthFeature(*this));
}

namespace {

// The call on the installed feature, or the missing feature's line; whether it was installed.
template <class F, class Call>
bool forward(FeatureSlot<F>& slot, const char* operation, Call&& call)
{
    F* f = slot.use(operation);
    if (f) call(*f);
    return f;
}

} // namespace

bool EngineState::activateCustom(const FactoryProgram& program)
{
    return forward(features_.synthMaker, "activateCustom", [&](auto& f) { f.activateCustom(program); });
}

bool EngineState::handleDezavOroraCommand(uint8_t type, uint8_t arg)
{
    return forward(features_.synthMaker, "handleDezavOroraCommand", [&](auto& f) { f.handleCommand(type, arg); });
}

bool EngineState::pollMidiClips()
{
    return forward(features_.midiClips, "pollMidiClips", [](auto& f) { f.pollClips(); });
}

bool EngineState::resetMidiPlayback()
{
    return forward(features_.midiClips, "resetMidiPlayback", [](auto& f) { f.resetPlayback(); });
}

bool EngineState::recordMidiEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity)
{
    return forward(features_.midiClips, "recordMidiEvent", [&](auto& f) { f.recordEvent(type, note, velocity); });
}

std::optional<MIDIClip> EngineState::stopMidiRecording()
{
    std::optional<MIDIClip> clip;
    forward(features_.midiClips, "stopMidiRecording", [&](auto& f) { clip = f.stopRecording(); });
    return clip;
}

bool EngineState::rebuildFullGraph()
{
    return forward(features_.effectGraph, "rebuildFullGraph", [](auto& f) { f.rebuildFullGraph(); });
}

bool EngineState::setupPadInstrumentMap()
{
    return forward(features_.midiMapping, "setupPadInstrumentMap", [](auto& f) { f.setupPadInstrumentMap(); });
}

bool EngineState::loadCCMapForInstrument(const InstrumentMode& mode)
{
    return forward(features_.midiMapping, "loadCCMapForInstrument", [&](auto& f) { f.loadCCMapForInstrument(mode); });
}

bool EngineState::updateControllerVisual(uint8_t cc, uint8_t value)
{
    return forward(features_.midiMapping, "updateControllerVisual", [&](auto& f) { f.updateControllerVisual(cc, value); });
}

bool EngineState::arcadeSetLoopPoints(float start, float end)
{
    return forward(features_.samplePlayer, "arcadeSetLoopPoints", [&](auto& f) { f.setLoopPoints(start, end); });
}

bool EngineState::routeVuzuvedaSpectralCC(uint8_t cc, uint8_t value)
{
    bool taken = false;
    forward(features_.waveBend, "routeVuzuvedaSpectralCC", [&](auto& f) { taken = f.routeSpectralCC(cc, value); });
    return taken;
}

bool EngineState::vintagePolyInitEnvState()
{
    return forward(features_.vintagePoly, "vintagePolyInitEnvState", [](auto& f) { f.initEnvState(); });
}

bool EngineState::prepareVoiceCode(bool choir)
{
    return forward(features_.vocal, "prepareVoiceCode", [&](auto& f) { f.prepareVoiceCode(choir); });
}

bool EngineState::applyArpControl(int64_t id, float value)
{
    return forward(features_.arpeggiator, "applyArpControl", [&](auto& f) { f.applyControl(id, value); });
}

bool EngineState::setChoirVowel(ChoirVowel vowel)
{
    return forward(features_.vocal, "setChoirVowel", [&](auto& f) { f.setChoirVowel(vowel); });
}

bool EngineState::computeLFParams(float rd)
{
    return forward(features_.vocal, "computeLFParams", [&](auto& f) { f.computeLFParams(rd); });
}

bool EngineState::setSingersFormant(float freq, float q, float gainDB)
{
    return forward(features_.vocal, "setSingersFormant", [&](auto& f) { f.setSingersFormant(freq, q, gainDB); });
}

bool EngineState::setVoiceDimension(int64_t id, float value)
{
    return forward(features_.voiceDimensions, "setVoiceDimension", [&](auto& f) { f.setVoiceDimension(id, value); });
}

bool EngineState::routeCodecParam(int64_t index, float value)
{
    return forward(features_.voiceDimensions, "routeCodecParam", [&](auto& f) { f.routeCodecParam(index, value); });
}

bool EngineState::setSculptorParam(uint32_t index, float value)
{
    if (index > 41) return false;
    InstrumentFeature* f = features_.instrument(InstrumentMode::Case::sculptor, "setSculptorParam");
    return f && f->setParam(index, value);
}

bool EngineState::setSculptorHarmonics(const std::vector<float>& amplitudes)
{
    if (amplitudes.size() != 16) return false;
    InstrumentFeature* f = features_.instrument(InstrumentMode::Case::sculptor, "setSculptorHarmonics");
    if (!f) return false;
    bool taken = f->setParam(1, 1.0f); // morph: the additive oscillator reads the harmonics
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        taken = f->setParam(26 + static_cast<int64_t>(i), std::fabs(amplitudes[i])) && taken;
    return taken;
}

} // namespace zv
