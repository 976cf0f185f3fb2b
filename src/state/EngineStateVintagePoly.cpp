// EngineState: the vintage poly. Its voices write frequencies, gates and velocities straight into
// the stage contexts of its eight-stage program; its keyboard modes (unison fill, chord memory,
// split, double, hold), drift, arpeggiator and gate sequencer, and the setters through which its
// panel shapes the sound. Settings live in riroDurevParams slots, the program's contexts and the
// callback state's modulation fields; the render callback does the stepping and modulating.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"
#include "state/TrackInstrumentRecipes.h"

namespace zv {

using namespace instr;

namespace {

constexpr int64_t kLanes = 4;
constexpr float kDoubleCents = 1.0040516f; // 2^(7/1200)
constexpr int kChordIntervals[kLanes] = {0, 3, 7, 12};

// Parameter slots.
enum Slot : std::size_t {
    kShape = 0, kOsc1Coarse = 30, kOsc2Coarse = 31, kMasterTune = 32, kTranspose = 33, kTrackOn = 34,
    kTrackBase = 35, kDetune = 39, kLFOPitch = 40, kPW1 = 41, kPW2 = 42, kOsc2FEnv = 43, kMod2Depth = 44,
    kMod2PW1 = 45, kMod2PW2 = 46, kMod2Vol = 47, kChord = 48, kSplit = 49, kDouble = 50, kLower = 51,
    kHold = 52, kFilterEnvMode = 53,
};

void writeFloat(DSPHost& h, int64_t k, float v) { h.writeExtParamFloat(4 * k, v); }

float slotValue(const EngineState& s, std::size_t i)
{
    const auto& p = s.riroDurevParams.get();
    return i < p.size() ? p[i] : 0.0f;
}
bool flag(const EngineState& s, std::size_t i) { return slotValue(s, i) > 0.5f; }
float ratio(const EngineState& s, std::size_t i)
{
    const float r = slotValue(s, i);
    return r > 0.0f && std::isfinite(r) ? r : 1.0f;
}
void setSlot(EngineState& s, std::size_t i, float v)
{
    s.riroDurevParams.modify([&](auto& p) {
        if (p.size() <= i) p.resize(i + 1, 0.0f);
        p[i] = v;
    });
}
void setFlag(EngineState& s, std::size_t i, bool on) { setSlot(s, i, on ? 1.0f : 0.0f); }

// The transpose slot as whole semitones, truncated toward zero (a value no number of semitones
// could mean counts as none).
int64_t transposeOf(const EngineState& s)
{
    const float t = slotValue(s, kTranspose);
    return std::isfinite(t) && std::fabs(t) < 1000.0f ? static_cast<int64_t>(t) : 0;
}

// Rate per sample of a time in seconds; 1 (a jump) when the time is not above 0.
float rateOf(float seconds) { return seconds > 0.0f ? 1.0f / (seconds * kRate) : 1.0f; }

// 440 Hz x 2^((transpose + n - 69) / 12) x master tune.
double basePitch(const EngineState& s, int64_t note)
{
    return 440.0 * std::exp2(static_cast<double>(transposeOf(s) + note - 69) / 12.0) * ratio(s, kMasterTune);
}

float drift(const AudioCallbackState* c, int64_t lane)
{
    if (!c || lane < 0 || lane >= kLanes) return 1.0f;
    const float d = c->vintagePolyVintageDrift[static_cast<std::size_t>(lane)].load();
    return d > 0.0f && std::isfinite(d) ? d : 1.0f;
}

struct LanePitch {
    float osc1, osc2; // Hz
};

// The lane arrays are plain published vectors: a shorter one (assigned from outside) is padded.
void ensureLanes(EngineState& s)
{
    if (s.riroDurevVoiceNotes.get().size() < 6) s.riroDurevVoiceNotes.modify([](auto& v) { v.resize(6, 0); });
    if (s.riroDurevVoiceAge.get().size() < 6) s.riroDurevVoiceAge.modify([](auto& v) { v.resize(6, 0); });
    if (s.riroDurevUnisonFill.get().size() < 4) s.riroDurevUnisonFill.modify([](auto& v) { v.resize(4, false); });
}

uint8_t noteAt(const EngineState& s, int64_t l) { return s.riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)]; }
bool fillAt(const EngineState& s, int64_t l) { return s.riroDurevUnisonFill.get()[static_cast<std::size_t>(l)]; }
void setLane(EngineState& s, int64_t l, uint8_t note, bool fill)
{
    s.riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = note; });
    s.riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(l)] = fill; });
}
void stampAge(EngineState& s, int64_t l)
{
    s.riroDurevVoiceAge.modify([&](auto& a) { a[static_cast<std::size_t>(l)] = s.riroDurevAgeCounter.get(); });
}
int64_t scanned(const EngineState& s) { return std::clamp<int64_t>(s.riroDurevMaxVoices.get(), 0, kLanes); }

