// The WAV header reader that sizes a decode without the decoder: whatever it accepts must lie
// inside the file.
#include <cstdint>

#include "FuzzSupport.h"
#include "bridge/files/WAVHeader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zv::fuzz::scratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto header = zv::WAVHeader::parse(zv::fuzz::writeInput(data, size));
    if (!header) return 0;
    if (header->dataOffset < 0 || uint64_t(header->dataOffset) + header->dataSize > size)
        zv::fuzz::fail("data chunk outside the file");
    if (header->channels == 0 || header->sampleRate == 0) zv::fuzz::fail("accepted a header without channels or rate");
    if (header->totalSamples() * ((header->bitsPerSample + 7) / 8) > header->dataSize)
        zv::fuzz::fail("more samples than data");
    return 0;
}
