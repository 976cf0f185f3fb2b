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

} // namespace zv::displaysource
