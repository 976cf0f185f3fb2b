// EngineState: the vocal lab. Six engines share the choir's voice parameters: two run factory
// programs (the chain builder's stage list, the glottal-source lab), four run the choir itself.
// Two snapshots of the first 64 universal parameters morph linearly into each other; the vowel
// morpher blends five vowel targets by inverse squared distance on a pad; the voice designer turns
// a 256-value vector into formants and glottal-source settings; and eight gesture slots record
// chosen universal parameters at 60 Hz and play them back.
#include <algorithm>
#include <cmath>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int kGestureSlotMs = 16; // about 60 Hz
// A formant's Q at or below zero gives no usable filter: it is held at this.
constexpr float kMinQ = 0.5f;
constexpr std::size_t kSnapshotSize = 64;
// Pitch, gate, velocity and note of the four choir voices: the keyboard's, never a snapshot's.
constexpr int64_t kVoiceNotesFirst = 50, kVoiceNotesLast = 65;

bool isVoiceNoteSlot(int64_t i) { return i >= kVoiceNotesFirst && i <= kVoiceNotesLast; }

float usableQ(float q) { return std::isnan(q) ? kMinQ : std::max(q, kMinQ); }

float clamp01(float x) { return std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Engines and programs.

void EngineState::activateVerudUdo(VerudUdoEngine engineChoice)
{
    verudUdoEngine = engineChoice;
    if (engineChoice == VerudUdoEngine::chainBuilder || engineChoice == VerudUdoEngine::sourceLab) {
        const FactoryProgram program = buildVocalProgram(engineChoice);
        if (program.fitsBlock()) activateCustom(program);
        return;
    }
    forthEnsureInstrument(ForthInstrument::choir);
}

FactoryProgram EngineState::buildVocalProgram(VerudUdoEngine engineChoice) const
{
    switch (engineChoice) {
    case VerudUdoEngine::sourceLab: return FactoryProgram::glottalSource(0.6f);
    case VerudUdoEngine::chainBuilder:
        if (vocalChainStages.get().empty()) return FactoryProgram::classicVoice(0.5f);
        return FactoryProgram(vocalChainStages.get());
    default: return FactoryProgram();
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshots and the morph.

void EngineState::verudUdoCaptureSnapshot(int64_t slotNumber)
{
    VerudUdoSnapshot snap;
    const float* ext = dspHost().extParamsBuffer;
    for (std::size_t i = 0; i < kSnapshotSize; ++i) snap.extParams[i] = rt::load(ext, static_cast<int64_t>(i));
    snap.engine = verudUdoEngine.get();
    snap.label = slotNumber == 0 ? "A" : "B";
    if (slotNumber == 0) verudUdoSlotA = std::move(snap);
    else verudUdoSlotB = std::move(snap);
}

void EngineState::verudUdoRestoreSnapshot(const VerudUdoSnapshot& snapshot)
{
    for (std::size_t i = 0; i < snapshot.extParams.size(); ++i) {
        const auto index = static_cast<int64_t>(i);
        if (!isVoiceNoteSlot(index)) setUniversalParam(index, snapshot.extParams[i]);
    }
    rewriteSoundingVoices();
}

void EngineState::verudUdoMorph(float position)
{
    const float p = clamp01(position);
    const auto& a = verudUdoSlotA.get().extParams;
    const auto& b = verudUdoSlotB.get().extParams;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto index = static_cast<int64_t>(i);
        if (!isVoiceNoteSlot(index)) setUniversalParam(index, a[i] + p * (b[i] - a[i]));
    }
    verudUdoMorphPosition = p;
    rewriteSoundingVoices();
}

// ---------------------------------------------------------------------------------------------
// Vowel morpher and voice designer.

// Writes the five formants at universal 20 + 5k (b0 b1 b2 a1 a2) and lets the singers sing them.
static void writeLabFormants(EngineState& s, const std::array<float, 5>& freqs, const std::array<float, 5>& qs)
{
    std::vector<float> sungF = s.formantCurrentFreqs.get(), sungQ = s.formantCurrentQs.get();
    for (std::size_t k = 0; k < 5; ++k) {
        if (!(freqs[k] > 0.0f)) continue;
        const float q = usableQ(qs[k]);
        const Biquad c = s.formantCoeffsForTopology(freqs[k], q, kSampleRate);
        const auto at = 20 + 5 * static_cast<int64_t>(k);
        s.setUniversalParam(at, c.b0);
        s.setUniversalParam(at + 1, c.b1);
        s.setUniversalParam(at + 2, c.b2);
        s.setUniversalParam(at + 3, c.a1);
        s.setUniversalParam(at + 4, c.a2);
        sungF[k] = freqs[k];
        sungQ[k] = q;
    }
    if (voiceCodeBuilt(s)) s.singFormants(sungF, sungQ);
}

void EngineState::verudUdoUpdateMorpherFormants(float padX, float padY)
{
    const auto& targets = verudUdoVowelTargets.get();
    if (targets.empty()) return;
    std::array<float, 5> sumF{}, sumQ{};
    float sumW = 0.0f;
    for (const VowelTarget& t : targets) {
        const float dx = padX - t.x, dy = padY - t.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float w = d < 0.001f ? 1000.0f : 1.0f / (d * d);
        const float f[5] = {t.f1, t.f2, t.f3, t.f4, t.f5};
        for (std::size_t k = 0; k < 5; ++k) {
            sumF[k] += w * f[k];
            sumQ[k] += w * (k < t.qs.size() ? t.qs[k] : 0.0f);
        }
        sumW += w;
    }
    if (!(sumW > 0.0f)) return;
    std::array<float, 5> freqs{}, qs{};
    for (std::size_t k = 0; k < 5; ++k) {
        freqs[k] = sumF[k] / sumW;
        qs[k] = sumQ[k] / sumW;
    }
    writeLabFormants(*this, freqs, qs);
}

void EngineState::verudUdoApplyVoiceVector(const std::vector<float>& v)
{
    if (v.size() < 64) return;
    const float scale = 0.85f + 0.3f * clamp01(v[0]);
    const FormantFreqs& ah = vowelTable()[static_cast<std::size_t>(ChoirVowel::ah)];
    const auto ahF = ah.freqs();
    std::array<float, 5> freqs{}, qs{};
    for (std::size_t k = 0; k < 5; ++k) {
        freqs[k] = scale * ahF[k];
        qs[k] = ah.qs[k] * (1.0f + 0.2f * v[1 + k]);
    }
    writeLabFormants(*this, freqs, qs);
    // The source values go where the choir reads them: Rd through the glottal model, jitter and
    // shimmer in percent, breath as the breath level.
    computeLFParams(0.3f + 2.0f * clamp01(v[16]));
    setUniversalParam(13, 100.0f * std::clamp(0.05f * (std::isnan(v[17]) ? 0.0f : v[17]), 0.0f, 0.05f));
    setUniversalParam(14, 100.0f * std::clamp(0.1f * (std::isnan(v[18]) ? 0.0f : v[18]), 0.0f, 0.1f));
    setUniversalParam(5, clamp01(v[19]));
    rewriteSoundingVoices();
}

// ---------------------------------------------------------------------------------------------
// Gesture slots.

namespace {

QPointer<QTimer> startSlotTimer(EngineState& s, void (EngineState::*tick)())
{
    auto* timer = new QTimer(&s);
    timer->setInterval(kGestureSlotMs);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &s, [&s, tick] { (s.*tick)(); });
    timer->start();
    return QPointer<QTimer>(timer);
}

void stopSlotTimer(Published<QPointer<QTimer>>& timer)
{
    if (QTimer* t = timer.get()) {
        t->stop();
        t->deleteLater();
    }
    timer = QPointer<QTimer>();
}

bool inList(const std::vector<GestureSlot>& list, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(list.size());
}

} // namespace

void EngineState::verudUdoStartGestureRecording(int64_t slotNumber)
{
    if (!inList(verudUdoGestureSlots, slotNumber)) return;
    verudUdoStopGestureRecording();
    GestureSlot& g = verudUdoGestureSlots[static_cast<std::size_t>(slotNumber)];
    g.trajectory.clear();
    g.isRecording = true;
    verudUdoGestureRecordingSlot = slotNumber;
    verudUdoGestureRecordStart = vocalClock();
    vocalLabRecordDuration_ = g.duration;
    verudUdoGestureRecordTimer = startSlotTimer(*this, &EngineState::verudUdoGestureRecordTick);
}

void EngineState::verudUdoGestureRecordTick()
{
    const int64_t slotNumber = verudUdoGestureRecordingSlot.get();
    if (!inList(verudUdoGestureSlots, slotNumber)) {
        verudUdoStopGestureRecording();
        return;
    }
    const auto t = static_cast<float>((vocalClock() - verudUdoGestureRecordStart.get()) /
                                      static_cast<double>(vocalLabRecordDuration_));
    if (!(t < 1.0f)) { // also a duration of zero or less
        verudUdoStopGestureRecording();
        return;
    }
    GestureSlot& g = verudUdoGestureSlots[static_cast<std::size_t>(slotNumber)];
    if (g.mappedParams.empty()) return;
    GestureSlot::Breakpoint b;
    b.time = t;
    b.values.reserve(g.mappedParams.size());
    for (int64_t index : g.mappedParams) b.values.push_back(getUniversalParam(index));
    g.trajectory.push_back(std::move(b));
}

void EngineState::verudUdoStopGestureRecording()
{
    stopSlotTimer(verudUdoGestureRecordTimer);
    const int64_t slotNumber = verudUdoGestureRecordingSlot.get();
    if (inList(verudUdoGestureSlots, slotNumber)) {
        GestureSlot& g = verudUdoGestureSlots[static_cast<std::size_t>(slotNumber)];
        g.isRecording = false;
        g.hasData = !g.trajectory.empty();
    }
    verudUdoGestureRecordingSlot = -1;
}

void EngineState::verudUdoStartGesturePlayback(int64_t slotNumber)
{
    if (!inList(verudUdoGestureSlots, slotNumber)) return;
    const GestureSlot& g = verudUdoGestureSlots[static_cast<std::size_t>(slotNumber)];
    if (!g.hasData) return;
    verudUdoStopGesturePlayback();
    verudUdoGesturePlaybackSlot = slotNumber;
    verudUdoGesturePlaybackStart = vocalClock();
    vocalLabPlaybackDuration_ = g.duration;
    verudUdoGesturePlaybackTimer = startSlotTimer(*this, &EngineState::verudUdoGesturePlaybackTick);
}

void EngineState::verudUdoGesturePlaybackTick()
{
    const int64_t slotNumber = verudUdoGesturePlaybackSlot.get();
    const double t =
        (vocalClock() - verudUdoGesturePlaybackStart.get()) / static_cast<double>(vocalLabPlaybackDuration_);
    if (slotNumber < 0 || !(t < 1.0)) {
        verudUdoStopGesturePlayback();
        return;
    }
    verudUdoPlayGesture(slotNumber, static_cast<float>(t));
}

void EngineState::verudUdoStopGesturePlayback()
{
    stopSlotTimer(verudUdoGesturePlaybackTimer);
    verudUdoGesturePlaybackSlot = -1;
}

void EngineState::verudUdoPlayGesture(int64_t slotNumber, float normalizedTime)
{
    if (!inList(verudUdoGestureSlots, slotNumber)) return;
    const GestureSlot& g = verudUdoGestureSlots[static_cast<std::size_t>(slotNumber)];
    if (!g.hasData || g.trajectory.empty()) return;
    const float t = clamp01(normalizedTime);
    const auto& points = g.trajectory;
    const GestureSlot::Breakpoint* lower = &points.front();
    const GestureSlot::Breakpoint* upper = &points.front();
    if (t >= points.back().time) {
        lower = upper = &points.back();
    } else if (t > points.front().time) {
        for (std::size_t k = 1; k < points.size(); ++k)
            if (points[k].time >= t) {
                upper = &points[k];
                lower = points[k].time == t ? upper : &points[k - 1];
                break;
            }
    }
    const float span = upper->time - lower->time;
    const float frac = lower == upper || std::fabs(span) < 0.0001f ? 0.0f : (t - lower->time) / span;
    for (std::size_t k = 0; k < g.mappedParams.size(); ++k) {
        if (k >= lower->values.size() || k >= upper->values.size()) continue;
        setUniversalParam(g.mappedParams[k], lower->values[k] + frac * (upper->values[k] - lower->values[k]));
    }
}

// ---------------------------------------------------------------------------------------------
// The feature: the "verududo" tab reactivates the stored engine.

class VocalLabState : public VocalLabFeature {
public:
    explicit VocalLabState(EngineState& s) : s_(s) {}
    void activateForTab() override { s_.activateVerudUdo(s_.verudUdoEngine.get()); }

private:
    EngineState& s_;
};

void EngineState::installVocalLabFeature() { features_.vocalLab.install(std::make_shared<VocalLabState>(*this)); }

} // namespace zv
