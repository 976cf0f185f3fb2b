// EngineState: singing gestures. The library of five gestures, the set the user enabled, and the
// gestures started by choir notes or by hand. While any runs, a 60 Hz tick evaluates each curve
// over its gesture's duration, sums the offsets per codec channel and applies them to the voice
// code on top of the values it found there: pitch in cents on the voices singing the gesture's
// note, level, vibrato depth, spectral tilt, tract length and glottal tension. Finished gestures
// are dropped and each channel they left returns to the value it had.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

constexpr int kTickMs = 16; // about 60 Hz

// Channels applied as an offset on one universal slot (sung through each voice's settings).
struct SlotChannel {
    int64_t channel, slot;
    float scale;    // slot offset per unit of channel offset
    bool relative;  // the slot is multiplied by 1 + offset instead
    float lo, hi;
};
constexpr SlotChannel kSlotChannels[] = {
    {3, 4, 1, true, 0, 16},            // level: the choir's output gain
    {4, 5, 1, false, 0, 1},            // breath
    {5, 2, 1, false, 0, 200},          // vibrato depth, cents
    {7, 1, 1, false, 0, 20},           // vibrato rate, Hz
    {9, 15, 1, false, 0, 1},           // spectral tilt
    {10, 13, 1, false, 0, 5},          // jitter, percent
    {11, 14, 1, false, 0, 5},          // shimmer, percent
    {15, 258, -0.7f, false, 0.3f, 2.7f}, // glottal tension: a pressed (lower) Rd
};
constexpr int64_t kTractChannel = 14;

std::shared_ptr<const GestureDefinition> shared(const GestureDefinition& d)
{
    return std::make_shared<const GestureDefinition>(d);
}

} // namespace

float gestureProgress(const ActiveGesture& g, double time)
{
    const float duration = g.definition ? g.definition->durationSeconds : 0.0f;
    if (!(duration > 0.0f)) return 1.0f;
    const double p = (time - g.startTime) / static_cast<double>(duration);
    return static_cast<float>(std::clamp(std::isnan(p) ? 1.0 : p, 0.0, 1.0));
}

const std::vector<GestureDefinition>& EngineState::gestureLibrary()
{
    using T = GestureCurveType;
    using G = GestureTrigger;
    static const std::vector<GestureDefinition> library{
        {"Scoop", G::noteOn(), 0.08f, {{0, -100, 0, T::exponential(2.0f)}}},
        {"Fall", G::noteOff(), 0.15f, {{0, 0, -200, T::exponential(0.5f)}, {3, 0, -0.5f, T::linear()}}},
        {"Belt", G::velocityAbove(0.8f), 0.05f,
         {{9, 0, -0.3f, T::sCurve()}, {5, 0, 15, T::sCurve()}, {14, 0, 0.3f, T::exponential(2.0f)}}},
        {"Glottal Onset", G::noteOn(), 0.015f, {{3, -1, 0, T::exponential(3.0f)}, {15, 1, 0, T::exponential(2.0f)}}},
        {"Crescendo", G::manual(), 1.0f, {{3, -0.3f, 0.3f, T::sCurve()}, {9, 0.2f, -0.1f, T::linear()}}},
    };
    return library;
}

float EngineState::interpolateGestureCurve(const GestureCurve& curve, float progress)
{
    const float p = std::isnan(progress) ? 1.0f : std::clamp(progress, 0.0f, 1.0f);
    float shaped = p;
    switch (curve.curveType.kind) {
    case GestureCurveType::Kind::linear: break;
    case GestureCurveType::Kind::sCurve: shaped = p * p * (3.0f - 2.0f * p); break;
    case GestureCurveType::Kind::exponential: {
        const float e = curve.curveType.exponent;
        shaped = e > 0.0f ? std::pow(p, e) : p;
        break;
    }
    }
    return curve.startDelta + (curve.endDelta - curve.startDelta) * shaped;
}

// ---------------------------------------------------------------------------------------------
// Starting, enabling and disabling.

void EngineState::triggerGesturesForNoteOn(uint8_t note, float velocity)
{
    const double now = vocalClock();
    bool started = false;
    for (const GestureDefinition& d : gestureLibrary()) {
        if (!enabledGestures.get().count(d.name)) continue;
        const bool fires = d.trigger.kind == GestureTrigger::Kind::noteOn ||
                           (d.trigger.kind == GestureTrigger::Kind::velocityAbove && velocity >= d.trigger.threshold);
        if (!fires) continue;
        activeGestures.modify([&](auto& list) { list.push_back({shared(d), now, velocity, note}); });
        started = true;
    }
    if (started) startGestureTimer();
}

void EngineState::triggerGesturesForNoteOff(uint8_t note)
{
    const double now = vocalClock();
    bool started = false;
    for (const GestureDefinition& d : gestureLibrary()) {
        if (!enabledGestures.get().count(d.name) || d.trigger.kind != GestureTrigger::Kind::noteOff) continue;
        activeGestures.modify([&](auto& list) { list.push_back({shared(d), now, 0.0f, note}); });
        started = true;
    }
    if (started) startGestureTimer();
}

void EngineState::triggerGestureManual(const std::string& name, uint8_t note, float velocity)
{
    const auto& library = gestureLibrary();
    const auto it = std::find_if(library.begin(), library.end(), [&](const auto& d) { return d.name == name; });
    if (it == library.end()) return;
    activeGestures.modify([&](auto& list) { list.push_back({shared(*it), vocalClock(), velocity, note}); });
    startGestureTimer();
}

