#include "views/routing/RoutingChecks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "state/EngineState.h"
#include "state/RoutingOperations.h"

namespace zv {

void applyRoutingFix(EngineState& es, const RoutingFix& fix)
{
    using K = RoutingFix::Kind;
    switch (fix.kind) {
    case K::testMidiNote: es.testMidiNote(); break;
    case K::activateRiroDurev: es.activateRiroDurev(); break;
    case K::selectInstrument: es.selectInstrument(fix.instrument); break;
    case K::startWithForthAudio: (void)es.startWithForthAudio(); break;
    // Through the operation, so the gain the link shows is the gain the callback plays.
    case K::resetMasterGain: es.setMasterGain(1.0f); break;
    case K::forthStop: routingops::forthStop(es); break;
    case K::resetSynths:
        if (es.forthInstrument == ForthInstrument::sculptor) routingops::deactivateSculptor(es);
        if (es.instrumentMode.kind == InstrumentMode::Case::fiber) routingops::deactivateFiber(es);
        es.activateRiroDurev();
        break;
    }
}

namespace routing {

namespace {

using K = RoutingFix::Kind;

ChainLink link(std::string name, bool pass, std::string ok, std::string bad, std::optional<RoutingFix> fix = {})
{
    ChainLink l{std::move(name), pass, pass ? std::move(ok) : std::move(bad), {}};
    if (!pass) l.fix = std::move(fix);
    return l;
}

ChainLink midiLink(const RoutingFacts& f)
{
    const auto n = f.midiDeviceNames.size();
    return link("MIDI INPUT", n > 0, std::to_string(n) + " device(s)", "No MIDI device connected",
                RoutingFix{"Use keyboard", K::testMidiNote});
}

} // namespace

std::vector<ChainLink> riroDurevChain(const RoutingFacts& f)
{
    // The poly synth plays through its own mono output, or (as here) as a factory program in the
    // stereo callback: either path carries its sound.
    const bool mono = f.forthEngineRunning;
    const bool program = f.factoryActive && f.forthInstrument == ForthInstrument::synth;
    const bool stereo = f.audioEngineActive;
    std::vector<ChainLink> chain{
        midiLink(f),
        link("ROUTING", f.riroDurevActive(), "riroDurevActive = true", "RiroDurev not active"),
        link("ENGINE", f.forthDawEngine, "zv_audio.dylib loaded", "Mono engine not initialized"),
        link("BINARY", mono || program, "WaveFunction loaded & running", "Binary not loaded or engine stopped",
             RoutingFix{"Activate", K::activateRiroDurev}),
        link("AUDIO UNIT", mono || stereo, "Own AudioUnit → speakers", "AudioUnit not started"),
        link("OUTPUT", mono || stereo, "Direct to speakers (bypasses master)", "No output path"),
    };
    if (!mono) {
        if (chain[3].pass) chain[3].detail = "Factory program loaded & running";
        if (chain[4].pass) chain[4].detail = "Stereo callback running";
        if (chain[5].pass) chain[5].detail = "Callback → master → speakers";
    }
    return chain;
}

std::vector<ChainLink> vcpuChain(const RoutingFacts& f, ForthInstrument instrument)
{
    const std::string routing = std::string("forthInstrument = .") + forthinstrument::caseName(f.forthInstrument);
    // Loaded either into one of the callback's instrument slots or as the running factory
    // program, which is how a selected instrument plays here.
    bool loaded = false;
    if (f.callbackState)
        loaded = std::any_of(f.slotStates.begin(), f.slotStates.end(),
                             [instrument](const RoutingSlot& s) { return s.instrument == instrument && s.active; }) ||
                 (f.factoryActive && f.forthInstrument == instrument);
    // A non-number gain fails like a zero one.
    const bool gainUp = f.masterGain > 0.001f;
    return {
        midiLink(f),
        link("ROUTING", f.forthInstrument == instrument, routing, routing,
             RoutingFix{"Select", K::selectInstrument, instrument}),
        link("BINARY", loaded, "Loaded in factory slot", "No binary in factory slot",
             RoutingFix{"Load", K::selectInstrument, instrument}),
        link("DSP HOST", f.callbackState && f.dspHost, "Factory dispatch active", "DSPHost not initialized"),
        link("DAW ENGINE", f.audioEngineActive, "Stereo callback running", "Stereo engine not started",
             RoutingFix{"Start", K::startWithForthAudio}),
        link("MASTER GAIN", gainUp, gainUp ? percentText(f.masterGain) : "", "Master gain is 0",
             RoutingFix{"Set 100%", K::resetMasterGain}),
        link("OUTPUT", f.audioEngineActive, "CoreAudio → speakers", "No output path"),
    };
}

std::optional<std::string> activeInstrumentName(const RoutingFacts& f)
{
    if (f.riroDurevActive()) return "RIRODUREV";
    if (f.sculptorActive()) return "SCULPTOR";
    if (f.forthInstrument != ForthInstrument::none) {
        std::string name = EngineState::instrumentDisplayName(f.forthInstrument);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        return name;
    }
    return std::nullopt;
}

std::optional<std::vector<ChainLink>> activeChainLinks(const RoutingFacts& f)
{
    if (f.riroDurevActive()) return riroDurevChain(f);
    if (f.sculptorActive()) return vcpuChain(f, ForthInstrument::sculptor);
    if (f.forthInstrument != ForthInstrument::none) return vcpuChain(f, f.forthInstrument);
    return std::nullopt;
}

bool chainAllPass(const RoutingFacts& f)
{
    const auto chain = activeChainLinks(f);
    return chain && !firstBrokenLink(*chain);
}

const ChainLink* firstBrokenLink(const std::vector<ChainLink>& chain)
{
    for (const ChainLink& l : chain)
        if (!l.pass) return &l;
    return nullptr;
}

std::vector<RoutingDiagnostic> diagnostics(const RoutingFacts& f)
{
    std::vector<RoutingDiagnostic> out;
    const std::string current = forthinstrument::caseName(f.forthInstrument);
    if (f.forthEngineRunning && f.hasActiveSlots())
        out.push_back({"DUAL OUTPUT", "Instrument through both engines", {"Stop Mono", K::forthStop}});
    if (f.riroDurevActive() && f.forthInstrument != ForthInstrument::synth)
        out.push_back({"RIRODUREV MISMATCH", "riroDurevActive=true, forthInstrument=" + current,
                       {"Resync", K::activateRiroDurev}});
    // The sculptor's mode is current while another instrument is built for the audio host.
    if (f.mode == InstrumentMode::Case::sculptor && f.forthInstrument != ForthInstrument::sculptor)
        out.push_back({"SCULPTOR MISMATCH", "sculptorActive=true, forthInstrument=" + current,
                       {"Resync", K::selectInstrument, ForthInstrument::sculptor}});
    std::string tags;
    int count = 0;
    for (const auto& [tag, on] : {std::pair{"PS", f.riroDurevActive()}, std::pair{"SC", f.sculptorActive()},
                                  std::pair{"FB", f.fiberActive()}}) {
        if (!on) continue;
        tags += (count++ ? "+" : "") + std::string(tag);
    }
    if (count >= 2)
        out.push_back({std::to_string(count) + " SYNTHS ACTIVE", tags + " all active", {"Reset", K::resetSynths}});
    return out;
}

bool allClear(const RoutingFacts& f)
{
    return diagnostics(f).empty() && (f.forthDawEngine || f.riroDurevActive() || f.audioEngineActive);
}

std::string percentText(float gain)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f%%", double(gain) * 100.0);
    return buf;
}

std::string latencyText(uint32_t bufferSize, uint32_t sampleRate)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f ms", double(bufferSize) / double(std::max<uint32_t>(sampleRate, 1)) * 1000.0);
    return buf;
}

std::string binarySizeLabel(const RoutingFacts& f)
{
    const int64_t size = f.loadedBinarySize();
    return size > 0 ? std::to_string(size) + "B" : "—";
}

} // namespace routing
} // namespace zv
