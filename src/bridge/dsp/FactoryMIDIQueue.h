#pragma once
// The MIDI event ring of the factory parameter block: single producer (main thread), single
// consumer (the factory code). Events are written before the write count advances.
#include <cstdint>

namespace zv {

struct FactoryMIDIQueue {
    enum class EventType : uint32_t { noteOn = 1, noteOff = 2 };
    static constexpr uint32_t kSlots = 16;

    // False (nothing changed) when 16 events are pending.
    static bool pushEvent(uint8_t* block, EventType type, uint8_t note, float velocity,
                          float freq);
    // Write count := read count.
    static void drain(uint8_t* block);
    static uint32_t writeCount(const uint8_t* block);
    static uint32_t readCount(const uint8_t* block);
    static uint32_t pending(const uint8_t* block);
};

} // namespace zv