// Closes the lane's gate and frees it.
void releaseLane(EngineState& s, int64_t l)
{
    writeFloat(s.dspHost(), 116 + l, 0.0f);
    setLane(s, l, 0, false);
}

// The eight floats of a sounding lane.
NoteAction laneAction(int64_t l, LanePitch f)
{
    NoteAction a;
    const auto w = [l](int64_t base) { return static_cast<uint16_t>(base + l); };
    a.add(w(16), f.osc1 / kRate);
    a.add(w(20), 0.5f);
    a.add(w(24), 0.0f);
    a.add(w(32), f.osc2 / kRate);
    a.add(w(36), 0.5f);
    a.add(w(40), 0.0f);
    a.add(w(116), 1.0f);
    a.add(w(120), 1.0f, NoteWrite::velocity);
    return a;
}

void writeLane(EngineState& s, int64_t l, LanePitch f, float amp)
{
    TrackInstruments::apply(s.dspHost().factoryParamsBuffer, laneAction(l, f), amp);
}

bool outsideSplit(const EngineState& s, uint8_t note)
{
    if (!flag(s, kSplit)) return false;
    return flag(s, kLower) ? note > 59 : note < 60;
}

void restartFilterEnv(AudioCallbackState* c)
{
    if (c && c->psModActive.load()) {
        c->psFilterEnvStage = 1;
        c->psFilterEnvLevel = 0.0f;
    }
}

std::string laneList(const std::vector<uint8_t>& v)
{
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::to_string(v[i]);
    return out + "]";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Voices.

namespace {

// A note's oscillator pitches on a lane shifted by `shift` (a chord's interval) and following
// the drift of lane `driftLane` (none below 0).
LanePitch pitchOf(const EngineState& s, uint8_t note, double shift, int64_t driftLane)
{
    const double d = driftLane >= 0 ? drift(cb(s), driftLane) : 1.0;
    const double f = basePitch(s, note) * shift * d;
    return {static_cast<float>(f * ratio(s, kOsc1Coarse)),
            static_cast<float>(f * ratio(s, kOsc2Coarse) * ratio(s, kDetune))};
}

LanePitch lanePitch(EngineState& s, int64_t l, uint8_t note)
{
    const auto i = static_cast<std::size_t>(l);
    return pitchOf(s, note, s.vintagePolyLaneShift[i], s.vintagePolyLaneDriftLane[i]);
}

void tuneLane(EngineState& s, int64_t l, double shift, int64_t driftLane)
{
    s.vintagePolyLaneShift[static_cast<std::size_t>(l)] = shift;
    s.vintagePolyLaneDriftLane[static_cast<std::size_t>(l)] = driftLane;
}

void chordNoteOn(EngineState& s, uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(s);
    if (!c) return;
    const float amp = std::pow(static_cast<float>(velocity) / 127.0f, 3.0f);
    for (int64_t i = 0; i < kLanes; ++i) {
        tuneLane(s, i, std::exp2(kChordIntervals[i] / 12.0), i);
        writeLane(s, i, lanePitch(s, i, note), amp);
        setLane(s, i, note, i != 0);
    }
    restartFilterEnv(c);
    s.riroDurevAgeCounter = s.riroDurevAgeCounter + 1;
    for (int64_t i = 0; i < kLanes; ++i) stampAge(s, i);
    c->modMatrixLastVelocity = amp;
    c->modMatrixLastNote = note;
    log::errorLine("[VINTAGEPOLY-CHORD] note=" + std::to_string(note) + " vel=" + std::to_string(velocity));
}

void retuneAll(EngineState& s)
{
    if (!cb(s)) return;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = noteAt(s, l);
        if (n == 0) continue;
        const LanePitch f = lanePitch(s, l, n);
        writeFloat(s.dspHost(), 16 + l, f.osc1 / kRate);
        writeFloat(s.dspHost(), 32 + l, f.osc2 / kRate);
        if (AudioCallbackState* c = cb(s)) {
            c->psGlideTargetFreq[static_cast<std::size_t>(l)] = f.osc1;
            if (c->psGlideCoeff.load() <= 0.0f) c->psGlideCurrentFreq[static_cast<std::size_t>(l)] = f.osc1;
        }
    }
}

} // namespace

