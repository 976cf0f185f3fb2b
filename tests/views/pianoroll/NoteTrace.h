#pragma once
// Notes the piano roll sounds, as the instrument receives them: the state's sculptor is a
// tracing stand-in ("on sculptor <note> <velocity>", "off sculptor <note>").
#include <memory>

#include "state/EngineState.h"
#include "support/FeatureDoubles.h"

namespace zv::test {

inline std::shared_ptr<TracingInstrument> traceNotes(EngineState& s, Trace& played)
{
    auto instrument = std::make_shared<TracingInstrument>(played, "sculptor");
    s.features().installInstrument(InstrumentMode::Case::sculptor, instrument);
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::sculptor);
    s.forthInstrument = ForthInstrument::sculptor;
    s.activePanel = std::string("sculptor");
    return instrument;
}

} // namespace zv::test
