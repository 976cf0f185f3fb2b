// EngineState: the activator of the waveform-path bullet (the controller, arpeggiators,
// sculptor, fiber and partials activate in their own files).
#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

void EngineState::activateBullet()
{
    setInstrumentMode(InstrumentMode(Case::bullet));
    if (!audioEngineActive) startWithForthAudio();
    if (const auto& e = engine.get(); e && !e->callbackState) e->startHeadless();
    forthInstrument = FI::bullet;
    log::line("[Bullet] Activated");
}

} // namespace zv
