// MIDI bytes as a device sends them, through the input's decoder: running status, real-time
// bytes, SysEx, stray data bytes, universal packets, with a controller map and learn armed.
#include <QCoreApplication>

#include <cstdint>

#include "FuzzSupport.h"
#include "bridge/midi/MidiInput.h"

namespace {
// Made once and never destroyed: the process ends inside the fuzzer, after Qt's own statics.
zv::MidiInput* input = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zv::fuzz::scratchFolder();
    new QCoreApplication(*argc, *argv);
    input = new zv::MidiInput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte: which controllers are mapped, whether learn is armed, how the rest is cut.
    const uint8_t mode = data[0];
    input->installCCMap({{uint8_t(mode & 0x7F), 300u}, {7, 301u}});
    if (mode & 0x80) input->midiLearnArm(400u + mode);
    ++data;
    --size;
    if (mode & 0x40) {
        for (size_t i = 0; i + 4 <= size; i += 4)
            input->parseMIDIWord(uint32_t(data[i]) << 24 | uint32_t(data[i + 1]) << 16 |
                                 uint32_t(data[i + 2]) << 8 | data[i + 3]);
    } else {
        // Cut into runs the way packets arrive: a run ends after each 0xF7 (end of SysEx).
        size_t start = 0;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0xF7 || i + 1 == size) {
                input->handleMIDIEvents(data + start, i + 1 - start);
                start = i + 1;
            }
        }
    }
    if (const auto events = input->midiPoll()) {
        for (const zv::MidiEvent& e : *events) {
            if (e.channel > 15) zv::fuzz::fail("channel above 15");
            switch (e.type) {
            case zv::MidiEvent::Type::noteOn:
                if (e.note > 127 || e.velocity < 1 || e.velocity > 127) zv::fuzz::fail("bad note on");
                break;
            case zv::MidiEvent::Type::noteOff:
                if (e.note > 127) zv::fuzz::fail("bad note off");
                break;
            case zv::MidiEvent::Type::cc:
                if (e.cc > 127 || e.value > 127) zv::fuzz::fail("bad controller");
                if (e.paramId && !(e.paramValue >= 0.0 && e.paramValue <= 1.0)) zv::fuzz::fail("mapped value outside 0-1");
                break;
            case zv::MidiEvent::Type::pitchBend:
                if (e.value > 16383) zv::fuzz::fail("bend beyond 14 bits");
                break;
            }
            (void)e.record();
        }
    }
    input->midiLearnDisarm();
    QCoreApplication::processEvents();
    return 0;
}
