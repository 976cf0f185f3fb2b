#include "bridge/dsp/DSPHost.h"

#include "bridge/dsp/FactoryProgram.h"

namespace zv {

DSPHost::DSPHost() = default;
DSPHost::~DSPHost() = default;

bool DSPHost::initJIT() { return false; }
bool DSPHost::loadBinaryAtSlot(std::span<const uint8_t>, int64_t) { return false; }
bool DSPHost::loadFactoryBinary() { return false; }
bool DSPHost::loadChoirBinary() { return false; }
bool DSPHost::processFactory(float*, int64_t, void*) { return false; }
bool DSPHost::processChoir(float*, int64_t, void*) { return false; }
void DSPHost::initFactoryMIDI(int64_t, int64_t) {}
bool DSPHost::writeFactoryProgram(const FactoryProgram&) { return false; }
void DSPHost::drainFactoryMIDIQueue() {}
bool DSPHost::pushFactoryMIDIEvent(FactoryMIDIQueue::EventType, uint8_t, float, float) { return false; }
void DSPHost::writeExtParamFloat(int64_t, float) {}
void DSPHost::writeExtParamUInt32(int64_t, uint32_t) {}
float DSPHost::readFactoryFloat(int64_t) const { return 0; }
uint32_t DSPHost::readFactoryUInt32(int64_t) const { return 0; }
void DSPHost::loadSampleToDelay(const float*, int64_t, int64_t) {}
void DSPHost::writeVuzuVedaTable(const float*, int64_t) {}
void DSPHost::resetVoiceState(int64_t) {}
void DSPHost::zeroChoirVoiceState(int64_t) {}
void DSPHost::writePerVoiceIdentity(int64_t, std::span<const float>, std::span<const float>) {}
void DSPHost::setPosition(uint64_t p, float f) { posInt = p; posFrac = f; }
void DSPHost::loadSource(const float* ptr, uint64_t len, uint32_t ch) {
    sourcePtr = ptr; sourceLenFrames = len; sourceChannels = ch; stereoSource = ch > 1;
}
int64_t DSPHost::activeSlotCount() const { return 0; }
std::array<int64_t, DSPHost::kSlotCount> DSPHost::slotSizes() const { return slotBinarySizes_; }
int64_t DSPHost::loadedBinarySize() const { return 0; }
const void* DSPHost::slotAddress(int64_t) const { return nullptr; }

} // namespace zv
