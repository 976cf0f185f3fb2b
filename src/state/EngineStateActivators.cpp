// EngineState: activators of the instruments whose programs come from their own parameter
// vectors (fiber, sculptor), of the quick arpeggiator and of the waveform-path bullet.
#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

void EngineState::forthActivateFiberFactory()
{
    log::line("[Fiber] BEGIN factory activation");
    removeInstrument(FI::fiber);
    const FactoryProgram program = FactoryProgram::fiberSimplified(fiberParams.get());
    setInstrumentMode(InstrumentMode(Case::fiber, program));
    if (factoryActive) switchFactoryProgram(program);
    else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Fiber] factory activation FAILED");
            return;
        }
    }
    forthInstrument = FI::fiber;
    dspHost().initFactoryMIDI(0, 3);
    log::line("[Fiber] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages)");
}

void EngineState::forthActivateSculptor(bool fadeIn)
{
    log::line(std::string("[Sculptor] BEGIN factory activation fadeIn=") + (fadeIn ? "true" : "false"));
    removeInstrument(FI::sculptor);
    // The program starts silent; the first note-on sets the level.
    std::vector<float> params = sculptorParams.get();
    if (params.size() > 2) params[2] = 0.0f;
    const int64_t shape = sculptorOscShape.get();
    const FactoryProgram program = FactoryProgram::sculptorFull(params, shape);
    setInstrumentMode(InstrumentMode(Case::sculptor, program));
    if (factoryActive) switchFactoryProgram(program);
    else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Sculptor] factory activation FAILED");
            return;
        }
    }
    forthInstrument = FI::sculptor;
    dspHost().initFactoryMIDI(shape == 1 || shape == 4 ? -1 : 0, 7);
    log::line("[Sculptor] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages)");
}

void EngineState::activateQuickArp()
{
    removeInstrument(FI::quickArp);
    const FactoryProgram program({
        FactoryStage(PFunction::oscillator, {440.0f, 2.0f, 1.0f / 48000.0f, -1.0f, 0.0f}),
        FactoryStage(PFunction::waveshaper, {2.8f, 15.0f, 6.0f}),
        FactoryStage::lowpass(6000, 48000),
        FactoryStage(PFunction::envelope, {1.0f / (0.01f * 48000.0f), 1.0f / (0.15f * 48000.0f), 0.1f,
                                           1.0f / (0.1f * 48000.0f), 0.0f, 0.0f, 0.0f}),
        FactoryStage(PFunction::recurrence, {2.0f, 0.0f, 0.0f, -0.0f}, true),
        FactoryStage(PFunction::signalMultiply, {0.0f, 1.0f}),
        FactoryStage::gain(0.3f),
    });
    setInstrumentMode(InstrumentMode(Case::quickArp, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    if (!factoryActive) {
        log::line("[QuickArp] factory activation FAILED");
        return;
    }
    forthInstrument = FI::quickArp;
    dspHost().initFactoryMIDI(0, 3);
    arpHeldNotes.clear();
    arpPhysicallyHeldKeys.clear();
    if (AudioCallbackState* c = cb(*this)) {
        c->arpStepActive = false;
        c->arpStepGateOpen = false;
        c->arpStepNoteCount = 0;
        c->arpBaseGain = 0.3f;
        c->arpCurrentVelGain = 0.3f;
    }
    dspHost().writeExtParamFloat(448, 0.3f);
}

void EngineState::activateBullet()
{
    setInstrumentMode(InstrumentMode(Case::bullet));
    if (!audioEngineActive) startWithForthAudio();
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    forthInstrument = FI::bullet;
    log::line("[Bullet] Activated");
}

} // namespace zv