void EngineState::vintagePolyNoteOn(uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(*this);
    if (!factoryActive || !c) {
        log::errorLine("[VINTAGEPOLY-ON] DROPPED — factory not active");
        return;
    }
    if (outsideSplit(*this, note)) return;
    ensureLanes(*this);
    if (flag(*this, kChord)) {
        chordNoteOn(*this, note, velocity);
        return;
    }
    const bool dbl = flag(*this, kDouble);
    for (int64_t l = 0; l < scanned(*this); ++l) {
        if (noteAt(*this, l) != note) continue;
        releaseLane(*this, l);
        break;
    }
    const int64_t v = allocateRiroDurevVoice();
    if (v < 0 || v > 3) return;
    const float amp = std::pow(static_cast<float>(velocity) / 127.0f, 3.0f);
    tuneLane(*this, v, 1.0, v);
    const LanePitch f = lanePitch(*this, v, note);
    writeLane(*this, v, f, amp);
    if (flag(*this, kTrackOn)) {
        const float base = slotValue(*this, kTrackBase) > 0.0f ? slotValue(*this, kTrackBase) : 5000.0f;
        vintagePolyWriteFilter(static_cast<float>(base * std::exp2((transposeOf(*this) + note - 69) / 12.0)), 0.0f);
    }
    restartFilterEnv(c);
    c->psGlideTargetFreq[static_cast<std::size_t>(v)] = f.osc1;
    if (c->psGlideCoeff.load() <= 0.0f) c->psGlideCurrentFreq[static_cast<std::size_t>(v)] = f.osc1;
    log::errorLine("[VINTAGEPOLY-ON] voice=" + std::to_string(v) + " note=" + std::to_string(note) +
            " freq=" + fmt("%.1f", f.osc1) + " vel=" + fmt("%.4f", amp));
    setLane(*this, v, note, false);
    riroDurevAgeCounter = riroDurevAgeCounter + 1;
    stampAge(*this, v);
    if (dbl) {
        const int64_t w = allocateRiroDurevVoice();
        if (w >= 0 && w <= 3 && w != v) {
            tuneLane(*this, w, kDoubleCents, v);
            writeLane(*this, w, lanePitch(*this, w, note), amp);
            setLane(*this, w, note, true);
            riroDurevAgeCounter = riroDurevAgeCounter + 1;
            stampAge(*this, w);
        }
    }
    c->modMatrixLastVelocity = amp;
    c->modMatrixLastNote = note;
    if (!dbl) vintagePolyFillUnisonLanes();
}

void EngineState::vintagePolyNoteOff(uint8_t note)
{
    if (!factoryActive || flag(*this, kHold) || outsideSplit(*this, note)) return;
    ensureLanes(*this);
    const int64_t n = scanned(*this);
    bool found = false;
    for (int64_t l = 0; l < n; ++l) {
        if (noteAt(*this, l) != note || fillAt(*this, l)) continue;
        releaseLane(*this, l);
        log::errorLine("[VINTAGEPOLY-OFF] voice=" + std::to_string(l) + " note=" + std::to_string(note));
        found = true;
        break;
    }
    for (int64_t l = 0; l < n; ++l)
        if (noteAt(*this, l) == note && fillAt(*this, l)) releaseLane(*this, l);
    vintagePolyFillUnisonLanes();
    bool played = false;
    for (int64_t l = 0; l < n; ++l) played = played || (noteAt(*this, l) != 0 && !fillAt(*this, l));
    AudioCallbackState* c = cb(*this);
    if (!played && c && c->psModActive.load()) c->psFilterEnvStage = 4;
    if (!found)
        log::errorLine("[VINTAGEPOLY-OFF] note=" + std::to_string(note) + " NOT FOUND — voices=" +
                laneList(riroDurevVoiceNotes.get()));
}

void EngineState::vintagePolyFillUnisonLanes()
{
    if (!factoryActive) return;
    ensureLanes(*this);
    struct Source {
        uint8_t note;
        int64_t lane;
    };
    std::vector<Source> sources;
    std::vector<int64_t> idle;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = noteAt(*this, l);
        if (n != 0 && !fillAt(*this, l)) sources.push_back({n, l});
        if (n == 0) idle.push_back(l);
    }
    if (sources.empty() || idle.empty()) return;
    DSPHost& h = dspHost();
    for (std::size_t i = 0; i < idle.size(); ++i) {
        const int64_t L = idle[i];
        const Source& src = sources[i % sources.size()];
        tuneLane(*this, L, std::exp2((static_cast<double>(L) - 1.5) * 0.25 * riroDurevDetuneCents.get() / 1200.0), -1);
        const LanePitch f = lanePitch(*this, L, src.note);
        writeFloat(h, 16 + L, f.osc1 / kRate);
        writeFloat(h, 20 + L, 0.5f);
        writeFloat(h, 32 + L, f.osc2 / kRate);
        writeFloat(h, 36 + L, 0.5f);
        writeFloat(h, 116 + L, 1.0f);
        writeFloat(h, 120 + L, h.readFactoryFloat(4 * (120 + src.lane)));
        setLane(*this, L, src.note, true);
    }
}

