// EngineState: the Euclidean arpeggiator. The held keys go through the master arpeggiator's
// note list; a rhythm of pulses spread evenly over 1...32 steps, turned by a rotation, decides
// which steps sound (the notes move on with the pulses). Its voice has a ring modulator, a
// band-pass and saturation.
#include <algorithm>
#include <cmath>

#include "bridge/ArpVoice.h"
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

void EngineState::euclideanArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (arp::followerPress(*this, FI::euclideanArp, {&note, 1}, velocity, [this] { arpWriteNoteList(); }) &&
        !audioEngineActive)
        startWithForthAudio();
}

void EngineState::euclideanArpNoteOff(uint8_t note)
{
    arp::followerRelease(*this, {&note, 1}, [this] { arpWriteNoteList(); });
}

void EngineState::setEuclideanPattern(int64_t pulses, int64_t steps)
{
    euclideanSteps = std::clamp<int64_t>(steps, 1, 32);
    euclideanPulses = std::clamp<int64_t>(pulses, 0, euclideanSteps);
    euclideanPattern = euclideanBjorklund(euclideanSteps, euclideanPulses);
    applyEuclideanRotation();
}

void EngineState::setEuclideanRotation(int64_t rotation)
{
    euclideanRotation = rotation;
    applyEuclideanRotation();
}

void EngineState::applyEuclideanRotation()
{
    AudioCallbackState* c = cb(*this);
    // The rhythm belongs to this instrument: the others step without it (its activation applies
    // the stored one).
    if (!c || forthInstrument != FI::euclideanArp) return;
    const int64_t n = std::clamp<int64_t>(euclideanSteps, 1, 32);
    const int64_t r = ((euclideanRotation % n) + n) % n;
    for (int64_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>((r + i) % n);
        rt::store(c->arpEuclideanMask, i, at < euclideanPattern.size() && euclideanPattern[at]);
    }
    for (int64_t i = n; i < AudioCallbackState::kArpSteps; ++i) rt::store(c->arpEuclideanMask, i, true);
    // The rhythm runs on its own count of steps, so the list keeps just the notes written.
    c->arpEuclideanLength = n;
    c->arpEuclideanEnabled.store(true, std::memory_order_release);
}

void EngineState::setEuclideanArpTempo(float bpm) { arp::setTempo(*this, FI::euclideanArp, bpm); }

void EngineState::setEuclideanArpGain(float gain) { arp::setGain(*this, FI::euclideanArp, gain); }

void EngineState::setEuclideanModFreq(float hz)
{
    forthEnsureInstrument(FI::euclideanArp);
    if (!arp::factoryRuns(*this)) return;
    euclideanModFreq = arp::limit(hz, 50.0f, 5000.0f);
    const float w = euclideanModFreq * kTwoPi / kRate;
    DSPHost& h = dspHost();
    h.writeExtParamFloat(128, 2.0f * std::cos(w));
    h.writeExtParamFloat(132, 1.0f);
    h.writeExtParamFloat(136, 0.0f);
    h.writeExtParamFloat(140, -std::sin(w));
}

void EngineState::setEuclideanModDepth(float depth)
{
    forthEnsureInstrument(FI::euclideanArp);
    if (!arp::factoryRuns(*this)) return;
    euclideanModDepth = arp::limit(depth, 0.0f, 1.0f);
    dspHost().writeExtParamFloat(192, euclideanModDepth);
    dspHost().writeExtParamFloat(196, 1.0f - 0.5f * euclideanModDepth);
}

void EngineState::writeEuclideanBandpass(float center, float q)
{
    const float w = center > 23520.0f ? 3.0787606f : std::max(center, 20.0f) * kTwoPi / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    DSPHost& h = dspHost();
    h.writeExtParamFloat(320, alpha / a0);
    h.writeExtParamFloat(324, 0.0f);
    h.writeExtParamFloat(328, -alpha / a0);
    h.writeExtParamFloat(332, -2.0f * std::cos(w) / a0);
    h.writeExtParamFloat(336, (1.0f - alpha) / a0);
}

void EngineState::setEuclideanFilterCenter(float hz)
{
    forthEnsureInstrument(FI::euclideanArp);
    if (!arp::factoryRuns(*this)) return;
    euclideanFilterCenter = arp::limit(hz, 20.0f, 20000.0f);
    writeEuclideanBandpass(euclideanFilterCenter, euclideanFilterQ);
}

void EngineState::setEuclideanFilterQ(float percent)
{
    forthEnsureInstrument(FI::euclideanArp);
    if (!arp::factoryRuns(*this)) return;
    euclideanFilterQ = arp::limit(percent / 100.0f * 29.5f + 0.5f, 0.5f, 30.0f);
    writeEuclideanBandpass(euclideanFilterCenter, euclideanFilterQ);
}

void EngineState::setEuclideanSaturation(float x)
{
    forthEnsureInstrument(FI::euclideanArp);
    if (!arp::factoryRuns(*this)) return;
    euclideanSaturation = arp::limit(x, 0.0f, 1.0f);
    dspHost().writeExtParamFloat(384, 1.0f + 6.0f * euclideanSaturation);
}

} // namespace zv
