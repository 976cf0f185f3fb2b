#pragma once
// What the editor's toolbar shows in words: the file's format line, the zoom and gain
// read-outs, the pitch and rate values, the current instrument's tab and badge text, and which
// switcher tab's instrument is the engine's.
#include <QString>

#include <cstdint>
#include <string>

#include "state/EngineTypes.h"

namespace zv {

class EngineState;

class ToolbarTexts {
public:
    ToolbarTexts() = delete;

    static QString fileMetadata(uint32_t rate, uint32_t channels, double duration);
    static QString zoomReadout(bool hasContent, int64_t samplesPerPixel, float zoom);
    static QString gainText(float gain);
    static QString pitchText(double semitones);
    static QString rateText(double rate);
    static std::string instrumentTabId(ForthInstrument i);
    static QString instrumentLabel(ForthInstrument i);
    static bool instrumentIsActive(const std::string& tabId, ForthInstrument forth, InstrumentMode::Case mode);

    struct SwitcherItem {
        const char* tabId;
        const char* icon;
        const char* shortLabel;
    };
    static constexpr SwitcherItem switcherItems[] = {
        {"universal-synth", "register", "CORE"}, {"rirodurev", "rirodurev", "POLY"}, {"choir", "choir", "CHOIR"},
        {"voice", "voice", "VOICE"},             {"fiber", "fiber", "FIBER"},         {"synth", "synth", "MAKER"},
        {"sculptor", "sculptor", "SCULPT"},      {"arcade", "arcade", "ARCADE"},
    };
};

} // namespace zv