void EngineState::vintagePolySetUnison(bool on)
{
    if (on) {
        vintagePolyFillUnisonLanes();
        return;
    }
    ensureLanes(*this);
    for (int64_t l = 0; l < kLanes; ++l)
        if (fillAt(*this, l)) releaseLane(*this, l);
}

void EngineState::vintagePolySetChordMode(bool on) { setFlag(*this, kChord, on); }
void EngineState::vintagePolySetSplitMode(bool on) { setFlag(*this, kSplit, on); }
void EngineState::vintagePolySetDoubleMode(bool on) { setFlag(*this, kDouble, on); }
void EngineState::vintagePolySetLowerSelected(bool on) { setFlag(*this, kLower, on); }

void EngineState::vintagePolySetHoldMode(bool on)
{
    setFlag(*this, kHold, on);
    if (on) return;
    ensureLanes(*this);
    for (int64_t l = 0; l < kLanes; ++l)
        if (noteAt(*this, l) != 0) releaseLane(*this, l);
    if (AudioCallbackState* c = cb(*this); c && c->psModActive.load()) c->psFilterEnvStage = 4;
}

void EngineState::vintagePolySetPortamento(float seconds)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    if (!(seconds > 0.001f)) {
        c->psGlideCoeff = 0.0f;
        c->psGlideActive = false;
        return;
    }
    c->psGlideCoeff = std::exp(-1.0f / (seconds * kRate));
    c->psGlideActive = factoryActive.get();
}

void EngineState::vintagePolySetMasterTune(float knob) { setSlot(*this, kMasterTune, std::exp2((knob - 0.5f) * 2.0f / 12.0f)); }
void EngineState::vintagePolyWriteDetune(float knob) { setSlot(*this, kDetune, std::exp2((knob - 0.5f) * 14.0f / 12.0f)); }
void EngineState::vintagePolySetOsc1Coarse(float knob) { setSlot(*this, kOsc1Coarse, std::exp2(3.0f * knob - 1.0f)); }
void EngineState::vintagePolySetOsc2Coarse(float knob) { setSlot(*this, kOsc2Coarse, std::exp2(3.0f * knob - 1.0f)); }
void EngineState::vintagePolySetTranspose(int64_t semitones) { setSlot(*this, kTranspose, static_cast<float>(semitones)); }

void EngineState::vintagePolyUpdateOsc2Frequencies()
{
    if (!cb(*this)) return;
    ensureLanes(*this);
    for (int64_t l = 0; l < kLanes; ++l)
        if (const uint8_t n = noteAt(*this, l); n != 0)
            writeFloat(dspHost(), 32 + l, lanePitch(*this, l, n).osc2 / kRate);
}

void EngineState::vintagePolySetVintageMode(int64_t mode)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->vintagePolyVintageMode = mode;
    static constexpr float kCents[] = {0, 3, 5, 8, 12, 2, 1, 15};
    const float cents = mode >= 0 && mode < 8 ? kCents[mode] : 0.0f;
    c->vintagePolyVintageDrift[0] = 1.0f;
    c->vintagePolyVintageDrift[1] = std::exp2(0.7f * cents / 1200.0f);
    c->vintagePolyVintageDrift[2] = std::exp2(-0.5f * cents / 1200.0f);
    c->vintagePolyVintageDrift[3] = std::exp2(cents / 1200.0f);
    ensureLanes(*this);
    retuneAll(*this);
    log::errorLine("[VintagePoly-VINTAGE] mode=" + std::to_string(mode) + " drift=±" + fmt("%.1f", cents) + "¢");
}

// ---------------------------------------------------------------------------------------------
// Arpeggiator and step sequencer.

