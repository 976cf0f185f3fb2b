#include "state/DrumMachineState.h"

#include <algorithm>
#include <cmath>

#include "state/DrumMachineEngine.h"
#include "state/EngineState.h"

namespace zv {

const std::array<DrumVoice, DrumMachineState::kVoices> DrumMachineState::voices{{
    {0, "Kick", "KCK"},    {1, "Snare", "SNR"},   {2, "HiHat", "HH"},   {3, "Clap", "CLP"},
    {4, "Tom 1", "TM1"},   {5, "Tom 2", "TM2"},   {6, "Tom 3", "TM3"},  {7, "Tom 4", "TM4"},
    {8, "Rim", "RIM"},     {9, "Cowbell", "COW"}, {10, "Crash", "CRS"}, {11, "Ride", "RDE"},
    {12, "Shaker", "SHK"}, {13, "Perc 1", "PC1"}, {14, "Perc 2", "PC2"}, {15, "FX", "FX"},
}};

const std::array<VoiceParamDef, 9> DrumMachineState::voiceParamDefs{{
    {"pitch", "Pitch", -24, 24, "st", 0.5f},
    {"pitchDecay", "P.Decay", 0, 1000, "ms", 0.1f},
    {"decay", "Decay", 10, 2000, "ms", 0.3f},
    {"noise", "Noise", 0, 100, "%", 0},
    {"tone", "Tone", 20, 20000, "Hz", 0.5f},
    {"drive", "Drive", 0, 100, "%", 0},
    {"filter", "Filter", 20, 20000, "Hz", 0.9f},
    {"level", "Level", 0, 100, "%", 0.8f},
    {"pan", "Pan", -100, 100, "", 0.5f},
}};

const std::vector<std::string> DrumMachineState::availableKits{"Booming", "Glassy",  "Crisp", "Hollow",
                                                               "Noisy",   "Lofi",    "Gritty", "Minimal"};
const std::array<int, 4> DrumMachineState::availableStepLengths{8, 16, 32, 64};
const std::map<int, std::string> DrumMachineState::padKeys{
    {0, "Z"}, {1, "X"}, {2, "C"},  {3, "V"},  {4, "A"},  {5, "S"},  {6, "D"},  {7, "F"},
    {8, "Q"}, {9, "W"}, {10, "E"}, {11, "R"}, {12, "1"}, {13, "2"}, {14, "3"}, {15, "4"}};
const std::map<char, int> DrumMachineState::keyToPad{
    {'z', 0}, {'x', 1}, {'c', 2},  {'v', 3},  {'a', 4},  {'s', 5},  {'d', 6},  {'f', 7},
    {'q', 8}, {'w', 9}, {'e', 10}, {'r', 11}, {'1', 12}, {'2', 13}, {'3', 14}, {'4', 15}};
const std::array<uint8_t, DrumMachineState::kVoices> DrumMachineState::midiNotes{
    36, 38, 42, 39, 41, 47, 50, 45, 37, 56, 49, 51, 70, 60, 61, 72};

bool DrumMachineState::paramIsAudible(const std::string& id)
{
    return id == "pitch" || id == "decay" || id == "tone" || id == "level";
}

bool DrumMachineState::voiceIsNoise(int voice)
{
    static constexpr std::array<bool, kVoices> noise{false, true, true, true, false, false, false, false,
                                                     true, false, true, true, true, false, false, true};
    return voice >= 0 && voice < kVoices && noise[std::size_t(voice)];
}

bool DrumMachineState::paramIsAudible(int voice, const std::string& id)
{
    return paramIsAudible(id) && (id != "tone" || voiceIsNoise(voice));
}

std::string DrumMachineState::patternLetter(int pattern) { return std::string(1, char('A' + pattern)); }

DrumMachineState::DrumMachineState() : rng_(std::random_device{}())
{
    for (auto& params : voiceParams_)
        for (const VoiceParamDef& d : voiceParamDefs) params[d.id] = d.defaultValue();
    table_.resize(std::size_t(kPatterns) * kVoices * kSteps);
    follow_.setTimerType(Qt::PreciseTimer);
    follow_.setInterval(16);
    connect(&follow_, &QTimer::timeout, this, &DrumMachineState::followClock);
}

void DrumMachineState::attach(EngineState* engine)
{
    if (engine_ == engine) return;
    engine_ = engine;
    pushAll();
}

void DrumMachineState::pushAll()
{
    EngineState* engine = engine_.data();
    if (engine == nullptr) return;
    // The engine's clock keeps its own copy of what it plays (a new engine starts from nothing).
    drumSetTempo(*engine, float(tempo_));
    drumSetSwing(*engine, float(swing_));
    drumSetPatternLength(*engine, uint32_t(patternLength_));
    drumSetPattern(*engine, uint32_t(currentPattern_));
    for (int v = 0; v < kVoices; ++v)
        for (const auto& [id, value] : voiceParams_[v])
            if (paramIsAudible(id)) drumSetVoiceParam(*engine, uint32_t(v), id, value);
    pushSequence();
}

EngineState* DrumMachineState::engineState() const { return engine_.data(); }

float DrumMachineState::voiceParam(int voice, const std::string& id) const
{
    if (voice < 0 || voice >= kVoices) return 0;
    if (auto it = voiceParams_[voice].find(id); it != voiceParams_[voice].end()) return it->second;
    for (const VoiceParamDef& d : voiceParamDefs)
        if (id == d.id) return d.defaultValue();
    return 0;
}

void DrumMachineState::play()
{
    playing_ = true;
    currentStep_ = 0;
    seenSteps_ = 0;
    seenPattern_ = -1;
    pushAll();
    if (EngineState* e = engine_.data()) drumPlay(*e);
    follow_.start();
    touch();
}

void DrumMachineState::stop()
{
    playing_ = false;
    follow_.stop();
    currentStep_ = 0;
    if (EngineState* e = engine_.data()) drumStop(*e);
    touch();
}

void DrumMachineState::togglePlayback() { playing_ ? stop() : play(); }

void DrumMachineState::setTempo(double bpm)
{
    tempo_ = bpm;
    if (EngineState* e = engine_.data()) drumSetTempo(*e, float(bpm));
    touch();
}

void DrumMachineState::setSwing(double amount)
{
    swing_ = amount;
    if (EngineState* e = engine_.data()) drumSetSwing(*e, float(amount));
    touch();
}

void DrumMachineState::setPatternLength(int length)
{
    if (std::find(availableStepLengths.begin(), availableStepLengths.end(), length) == availableStepLengths.end())
        return;
    patternLength_ = length;
    if (currentStep_ >= length) currentStep_ = 0;
    if (EngineState* e = engine_.data()) drumSetPatternLength(*e, uint32_t(length));
    touch();
}

void DrumMachineState::toggleStep(int voice, int step)
{
    if (voice < 0 || voice >= kVoices || step < 0 || step >= patternLength_) return;
    DrumStep& s = steps_[currentPattern_][voice][step];
    s.active = !s.active;
    if (EngineState* e = engine_.data()) e->drumSetStep(uint32_t(voice), uint32_t(step), s.active, s.velocity);
    pushSequence();
    touch();
}

void DrumMachineState::toggleAccent(int voice, int step)
{
    if (voice < 0 || voice >= kVoices || step < 0 || step >= patternLength_) return;
    DrumStep& s = steps_[currentPattern_][voice][step];
    if (!s.active) return;
    s.accent = !s.accent;
    s.velocity = s.accent ? 127 : 100;
    pushSequence();
    touch();
}

void DrumMachineState::selectPattern(int index)
{
    if (index < 0 || index >= kPatterns) return;
    currentPattern_ = index;
    if (EngineState* e = engine_.data()) drumSetPattern(*e, uint32_t(index));
    touch();
}

void DrumMachineState::selectVoice(int voice)
{
    if (voice < 0 || voice >= kVoices || voice == selectedVoice_) return;
    selectedVoice_ = voice;
    touch();
}

void DrumMachineState::copyPattern(int source, int target)
{
    if (source < 0 || source >= kPatterns || target < 0 || target >= kPatterns) return;
    steps_[target] = steps_[source];
    pushSequence();
    touch();
}

void DrumMachineState::clearPattern(int pattern)
{
    if (pattern < 0 || pattern >= kPatterns) return;
    steps_[pattern] = Pattern{};
    pushSequence();
    touch();
}

void DrumMachineState::randomizePattern(int pattern, double density, uint8_t velocityMin, uint8_t velocityMax)
{
    if (pattern < 0 || pattern >= kPatterns) return;
    const double d = std::isfinite(density) ? std::clamp(density, 0.0, 1.0) : 0.0;
    const int lo = std::min(velocityMin, velocityMax), hi = std::max(velocityMin, velocityMax);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> velocity(lo, hi);
    for (int v = 0; v < kVoices; ++v) {
        for (int s = 0; s < patternLength_; ++s) {
            DrumStep& cell = steps_[pattern][v][s];
            if (unit(rng_) < d) {
                cell.active = true;
                cell.velocity = uint8_t(std::max(velocity(rng_), 1));
                cell.accent = unit(rng_) < 0.2;
            } else {
                cell.active = false;
            }
        }
    }
    pushSequence();
    touch();
}

void DrumMachineState::copyOrPaste()
{
    if (!copySource_) {
        copySource_ = currentPattern_;
    } else {
        const int source = *copySource_;
        copySource_.reset();
        copyPattern(source, currentPattern_);
    }
    touch();
}

void DrumMachineState::setChainEnabled(bool on)
{
    if (chainEnabled_ == on) return;
    chainEnabled_ = on;
    pushSequence();
    touch();
}

void DrumMachineState::appendToChain(int pattern)
{
    if (pattern < 0 || pattern >= kPatterns || int(patternChain_.size()) >= kChainMax) return;
    patternChain_.push_back(pattern);
    pushSequence();
    touch();
}

void DrumMachineState::removeFromChain(int position)
{
    if (position < 0 || position >= int(patternChain_.size())) return;
    patternChain_.erase(patternChain_.begin() + position);
    pushSequence();
    touch();
}

void DrumMachineState::setVoiceParam(int voice, const std::string& id, float value)
{
    if (voice < 0 || voice >= kVoices) return;
    voiceParams_[voice][id] = value;
    if (EngineState* e = engine_.data()) drumSetVoiceParam(*e, uint32_t(voice), id, value);
    touch();
}

void DrumMachineState::selectKit(const std::string& name)
{
    selectedKit_ = name;
    if (EngineState* e = engine_.data()) e->drumLoadKit(name);
    touch();
}

void DrumMachineState::toggleEditMode()
{
    editMode_ = editMode_ == EditMode::pattern ? EditMode::sound : EditMode::pattern;
    touch();
}

void DrumMachineState::flash(int voice)
{
    activePads_.insert(voice);
    // Never cancelled: a pad hit again within the flash goes dark with the first removal.
    QTimer::singleShot(kFlashMs, this, [this, voice] {
        if (activePads_.erase(voice) > 0) touch();
    });
}

void DrumMachineState::triggerPad(int pad)
{
    if (pad < 0 || pad >= kVoices) return;
    flash(pad);
    selectedVoice_ = pad;
    if (EngineState* e = engine_.data()) drumTrigger(*e, uint32_t(pad), 100);
    touch();
}

void DrumMachineState::handleKeyPress(char key)
{
    if (auto it = keyToPad.find(key); it != keyToPad.end()) triggerPad(it->second);
}

void DrumMachineState::pushSequence()
{
    EngineState* e = engine_.data();
    if (e == nullptr) return;
    std::size_t k = 0;
    for (const Pattern& pattern : steps_)
        for (const auto& row : pattern)
            for (const DrumStep& s : row) table_[k++] = s.active ? std::max<uint8_t>(s.velocity, 1) : 0;
    chainBytes_.assign(patternChain_.begin(), patternChain_.end());
    drumSetSequence(*e, table_, chainBytes_, chainEnabled_);
}

void DrumMachineState::followClock()
{
    EngineState* e = engine_.data();
    if (e == nullptr || !playing_) return;
    const DrumClockPosition p = drumClockPosition(*e);
    if (p.stepsPlayed == seenSteps_ || p.step < 0) return;
    seenSteps_ = p.stepsPlayed;
    currentStep_ = int(p.step) < patternLength_ ? int(p.step) : 0;
    for (int v = 0; v < kVoices; ++v)
        if ((p.voicesHit >> v) & 1u) flash(v);
    // The chain moves the grid to the pattern it plays; a pattern chosen in between stays
    // until the chain moves on.
    if (chainEnabled_ && p.pattern != seenPattern_ && p.pattern >= 0 && p.pattern < kPatterns)
        currentPattern_ = int(p.pattern);
    seenPattern_ = p.pattern;
    touch();
}

} // namespace zv
