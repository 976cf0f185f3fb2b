// EngineState: the random arpeggiator. The held notes, spread over octaves, are shuffled by a
// number of random swaps that grows with the chaos; the list is rewritten at every key.
#include <algorithm>
#include <cmath>
#include <set>

#include "bridge/ArpVoice.h"
#include "platform/Format.h"
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

// A uniform draw from 0...n-1, unbiased: draws past the last whole multiple of n are refused.
std::size_t uniformBelow(const std::function<uint32_t()>& source, std::size_t n)
{
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % n;
    for (;;) {
        const uint64_t x = source();
        if (x < limit) return static_cast<std::size_t>(x % n);
    }
}

} // namespace

void EngineState::randomArpWriteNoteList()
{
    AudioCallbackState* c = cb(*this);
    if (arpHeldNotes.empty()) {
        if (c) c->arpStepNoteCount.store(0, std::memory_order_release);
        return;
    }
    if (!c) return;
    std::vector<uint8_t> sorted = arpHeldNotes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int64_t> list;
    if (randomArpOctaveRange > 1) {
        std::set<int64_t> seen;
        for (int64_t i = 0; i < randomArpOctaveRange; ++i)
            for (uint8_t n : sorted) {
                const int64_t v = n + 12 * i;
                if (v <= 127 && seen.insert(v).second) list.push_back(v);
            }
    } else {
        list.assign(sorted.begin(), sorted.end());
    }
    if (randomArpChaos > 0.01f && list.size() > 1 && arpRandomSource) {
        const auto swaps = std::max<int64_t>(
            static_cast<int64_t>(std::floor(randomArpChaos * static_cast<float>(list.size()) * 2.0f)), 1);
        for (int64_t k = 0; k < swaps; ++k) {
            const std::size_t a = uniformBelow(arpRandomSource, list.size());
            const std::size_t b = uniformBelow(arpRandomSource, list.size());
            if (a != b) std::swap(list[a], list[b]);
        }
    }
    std::vector<float> freqs;
    for (int64_t v : list) freqs.push_back(arp::noteHz(static_cast<float>(v)));
    arpvoice::publishNoteList(*c, freqs);
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(freqs.size()), AudioCallbackState::kArpSteps);
    for (int64_t i = 0; i < n; ++i) rt::store(c->arpStepNoteFreqsInputOrder, i, freqs[static_cast<std::size_t>(i)]);
}

void EngineState::randomArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (!arp::followerPress(*this, FI::randomArp, {&note, 1}, velocity, [this] { randomArpWriteNoteList(); }))
        return;
    errLine("[RandomArp] noteOn=" + std::to_string(note) + " vel=" + std::to_string(velocity) +
            " held=" + arp::noteListText(arpHeldNotes) + " chaos=" + format::shortestDecimal(randomArpChaos) +
            " octRange=" + std::to_string(randomArpOctaveRange));
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::randomArpNoteOff(uint8_t note)
{
    arp::followerRelease(*this, {&note, 1}, [this] { randomArpWriteNoteList(); });
}

void EngineState::setRandomArpChaos(float x)
{
    randomArpChaos = arp::limit(x, 0.0f, 1.0f);
    if (!arpHeldNotes.empty()) randomArpWriteNoteList();
}

void EngineState::setRandomArpOctaveRange(int64_t n)
{
    randomArpOctaveRange = std::clamp<int64_t>(n, 1, 4);
    if (!arpHeldNotes.empty()) randomArpWriteNoteList();
}

void EngineState::setRandomArpGain(float gain) { arp::setGain(*this, FI::randomArp, gain); }

} // namespace zv