void EngineState::vintagePolyArpNoteOn(uint8_t note, uint8_t velocity)
{
    AudioCallbackState* c = cb(*this);
    if (!factoryActive || !c) return;
    arpPhysicallyHeldKeys.insert(note);
    if (arpIsLatched && arpPhysicallyHeldKeys.size() == 1 &&
        std::any_of(arpHeldNotes.begin(), arpHeldNotes.end(),
                    [&](uint8_t n) { return !arpPhysicallyHeldKeys.count(n); }))
        arpHeldNotes.clear();
    if (std::find(arpHeldNotes.begin(), arpHeldNotes.end(), note) == arpHeldNotes.end()) arpHeldNotes.push_back(note);
    arpWriteNoteList();
    c->arpStepVelocity = static_cast<float>(velocity) / 127.0f;
    // Lane 0 sounds at the key's velocity and the oscillators' lane levels, as a played note
    // does: otherwise it keeps what the last program left there, silence after a program switch.
    writeFloat(dspHost(), 20, 0.5f);
    writeFloat(dspHost(), 36, 0.5f);
    writeFloat(dspHost(), 120, std::pow(static_cast<float>(velocity) / 127.0f, 3.0f));
    if (!c->arpStepActive.load()) {
        const int64_t count = c->arpStepNoteCount.load();
        const int64_t dir = c->arpStepDirection.load();
        c->arpStepElapsedSamples = 0;
        const bool down = dir == 1 || dir == 3;
        c->arpStepIndex = down ? std::max<int64_t>(count - 1, 0) : 0;
        c->arpStepUpdownGoingUp = !down;
        c->arpStepActive = true;
        if (count > 0) {
            const float f = rt::load(c->arpStepNoteFreqs, c->arpStepIndex.load());
            DSPHost& h = dspHost();
            writeFloat(h, 16, f * c->arpVintagePolyOsc1Coarse.load() / kRate);
            writeFloat(h, 32, f * c->arpVintagePolyOsc2Coarse.load() * c->arpVintagePolyDetuneMult.load() / kRate);
            writeFloat(h, 116, 1.0f);
            c->arpStepGateOpen = true;
            restartFilterEnv(c);
        }
    }
    log::errorLine("[VintagePoly-ARP] noteOn=" + std::to_string(note) + " vel=" + std::to_string(velocity) +
            " notes=" + std::to_string(arpHeldNotes.size()));
}

void EngineState::vintagePolyArpNoteOff(uint8_t note)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    arpPhysicallyHeldKeys.erase(note);
    if (arpIsLatched) return;
    std::erase(arpHeldNotes, note);
    if (!arpHeldNotes.empty()) {
        arpWriteNoteList();
        return;
    }
    c->arpStepActive = false;
    if (c->arpStepGateOpen.load()) {
        writeFloat(dspHost(), 116, 0.0f);
        c->arpStepGateOpen = false;
    }
}

void EngineState::vintagePolySetArpEnabled(bool on)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    if (on) {
        c->arpTargetMode = 1;
        c->arpStepActive = false;
        ensureLanes(*this);
        for (int64_t l = 1; l < kLanes; ++l) {
            writeFloat(dspHost(), 116 + l, 0.0f);
            riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
        }
        vintagePolySyncArpTuningCache();
        arpUpdateStepTiming();
        log::errorLine("[VintagePoly-ARP] enabled: targetMode=1, voices 1-3 gated off");
        return;
    }
    c->arpTargetMode = 0;
    c->arpStepActive = false;
    writeFloat(dspHost(), 116, 0.0f);
    arpHeldNotes.clear();
    arpPhysicallyHeldKeys.clear();
    log::errorLine("[VintagePoly-ARP] disabled: targetMode=0");
}

void EngineState::vintagePolySyncArpTuningCache()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->arpVintagePolyOsc1Coarse = ratio(*this, kOsc1Coarse);
    c->arpVintagePolyOsc2Coarse = ratio(*this, kOsc2Coarse);
    c->arpVintagePolyMasterTune = ratio(*this, kMasterTune);
    c->arpVintagePolyDetuneMult = ratio(*this, kDetune);
    c->arpVintagePolyTranspose = transposeOf(*this);
}

void EngineState::vintagePolySetArpMode(int64_t mode)
{
    if (AudioCallbackState* c = cb(*this))
        c->arpStepDirection = mode >= 0 && mode <= 5 ? mode : (mode >= 6 && mode <= 11 ? mode - 6 : 0);
}

