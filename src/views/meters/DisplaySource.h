#pragma once
// What the analysis displays draw: the engine's live output while the transport runs or an
// instrument sounds and scope samples arrive, else an analysis of the project's audio file.
#include <optional>
#include <string>
#include <vector>

namespace zv {

class EngineState;

namespace displaysource {

// Playing (or an instrument active) and scope samples present.
bool isLiveMode(const EngineState& s);
// The file to analyse: the first recent file, else the first user file of the library; only
// the first item of each list is looked at.
std::optional<std::string> findProjectAudioPath(const EngineState& s);
// What the live spectrum displays analyse: the newest stretch of the master output while one
// is kept, else the scope block.
std::vector<float> liveSamples(const EngineState& s);
// The mono frame (the mean of each pair) of the newest n stereo frames of an interleaved block;
// false when the block holds fewer than n values. Frames past its end are silence, and so is a
// lone last value unless `keepLoneValue`.
bool newestMonoFrame(const std::vector<float>& block, int n, float* frame, bool keepLoneValue);

} // namespace displaysource
} // namespace zv
