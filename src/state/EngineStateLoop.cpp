// EngineState: the loop range (kept here and copied to the engine) and the punch range (kept by
// the engine).
#include "state/EngineState.h"
#include "bridge/ZelvarEngine.h"

namespace zv {

void EngineState::toggleLoop()
{
    const auto& e = engine.get();
    if (loopEnabled) {
        if (e) e->setLoopPoints(0, 0);
        loopEnabled = false;
        return;
    }
    if (loopStart < loopEnd) {
        if (e) e->setLoopPoints(loopStart, loopEnd);
        loopEnabled = true;
    }
}

void EngineState::setLoopPoints(uint64_t start, uint64_t end)
{
    loopStart = start;
    loopEnd = end;
    loopEnabled = start != 0 || end != 0;
    if (const auto& e = engine.get()) e->setLoopPoints(start, end);
}

bool EngineState::punchEnabled() const
{
    const auto& e = engine.get();
    return e && e->isPunchEnabled();
}

void EngineState::setPunchEnabled(bool enabled)
{
    if (const auto& e = engine.get()) e->setPunchEnabled(enabled);
    announceChange();
}

void EngineState::setPunchInHere()
{
    if (const auto& e = engine.get()) e->_punchIn = positionSamples;
    announceChange();
}

void EngineState::setPunchOutHere()
{
    if (const auto& e = engine.get()) e->_punchOut = positionSamples;
    announceChange();
}

uint64_t EngineState::punchInSamples() const
{
    const auto& e = engine.get();
    return e ? e->punchIn() : 0;
}

uint64_t EngineState::punchOutSamples() const
{
    const auto& e = engine.get();
    return e ? e->punchOut() : 0;
}

void EngineState::armPunchRecording()
{
    if (punchEnabled() && punchInSamples() >= punchOutSamples()) setPunchEnabled(false);
}

} // namespace zv
