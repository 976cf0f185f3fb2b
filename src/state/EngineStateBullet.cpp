// EngineState: the bullet instrument, one hand-made waveform buffer that the render callback plays
// while a note holds it. These start, stop and load it; every note restarts the same buffer.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"
#include "state/SamplePlayerOperations.h"

namespace zv {

using namespace instr;

namespace {

// What the buffer holds until the bullet panel draws one: 19 whole cycles of a sine over the
// 4096 samples (about 223 Hz), so the loop joins without a click and a first note is heard.
std::vector<float> defaultBulletWaveform()
{
    std::vector<float> w(4096);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 19.0 * static_cast<double>(i) / 4096.0));
    return w;
}

class BulletFeature final : public InstrumentFeature {
public:
    explicit BulletFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.activateBullet(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.bulletNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.bulletNoteOff(note); }
    void allNotesOff() override { s_.bulletNoteOff(0); }
    bool setParam(int64_t, float) override { return false; }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeBulletFeature(EngineState& s) { return std::make_shared<BulletFeature>(s); }

void EngineState::bulletNoteOn(uint8_t note, uint8_t velocity)
{
    if (!bulletActive()) activateBullet();
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    if (c->bulletWaveformLength.load() <= 0) setBulletWaveform(defaultBulletWaveform());
    c->bulletPosition = 0;
    c->bulletBuffersSent = 0;
    // the audio thread never sees the flag before the reset position
    std::atomic_thread_fence(std::memory_order_seq_cst);
    c->bulletPlaying = true;
    errLine("[Bullet] noteOn note=" + std::to_string(note) + " vel=" + std::to_string(velocity) +
            " cap=" + std::to_string(c->bulletBufferCap.load()));
}

void EngineState::bulletNoteOff(uint8_t)
{
    if (AudioCallbackState* c = cb(*this)) c->bulletPlaying = false;
}

void EngineState::setBulletWaveform(const std::vector<float>& samples)
{
    AudioCallbackState* c = cb(*this);
    if (!c || !c->bulletWaveform) return;
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(samples.size()), 4096);
    // A shorter buffer is published first, so the audio thread never reads past what is copied.
    if (n < c->bulletWaveformLength.load()) c->bulletWaveformLength = n;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int64_t i = 0; i < n; ++i) rt::store(c->bulletWaveform, i, samples[static_cast<std::size_t>(i)]);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    c->bulletWaveformLength = n;
}

void setBulletBufferCap(EngineState& s, int64_t cap)
{
    if (AudioCallbackState* c = cb(s)) c->bulletBufferCap = std::clamp<int64_t>(cap, 1, 48);
}

} // namespace zv