void EngineState::vintagePolySetArpRate(float knob)
{
    const float x = std::isfinite(knob) ? std::clamp(knob, 0.0f, 1.0f) * 5.999f : 0.0f;
    const int64_t i = static_cast<int64_t>(x);
    AudioCallbackState* c = cb(*this);
    if (c && c->arpSyncToTempo.load()) {
        static constexpr double kBeats[] = {1.0, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 6, 1.0 / 8};
        const double beats = kBeats[std::min<int64_t>(i, 5)];
        const double samples = beats * 60.0 / std::max(static_cast<double>(arpBaseBPM), 20.0) * kRate;
        c->arpStepSamplesPerStep = std::max<int64_t>(static_cast<int64_t>(samples), 1);
    } else {
        static constexpr float kMultipliers[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
        arpRateMultiplier = kMultipliers[std::clamp<int64_t>(i, 0, 5)];
        arpUpdateStepTiming();
    }
    if (c) c->vintagePolySeqSamplesPerStep = c->arpStepSamplesPerStep.load();
}

void EngineState::vintagePolySetArpSync(bool on)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->arpSyncToTempo = on;
    log::errorLine(std::string("[VintagePoly-ARP] sync=") + (on ? "true" : "false"));
}

void EngineState::vintagePolySetArpGate(float fraction)
{
    if (AudioCallbackState* c = cb(*this)) c->arpStepGateLength = fraction;
}

void EngineState::vintagePolySetArpHold(bool on)
{
    if (cb(*this)) arpIsLatched = on;
}

void EngineState::vintagePolySetSeqEnabled(bool on)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    if (on) {
        if (c->arpTargetMode.load() != 0) vintagePolySetArpEnabled(false);
        c->vintagePolySeqActive = true;
        c->vintagePolySeqStepIndex = -1;
        c->vintagePolySeqElapsedSamples = 0;
        c->vintagePolySeqGateOpen = false;
        c->vintagePolySeqSamplesPerStep = c->arpStepSamplesPerStep.load();
        log::errorLine("[VintagePoly-SEQ] enabled: " + std::to_string(c->vintagePolySeqLength.load()) + " steps");
        return;
    }
    c->vintagePolySeqActive = false;
    c->vintagePolySeqGateOpen = false;
    ensureLanes(*this);
    for (int64_t l = 0; l < kLanes; ++l)
        if (noteAt(*this, l) != 0) writeFloat(dspHost(), 116 + l, 1.0f);
    log::errorLine("[VintagePoly-SEQ] disabled");
}

void EngineState::vintagePolySetSeqStep(int64_t index, bool on)
{
    AudioCallbackState* c = cb(*this);
    if (c && index >= 0 && index < 64) rt::store(c->vintagePolySeqSteps, index, on);
}

void EngineState::vintagePolySetSeqLength(int64_t steps)
{
    if (AudioCallbackState* c = cb(*this)) c->vintagePolySeqLength = std::clamp<int64_t>(steps, 1, 64);
}

// ---------------------------------------------------------------------------------------------
// Program, oscillators, amplifier.

void EngineState::vintagePolyRebuildPipeline(bool sync, float noiseLevel, float fmDepth)
{
    const FactoryProgram program = sync ? FactoryProgram::vintagePoly(5000, 0.01f, 0.1f, 0.7f, 0.3f, fmDepth, noiseLevel, 0.5f)
                                        : FactoryProgram::vintagePolyNoSync(noiseLevel, 0.5f);
    if (factoryActive) switchFactoryProgram(program);
    // Already the mode: only the program it carries changes (a mode switch would tear it down).
    if (instrumentMode.kind == Case::vintagePoly) instrumentMode = InstrumentMode(Case::vintagePoly, program);
    else setInstrumentMode(InstrumentMode(Case::vintagePoly, program));
    bakeVuzuVedaTable();
}

namespace {
void writeEnvStateWords(EngineState& s)
{
    DSPHost& h = s.dspHost();
    for (int64_t k = 144; k < 160; ++k) h.writeExtParamUInt32(4 * k, 0u);
    h.writeExtParamUInt32(4 * 125, 576u);
}
} // namespace

void EngineState::vintagePolySetOscShape(bool saw, bool pulse)
{
    setSlot(*this, kShape, saw ? 0.0f : (pulse ? 1.0f : 2.0f));
    bakeVuzuVedaTable();
}

void EngineState::vintagePolySetOsc1Enabled(bool on)
{
    for (int64_t k = 20; k < 24; ++k) writeFloat(dspHost(), k, on ? 0.5f : 0.0f);
}
void EngineState::vintagePolySetOsc2Enabled(bool on) { writeFloat(dspHost(), 48, on ? 0.5f : 0.0f); }
void EngineState::vintagePolyWriteOsc2Level(float level) { writeFloat(dspHost(), 48, level); }
void EngineState::vintagePolyWriteNoiseLevel(float level) { writeFloat(dspHost(), 80, level); }
void EngineState::vintagePolySetOsc1PulseWidth(float width) { setSlot(*this, kPW1, width); }
void EngineState::vintagePolySetOsc2PulseWidth(float width) { setSlot(*this, kPW2, width); }
void EngineState::vintagePolySetOsc2FEnv(bool on) { setFlag(*this, kOsc2FEnv, on); }

