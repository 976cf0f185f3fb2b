#include "bridge/dsp/FactoryMIDIQueue.h"

#include <atomic>
#include <cstring>

#include "FactoryABI.h"

namespace zv {

namespace {
std::atomic_ref<uint32_t> word(uint8_t* block, int offset) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(block + offset));
}
uint32_t load(const uint8_t* block, int offset, std::memory_order order) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(block) + offset))
        .load(order);
}
} // namespace

bool FactoryMIDIQueue::pushEvent(uint8_t* block, EventType type, uint8_t note, float velocity,
                                 float freq) {
    const uint32_t w = load(block, ZV_MIDI_WRITE, std::memory_order_relaxed);
    const uint32_t r = load(block, ZV_MIDI_READ, std::memory_order_acquire);
    if (w - r > kSlots - 1) return false;
    uint8_t* ev = block + ZV_MIDI_EVENTS + ZV_MIDI_EVENT_BYTES * (w % kSlots);
    uint32_t words[4];
    words[0] = static_cast<uint32_t>(type);
    words[1] = note;
    std::memcpy(&words[2], &velocity, 4);
    std::memcpy(&words[3], &freq, 4);
    for (int i = 0; i < 4; ++i)
        std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(ev + 4 * i))
            .store(words[i], std::memory_order_relaxed);
    // the event is complete before the code can see the new count
    word(block, ZV_MIDI_WRITE).store(w + 1, std::memory_order_release);
    return true;
}

void FactoryMIDIQueue::drain(uint8_t* block) {
    word(block, ZV_MIDI_WRITE).store(load(block, ZV_MIDI_READ, std::memory_order_acquire),
                                     std::memory_order_release);
}

uint32_t FactoryMIDIQueue::writeCount(const uint8_t* block) {
    return load(block, ZV_MIDI_WRITE, std::memory_order_acquire);
}
uint32_t FactoryMIDIQueue::readCount(const uint8_t* block) {
    return load(block, ZV_MIDI_READ, std::memory_order_acquire);
}
uint32_t FactoryMIDIQueue::pending(const uint8_t* block) {
    return writeCount(block) - readCount(block);
}

} // namespace zv
