// The factory code file's catalogue: any image it accepts keeps every record inside its code.
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "bridge/dsp/PFunctionRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zv::PFunctionRegistry registry;
    if (!registry.parse(std::span<const uint8_t>(data, size))) {
        if (registry.isLoaded() || !registry.records().empty()) zv::fuzz::fail("a refused image left records");
        return 0;
    }
    const uint64_t code = registry.codeData().size();
    if (int64_t(code) != registry.codeSizeBytes()) zv::fuzz::fail("code size disagrees");
    for (const auto& [number, record] : registry.records()) {
        if (number != record.pNumber) zv::fuzz::fail("record filed under another number");
        if (record.codeOffset >= code || uint64_t(record.codeOffset) + record.codeSize > code)
            zv::fuzz::fail("record outside the code");
        for (const auto& [offset, field] : record.contextLayout())
            if (field.empty() || offset.empty()) zv::fuzz::fail("empty context field");
    }
    return 0;
}
