// EngineState: the effect graph. Modulation routes, the rebuild of the graph text from the routes,
// the instrument, its effect chain and the insert slots; live compilation, read by our own reader;
// and the delivery of every effect value to the effects bus, which plays the chain, the inserts
// and the last compiled graph on the mix.
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "bridge/EffectsBus.h"
#include "bridge/dsp/effects/GraphProgramReader.h"
#include "platform/MainQueue.h"
#include "state/EffectParamAdapter.h"
#include "state/EngineState.h"

namespace zv {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The chain keys in the order the graph runs them.
constexpr const char* kChainKeys[] = {"delay", "reverb", "compressor", "morpher", "pitch-shift"};

constexpr const char* kSculptorWords[] = {"EFX-SCULPT-OSC", "EFX-STAGE-P1", "EFX-STAGE-P2",
                                          "EFX-STAGE-P3",   "EFX-STAGE-P4", "EFX-STAGE-P5",
                                          "EFX-STAGE-P6",   "EFX-STAGE-P7", "EFX-MASTER"};
constexpr int64_t kSculptorParams = 42;

struct SculptorDest {
    const char* name;
    int64_t offset;
    float centre;
};
constexpr SculptorDest kSculptorDests[] = {
    {"Pitch", 0, 440.0f},     {"Morph", 1, 0.5f},      {"Gain", 2, 0.5f},        {"Scale", 4, 1.0f},
    {"Drive", 7, 1.0f},       {"Cutoff", 9, 5000.0f},  {"Resonance", 10, 0.707f}, {"Delay Time", 12, 4800.0f},
    {"Delay FB", 13, 0.3f},   {"Mod Rate", 15, 2.0f},  {"Mod Depth", 17, 0.5f},  {"Env Attack", 19, 0.01f},
    {"dB Gain", 22, 0.0f},
};

std::string slotKey(int64_t slot) { return "insert-" + std::to_string(slot); }

bool enabled(const std::map<std::string, bool>& flags, const std::string& key)
{
    const auto it = flags.find(key);
    return it != flags.end() && it->second;
}

template <class Map, class Key, class Value>
Value lookup(const Map& m, const Key& key, Value fallback)
{
    const auto it = m.find(key);
    return it == m.end() ? fallback : static_cast<Value>(it->second);
}

// The graph text under construction: the words, one key per node, the parameter offsets.
struct GraphText {
    std::string text;
    std::vector<std::string> keys;
    std::map<std::string, int64_t> offsets;
    int64_t position = 0;
    uint32_t latency = 0;

    void add(const std::string& word, const std::string& key)
    {
        text += word + " graph-add ";
        keys.push_back(key);
    }
    // A node with its own parameters: recorded at the running position, which then moves on.
    void addWithParams(const std::string& word, const std::string& key, int64_t count)
    {
        add(word, key);
        offsets[key] = position;
        position += count;
    }
};

// The chain effects that are on, then the enabled insert slots that hold an effect.
void appendEffects(const EngineState& s, GraphText& g)
{
    for (const char* key : kChainKeys) {
        if (!enabled(s.fxChainEnabled, key)) continue;
        const std::string word = EffectParamAdapter::chainWord(key);
        g.addWithParams(word, key, lookup(EngineState::effectParamCounts(), word, int64_t{3}));
        g.latency += lookup(EngineState::effectLatencyFrames(), word, uint32_t{0});
    }
    for (int64_t i = 0; i < 4; ++i) {
        const std::string key = slotKey(i);
        const auto name = s.insertSlotEfxNames.find(i);
        if (!enabled(s.fxChainEnabled, key) || name == s.insertSlotEfxNames.end()) continue;
        g.addWithParams(name->second, key, lookup(EngineState::effectParamCounts(), name->second, int64_t{3}));
        g.latency += lookup(EngineState::effectLatencyFrames(), name->second, uint32_t{0});
    }
}

std::string compiledLine(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return std::string("Compiled graph in ") + text + "ms";
}

// A console line, sent from any thread, written on the main thread while the state lives.
void postConsoleLine(QPointer<EngineState> weak, std::string line)
{
    onMain([weak, line = std::move(line)] {
        if (weak && weak->forthConsoleLog.get()) weak->forthConsoleLog.get()(line);
    });
}

// Installed as the effect graph feature: rebuildFullGraph() reaches the rebuild here.
class EffectGraphRebuild final : public EffectGraphFeature {
public:
    explicit EffectGraphRebuild(EngineState& s) : s_(s) {}
    void rebuildFullGraph() override { s_.rebuildEffectGraph(); }

private:
    EngineState& s_;
};

} // namespace

