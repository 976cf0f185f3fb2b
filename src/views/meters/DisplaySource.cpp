#include "views/meters/DisplaySource.h"

#include "state/AudioFileScanner.h"
#include "state/EngineState.h"

namespace zv::displaysource {

bool isLiveMode(const EngineState& s)
{
    const bool instrumentAudioActive = s.riroDurevActive() || s.forthInstrument == ForthInstrument::sculptor ||
                                       s.forthInstrument != ForthInstrument::none;
    return (s.isPlaying.get() || instrumentAudioActive) && !s.scopeData.get().empty();
}

std::optional<std::string> findProjectAudioPath(const EngineState& s)
{
    const auto& scanner = s.audioFileScanner.get();
    if (!scanner) return std::nullopt;
    const auto& recent = scanner->recentFiles.get();
    if (!recent.empty() && recent.front().fullPath) return recent.front().fullPath;
    const auto& user = scanner->userFiles.get();
    if (!user.empty()) return user.front().fullPath;
    return std::nullopt;
}

std::vector<float> liveSamples(const EngineState& s)
{
    const auto& recent = s.recentOutput.get();
    return recent.empty() ? s.displayScopeData() : recent;
}

bool newestMonoFrame(const std::vector<float>& block, int n, float* frame, bool keepLoneValue)
{
    const size_t count = block.size();
    if (count < size_t(n)) return false;
    const size_t start = count > 2 * size_t(n) ? count - 2 * size_t(n) : 0;
    for (int j = 0; j < n; ++j) {
        const size_t i = start + 2 * size_t(j);
        frame[j] = i + 1 < count ? (block[i] + block[i + 1]) * 0.5f : (keepLoneValue && i < count) ? block[i] : 0.0f;
    }
    return true;
}

} // namespace zv::displaysource