void EngineState::enableGesture(const std::string& name)
{
    enabledGestures.modify([&](auto& names) { names.insert(name); });
}

void EngineState::disableGesture(const std::string& name)
{
    enabledGestures.modify([&](auto& names) { names.erase(name); });
    activeGestures.modify([&](auto& list) {
        std::erase_if(list, [&](const ActiveGesture& g) { return g.definition && g.definition->name == name; });
    });
}

bool EngineState::isGestureEnabled(const std::string& name) const { return enabledGestures.get().count(name) > 0; }

// ---------------------------------------------------------------------------------------------
// Running them.

// Runs the tick until no gesture is left; the first step now, so a gesture starts with its note.
void EngineState::startGestureTimer()
{
    if (!gestureTimer.get()) {
        auto* timer = new QTimer(this);
        timer->setInterval(kTickMs);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { tickGestureEngine(); });
        gestureTimer = QPointer<QTimer>(timer);
        timer->start();
    }
    tickGestureEngine();
}

std::vector<float> EngineState::tickGestureEngine()
{
    const double now = vocalClock();
    std::vector<float> deltas(16, 0.0f);
    std::array<float, 128> noteCents{};
    std::array<bool, 128> noteMoved{};
    std::array<bool, 16> channelMoved{};
    bool finished = false;
    for (const ActiveGesture& g : activeGestures.get()) {
        if (!g.definition) continue;
        const float p = gestureProgress(g, now);
        if (p >= 1.0f) {
            finished = true;
            continue;
        }
        for (const GestureCurve& c : g.definition->curves) {
            if (c.codecIndex < 0 || c.codecIndex > 15) continue;
            const float v = interpolateGestureCurve(c, p);
            deltas[static_cast<std::size_t>(c.codecIndex)] += v;
            channelMoved[static_cast<std::size_t>(c.codecIndex)] = true;
            if (c.codecIndex == 0 && g.fromNote < 128) {
                noteCents[g.fromNote] += v;
                noteMoved[g.fromNote] = true;
            }
        }
    }
    if (finished)
        activeGestures.modify([&](auto& list) {
            std::erase_if(list, [&](const ActiveGesture& g) { return !g.definition || gestureProgress(g, now) >= 1.0f; });
        });
    gestureDeltas = deltas;
    if (voiceCodeBuilt(*this)) {
        // A channel no gesture moves any more carries no offset.
        std::vector<float> applied = deltas;
        for (std::size_t ch = 0; ch < 16; ++ch)
            if (!channelMoved[ch]) applied[ch] = 0.0f;
        applyGestureDeltas(applied, noteCents, noteMoved);
    }
    if (activeGestures.get().empty())
        if (QTimer* timer = gestureTimer.get()) {
            timer->stop();
            timer->deleteLater();
            gestureTimer = QPointer<QTimer>();
        }
    return deltas;
}

void EngineState::applyGestureDeltas(const std::vector<float>& deltas, const std::array<float, 128>& noteCents,
                                     const std::array<bool, 128>& noteMoved)
{
    bool voicesChanged = false;
    // Pitch: each voice singing a moved note; a voice still held returns to its note when the
    // last gesture on it ends (a released one keeps the fall until its next note).
    const auto& voices = choirVoices.get();
    for (std::size_t v = 0; v < 4; ++v) {
        const uint8_t note = voices[v].note;
        const int64_t slotIndex = 50 + 4 * static_cast<int64_t>(v);
        if (note < 128 && noteMoved[note]) {
            setUniversalParam(slotIndex, noteHz(static_cast<double>(note) - 69.0) * std::exp2(noteCents[note] / 1200.0f));
            gesturePitchVoices_[v] = true;
        } else if (gesturePitchVoices_[v]) {
            if (voices[v].active) setUniversalParam(slotIndex, noteHz(static_cast<double>(note) - 69.0));
            gesturePitchVoices_[v] = false;
        }
    }
    for (const SlotChannel& c : kSlotChannels) {
        const auto ch = static_cast<std::size_t>(c.channel);
        const bool moving = deltas[ch] != 0.0f;
        if (moving && !gestureMoving_[ch]) gestureBase_[ch] = getUniversalParam(c.slot);
        if (!moving && !gestureMoving_[ch]) continue;
        const float base = gestureBase_[ch];
        const float value = !moving   ? base
                            : c.relative ? base * std::max(1.0f + c.scale * deltas[ch], 0.0f)
                                         : std::clamp(base + c.scale * deltas[ch], c.lo, c.hi);
        setUniversalParam(c.slot, value);
        gestureMoving_[ch] = moving;
        voicesChanged = true;
    }
    // Tract length: the codec law's slope around the neutral tract, applied to the singers' tract.
    const float tract = 1.0f / std::max(1.0f - 0.3f * deltas[kTractChannel], 0.25f);
    if (tract != gestureTractScale_) {
        gestureTractScale_ = tract;
        voicesChanged = true;
    }
    if (voicesChanged)
        for (int64_t v = 0; v < 4; ++v)
            if (voices[static_cast<std::size_t>(v)].active) writePerVoiceToGuest(v);
}

} // namespace zv