void EngineState::installEffectGraph()
{
    effectsBus_ = std::make_shared<EffectsBus>();
    features_.effectGraph.install(std::make_shared<EffectGraphRebuild>(*this));
}

void EngineState::sendConsoleLine(const std::string& line)
{
    if (!isMainThread()) return postConsoleLine(this, line);
    if (const auto& sink = forthConsoleLog.get()) sink(line);
}

// ---------------------------------------------------------------------------------------------
// Modulation routes.

std::pair<int64_t, float> EngineState::mapDestToIndex(const std::string& dest) const
{
    const std::string d = lower(dest);
    int64_t offset = 1;
    float centre = 0.5f;
    if (d == "filter_cutoff" || d == "cutoff") offset = 7, centre = 5000.0f;
    else if (d == "gain" || d == "volume") offset = 1, centre = 0.5f;
    else if (d == "pan") offset = 2, centre = 0.0f;
    else if (d == "pitch" || d == "frequency") offset = 0, centre = 440.0f;
    else if (d == "resonance" || d == "q") offset = 8, centre = 0.707f;
    const auto it = effectParamOffsets.find("instrument");
    const int64_t base = it != effectParamOffsets.end() ? it->second : 5 * static_cast<int64_t>(modRoutes.size());
    return {base + offset, centre};
}

bool EngineState::addModRoute(const std::string& source, const std::string& dest, float amount)
{
    if (modRoutes.size() >= kMaxModRoutes) {
        if (const auto& sink = forthConsoleLog.get())
            sink("[MOD] Maximum " + std::to_string(kMaxModRoutes) + " routes reached");
        return false;
    }
    const std::string src = lower(source);
    const float rate = src == "lfo1" ? 2.0f : src == "lfo2" ? 0.5f : src == "lfo-slow" ? 0.1f
                     : src == "lfo-fast" ? 8.0f : 1.0f;
    const auto [index, centre] = mapDestToIndex(dest);
    modRoutes.push_back(ModRoute{rate, amount, 1.0f, index, centre, source, dest});
    rebuildFullGraph();
    return true;
}

bool EngineState::removeModRoute(uint32_t index)
{
    if (index >= modRoutes.size()) return false;
    modRoutes.erase(modRoutes.begin() + index);
    rebuildFullGraph();
    return true;
}

void EngineState::updateSculptorLFO(int64_t index, std::optional<float> rate, std::optional<float> shape)
{
    if (index < 0 || index > 3) return;
    sculptorLFOs.modify([&](auto& lfos) {
        if (rate) lfos[size_t(index)].rate = *rate;
        if (shape) lfos[size_t(index)].shape = *shape;
    });
    const std::string source = "LFO " + std::to_string(index + 1);
    for (ModRoute& r : modRoutes) {
        if (r.sourceName != source) continue;
        if (rate) r.rate = *rate;
        if (shape) r.shape = *shape;
    }
    setModRouteParams();
}

bool EngineState::addSculptorLFORoute(int64_t lfoIndex, const std::string& destName, float depth)
{
    if (modRoutes.size() >= kMaxModRoutes || lfoIndex < 0 || lfoIndex > 3) return false;
    const auto dest = std::find_if(std::begin(kSculptorDests), std::end(kSculptorDests),
                                   [&](const SculptorDest& d) { return destName == d.name; });
    if (dest == std::end(kSculptorDests)) return false;
    const auto it = effectParamOffsets.find("instrument");
    const int64_t base = it != effectParamOffsets.end() ? it->second : 20;
    const SculptorLFOConfig& lfo = sculptorLFOs.get()[size_t(lfoIndex)];
    modRoutes.push_back(ModRoute{lfo.rate, depth, lfo.shape, base + dest->offset, dest->centre,
                                 "LFO " + std::to_string(lfoIndex + 1), destName});
    rebuildFullGraph();
    return true;
}

std::string EngineState::instrumentEffectName() const
{
    using FI = ForthInstrument;
    switch (forthInstrument) {
    case FI::drums: return "EFX-DRUMS";
    case FI::synth: return "EFX-SYNTH";
    case FI::arp:
    case FI::analogArp:
    case FI::quickArp:
    case FI::euclideanArp:
    case FI::chordArp:
    case FI::droneArp:
    case FI::randomArp:
    case FI::bassArp: return "EFX-ARP";
    case FI::metronome: return "EFX-METRONOME";
    case FI::choir:
    case FI::universal: return "EFX-UNIVERSAL";
    case FI::fm: return "EFX-FM";
    case FI::string: return "EFX-STRING";
    case FI::pluck: return "EFX-PLUCK";
    case FI::noe: return "EFX-NOE";
    case FI::gbp: return "EFX-GBP";
    case FI::hrs: return "EFX-HRS";
    case FI::binaural: return "EFX-BINAURAL";
    default: return {};
    }
}