void EngineState::vintagePolyWriteGain(float gain)
{
    writeFloat(dspHost(), 128, gain / 3.0f);
    writeFloat(dspHost(), 129, 1.0f);
}

void EngineState::vintagePolyWriteADSR(float attack, float decay, float sustain, float release)
{
    DSPHost& h = dspHost();
    writeFloat(h, 112, rateOf(attack));
    writeFloat(h, 113, rateOf(decay));
    writeFloat(h, 114, sustain);
    writeFloat(h, 115, rateOf(release));
}

void EngineState::vintagePolySetLoudnessEnvMode(int64_t mode)
{
    dspHost().writeExtParamUInt32(4 * 124, static_cast<uint32_t>(std::clamp<int64_t>(mode, 0, 4294967295LL)));
}

// ---------------------------------------------------------------------------------------------
// Filter and modulation.

float EngineState::vintagePolyFilterFreqFromKnob(float knob) { return 20.0f * std::pow(1000.0f, knob); }

void EngineState::vintagePolyWriteFilter(float freq, float reso)
{
    // From 23520 Hz up (and for no number) the top of the range.
    const double w = !(freq < 23520.0f) ? 3.0787606 : std::max(static_cast<double>(freq), 20.0) * 2.0 * std::numbers::pi / kRate;
    const double q = std::max(static_cast<double>(reso) * 19.5 + 0.5, 0.1);
    const double alpha = std::sin(w) / (2.0 * (std::isfinite(q) ? q : 0.1));
    const double a0 = 1.0 + alpha, cw = std::cos(w);
    const double b0 = (1.0 - cw) / 2.0 / a0;
    DSPHost& h = dspHost();
    writeFloat(h, 96, static_cast<float>(b0));
    writeFloat(h, 97, static_cast<float>((1.0 - cw) / a0));
    writeFloat(h, 98, static_cast<float>(b0));
    writeFloat(h, 99, static_cast<float>(-2.0 * cw / a0));
    writeFloat(h, 100, static_cast<float>((1.0 - alpha) / a0));
}

void EngineState::vintagePolySetFilterTrack(bool on, float baseCutoffHz)
{
    setFlag(*this, kTrackOn, on);
    setSlot(*this, kTrackBase, baseCutoffHz);
}

void EngineState::vintagePolySetFilterType(int64_t type)
{
    if (AudioCallbackState* c = cb(*this)) c->psFilterType = type;
}

namespace {
float resonanceQ(float resonance) { return std::clamp(std::isnan(resonance) ? 0.0f : resonance, 0.0f, 1.0f) * 19.5f + 0.5f; }
} // namespace

void EngineState::vintagePolyActivateModulation(float baseCutoffHz, float resonance)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->psModActive = true;
    c->psBaseCutoff = baseCutoffHz;
    c->psResonanceQ = resonanceQ(resonance);
    c->psFilterEnvLevel = 0.0f;
    c->psFilterEnvStage = 0;
    c->psLFOPhase = 0.0f;
    c->psSmoothCutoffInit = false;
}

void EngineState::vintagePolyUpdateModBase(float cutoffHz, float resonance)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->psBaseCutoff = cutoffHz;
    c->psResonanceQ = resonanceQ(resonance);
}

void EngineState::vintagePolySetFilterEnvMode(int64_t mode)
{
    setSlot(*this, kFilterEnvMode, static_cast<float>(mode));
    if (AudioCallbackState* c = cb(*this)) c->psFilterEnvMode = mode;
}

void EngineState::vintagePolyWriteFilterEnv(float attack, float decay, float sustain, float release)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->psFilterEnvAtkRate = rateOf(attack);
    c->psFilterEnvDcyRate = rateOf(decay);
    c->psFilterEnvSustain = sustain;
    c->psFilterEnvRelRate = rateOf(release);
}

void EngineState::vintagePolyWriteFilterEnvAmount(float amount)
{
    if (AudioCallbackState* c = cb(*this)) c->psFilterEnvAmount = amount;
}

void EngineState::vintagePolySetLFORate(float knob)
{
    if (AudioCallbackState* c = cb(*this)) c->psLFOInc = std::pow(300.0f, knob) * 0.1f / kRate;
}

void EngineState::vintagePolySetLFOShape(int64_t shape)
{
    if (AudioCallbackState* c = cb(*this)) c->psLFOShape = shape >= 0 && shape <= 5 ? shape : (shape == 6 ? 4 : 0);
}

