#pragma once
// What the analysis displays draw: the engine's live output while the transport runs or an
// instrument sounds and scope samples arrive, else an analysis of the project's audio file.
#include <optional>
#include <string>

namespace zv {

class EngineState;

namespace displaysource {

// Playing (or an instrument active) and scope samples present.
bool isLiveMode(const EngineState& s);
// The file to analyse: the first recent file, else the first user file of the library; only
// the first item of each list is looked at.
std::optional<std::string> findProjectAudioPath(const EngineState& s);

} // namespace displaysource
} // namespace zv