// ---------------------------------------------------------------------------------------------
// The graph rebuild.

void EngineState::rebuildEffectGraph()
{
    if (forthInstrument == ForthInstrument::none) return rebuildEffectsOnly();
    GraphText g;
    const bool sculptor = forthInstrument == ForthInstrument::sculptor;
    // Modulation nodes: one per sculptor LFO, or one per route.
    const size_t mods = sculptor ? 4 : modRoutes.size();
    for (size_t i = 0; i < mods; ++i)
        g.addWithParams("EFX-MOD", (sculptor ? "lfo-" : "mod-") + std::to_string(i), 5);
    // The instrument node.
    if (sculptor) {
        g.offsets["instrument"] = g.position;
        for (const char* word : kSculptorWords) g.add(word, "instrument");
        g.position += kSculptorParams;
    } else {
        const std::string word = instrumentEffectName();
        // No effect word of its own: the text stays as it was.
        if (word.empty()) return rebuildEffectsOnly();
        g.addWithParams(word, "instrument", lookup(effectParamCounts(), word, int64_t{10}));
    }
    appendEffects(*this, g);
    effectParamOffsets = g.offsets;
    graphChainLatencyFrames = g.latency;
    submitEffectGraph(g.text, std::move(g.keys), true);
    setModRouteParams();
    setFxChainParams();
    forthGraphSetup = g.text;
}

// Without an instrument node the graph text stays as it was, but the chain and the inserts are
// still heard: the bus gets a text of the effects alone.
void EngineState::rebuildEffectsOnly()
{
    GraphText g;
    appendEffects(*this, g);
    submitEffectGraph(g.text, std::move(g.keys), false);
    setFxChainParams();
}

void EngineState::submitEffectGraph(const std::string& text, std::vector<std::string> nodeKeys, bool report)
{
    EffectsBus::CompileReport onRead;
    if (report) {
        QPointer<EngineState> weak(this);
        onRead = [weak](const EffectsBus::CompileOutcome& outcome) {
            postConsoleLine(weak, outcome.milliseconds ? compiledLine(*outcome.milliseconds)
                                                       : "Graph compile failed: " + outcome.error);
        };
    }
    effectsBus_->submitRebuild(fx::GraphProgramReader::programText(text), std::move(nodeKeys), std::move(onRead));
}

// Route values stay with the routes: the modulation nodes play nothing on the effects bus, and
// their destinations are parameters of the instrument node, which plays outside it.
void EngineState::setModRouteParams() {}

void EngineState::setFxChainParams()
{
    for (const char* key : kChainKeys) {
        const auto it = fxChainParams.find(key);
        const std::vector<float> stored = it != fxChainParams.end() ? it->second : std::vector<float>{};
        effectsBus_->setParams(key, EffectParamAdapter::chainWord(key), EffectParamAdapter::fromChain(key, stored));
    }
    for (int64_t i = 0; i < 4; ++i) deliverInsertParams(i);
}

void EngineState::deliverInsertParams(int64_t insertSlot)
{
    const auto name = insertSlotEfxNames.find(insertSlot);
    const auto values = fxChainParams.find(slotKey(insertSlot));
    if (name == insertSlotEfxNames.end() || values == fxChainParams.end()) return;
    effectsBus_->setParams(values->first, name->second, EffectParamAdapter::fromInsert(name->second, values->second));
}

// ---------------------------------------------------------------------------------------------
// Live compilation.

std::optional<double> EngineState::forthCompileGraph(const std::string& setup)
{
    const auto t0 = std::chrono::steady_clock::now();
    const auto result = fx::GraphProgramReader::read(fx::GraphProgramReader::programText(setup));
    if (const auto* err = std::get_if<fx::GraphProgramError>(&result)) {
        sendConsoleLine("Graph compile failed: " + err->describe());
        return std::nullopt;
    }
    std::vector<std::string> words;
    for (const auto& node : std::get<fx::GraphProgram>(result).nodes) words.push_back(node.word);
    for (size_t i = 0; i < words.size(); ++i)
        effectsBus_->setParams("program-" + std::to_string(i), words[i],
                               EffectParamAdapter::programNodeValues(words[i]));
    effectsBus_->submitProgram(std::move(words));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    sendConsoleLine(compiledLine(ms));
    return ms;
}

std::optional<double> EngineState::forthCompileEmitter(const std::string& body)
{
    (void)body;
    sendConsoleLine("Emitter compile failed: not available (no emitter compiler is built)");
    return std::nullopt;
}

void EngineState::forthStart()
{
    sendConsoleLine("Mono engine removed — audio routes through factory DSPHost");
}

} // namespace zv
