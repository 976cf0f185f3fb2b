#pragma once
// Small helpers shared by the instrument, parameter, note and poly-synth files of EngineState.
#include <unistd.h>

#include <cmath>
#include <string>
#include <string_view>

#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"
#include "platform/Format.h"
#include "platform/MainQueue.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"

namespace zv::instr {

using Case = InstrumentMode::Case;
inline constexpr float kTwoPi = 6.283185f;
inline constexpr float kRate = 48000.0f;

inline AudioCallbackState* cb(const EngineState& s)
{
    const auto& e = s.engine.get();
    return e ? e->callbackState.get() : nullptr;
}

// Slot i of the callback state, or null (no state, index outside 0...15).
inline VCPUInstrumentState* slot(const EngineState& s, int64_t i)
{
    AudioCallbackState* c = cb(s);
    if (!c || i < 0 || i >= 16 || i >= static_cast<int64_t>(c->vcpuInstrumentStates.size())) return nullptr;
    return c->vcpuInstrumentStates[static_cast<std::size_t>(i)].get();
}

inline int64_t slotKind(ForthInstrument k) { return static_cast<int64_t>(k); }

// The choir or the voice synthesizer is the built native instrument: the voice code sings.
inline bool voiceCodeBuilt(const EngineState& s)
{
    return s.forthInstrument == ForthInstrument::choir || s.forthInstrument == ForthInstrument::voice;
}

// First slot holding that kind, or null.
inline VCPUInstrumentState* firstSlotOf(const EngineState& s, ForthInstrument k)
{
    for (int64_t i = 0; i < 16; ++i)
        if (VCPUInstrumentState* v = slot(s, i); v && v->instrument.load() == slotKind(k)) return v;
    return nullptr;
}

// Trace lines: one unbuffered write of the whole line, so lines of two threads never mix.
inline void errLine(std::string text)
{
    text.push_back('\n');
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(2, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

inline std::string fmt(const char* f, double v) { return format::printf1(f, v); }

inline void postSwitchTab(const std::string& tab)
{
    onMain([tab] { Notifications::shared().post("zelvarSwitchTab", QString::fromStdString(tab)); });
}

// The poly synth's eight-stage program (times in seconds, cutoff in Hz).
FactoryProgram riroDurevNEONBent(float cutoff, float attack, float decay, float sustain, float release,
                                 float gain);

// Starts the poly-synth modulation engine from the parameter block, its filter envelope idle.
void startPolyModulation(const EngineState& s, AudioCallbackState& c);

inline float noteHz(double semis) { return static_cast<float>(440.0 * std::pow(2.0, semis / 12.0)); }

} // namespace zv::instr