void EngineState::vintagePolySetLFOPitchDepth(float depth) { setSlot(*this, kLFOPitch, depth); }

void EngineState::vintagePolySetLFOFilterDepth(float depth)
{
    if (AudioCallbackState* c = cb(*this)) c->psLFODepth = depth;
}

void EngineState::vintagePolySetMod2Depth(float depth)
{
    setSlot(*this, kMod2Depth, depth);
    if (AudioCallbackState* c = cb(*this)) c->psMod2Depth = depth;
}

void EngineState::vintagePolySetMod2Osc1PW(bool on)
{
    setFlag(*this, kMod2PW1, on);
    if (AudioCallbackState* c = cb(*this)) c->psMod2Osc1PW = on;
}

void EngineState::vintagePolySetMod2Osc2PW(bool on)
{
    setFlag(*this, kMod2PW2, on);
    if (AudioCallbackState* c = cb(*this)) c->psMod2Osc2PW = on;
}

void EngineState::vintagePolySetMod2VolumeMod(bool on)
{
    setFlag(*this, kMod2Vol, on);
    if (AudioCallbackState* c = cb(*this)) c->psMod2Volume = on;
}

void EngineState::vintagePolyUpdateMod2Bases(float osc1PW, float osc2PW, float gain)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    c->psMod2BaseOsc1PW = osc1PW;
    c->psMod2BaseOsc2PW = osc2PW;
    c->psMod2BaseGain = gain;
}

void EngineState::vintagePolyPushModMatrix(const std::vector<int64_t>& sources, const std::vector<int64_t>& dests,
                                           const std::vector<float>& amounts)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    for (std::size_t i = 0; i < 8; ++i) {
        c->modMatrixSource[i] = i < sources.size() ? sources[i] : 0;
        c->modMatrixDest[i] = i < dests.size() ? dests[i] : 0;
        c->modMatrixAmount[i] = i < amounts.size() ? amounts[i] : 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// The feature: notes go to the arpeggiator while it targets this instrument.

namespace {

class VintagePolyInstrument final : public InstrumentFeature, public VintagePolyFeature {
public:
    explicit VintagePolyInstrument(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateVintagePoly(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override
    {
        if (arpTargeted()) s_.vintagePolyArpNoteOn(note, velocity);
        else s_.vintagePolyNoteOn(note, velocity);
    }
    void noteOff(uint8_t note) override
    {
        if (arpTargeted()) s_.vintagePolyArpNoteOff(note);
        else s_.vintagePolyNoteOff(note);
    }
    // Every lane falls silent, the arpeggiator's notes (latched ones too) go and its clock stops.
    void allNotesOff() override
    {
        ensureLanes(s_);
        for (int64_t l = 0; l < kLanes; ++l) releaseLane(s_, l);
        s_.arpHeldNotes.clear();
        s_.arpPhysicallyHeldKeys.clear();
        if (AudioCallbackState* c = cb(s_)) {
            c->arpStepActive = false;
            c->arpStepGateOpen = false;
            if (c->psModActive.load()) c->psFilterEnvStage = 4;
        }
    }
    bool setParam(int64_t, float) override { return false; }
    void initEnvState() override { writeEnvStateWords(s_); }

private:
    bool arpTargeted() const
    {
        const AudioCallbackState* c = cb(s_);
        return c && c->arpTargetMode.load() == 1;
    }
    EngineState& s_;
};

} // namespace

void installVintagePolyFeature(EngineState& s, EngineFeatures& features)
{
    auto f = std::make_shared<VintagePolyInstrument>(s);
    features.installInstrument(InstrumentMode::Case::vintagePoly, f);
    features.vintagePoly.install(f);
}

void vintagePolyNoteRecipe(EngineState& s, NoteRecipe& out)
{
    out = {};
    out.style = NoteRecipe::Style::lanes;
    out.lanes = uint8_t(std::max<int64_t>(scanned(s), 1));
    out.gateWord = 116;
    for (int64_t l = 0; l < out.lanes; ++l) {
        for (int p = 0; p < 128; ++p) {
            // A lane as a plain note tunes it: no chord shift, the lane's own drift.
            NoteAction a = laneAction(l, pitchOf(s, uint8_t(p), 1.0, l));
            // The level follows the cube of the velocity, as a played note's does.
            a.writes[a.count - 1].how = NoteWrite::velocityCubed;
            out.on[std::size_t(l)][std::size_t(p)] = a;
        }
        out.off[std::size_t(l)].add(static_cast<uint16_t>(116 + l), 0.0f);
    }
}

} // namespace zv
