#pragma once
// The catalogue of wf-factory.bin: the code section and one record per P-function. The shared
// instance reads the file once; afterwards it is only read.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bridge/dsp/FactoryProgram.h"

namespace zv {

struct PFunctionRecord {
    int pNumber = 0;
    uint16_t flags = 0;
    uint32_t codeOffset = 0;
    uint32_t codeSize = 0;
    int instructionCount = 0;
    int contextFieldCount = 0;
    int stateStartIndex = 0;
    std::string name;
    std::string subtitle;
    std::string formula;
    std::string contextFields;

    // ("+0", first field), ("+4", second), ... ; empty fields dropped.
    std::vector<std::pair<std::string, std::string>> contextLayout() const;
};

class PFunctionRegistry {
public:
    static constexpr uint32_t kMagic = 0x434E4650u; // "PFNC"

    // The shared instance; its construction loads wf-factory.bin from the resources.
    static PFunctionRegistry& shared();

    PFunctionRegistry() = default;

    // Replaces code and records from a whole file image; a rejected image changes nothing.
    // True when the image was accepted.
    bool parse(std::span<const uint8_t> data);
    // Reads a file and parses it ("PFunctionRegistry: wf-factory.bin not found" when missing).
    bool loadFile(const std::string& path);

    std::optional<PFunctionRecord> record(PFunction f) const;
    std::optional<PFunctionRecord> record(int pNumber) const;

    const std::vector<uint8_t>& codeData() const { return codeData_; }
    const std::map<int, PFunctionRecord>& records() const { return records_; }
    bool isLoaded() const { return isLoaded_; }
    int64_t codeSizeBytes() const { return codeSizeBytes_; }

    // Little-endian readers over a file image: 0 (or "") when the value would reach past the end.
    static uint32_t readU32(std::span<const uint8_t> d, uint64_t offset);
    static uint16_t readU16(std::span<const uint8_t> d, uint64_t offset);
    // Bytes up to the first zero (or the whole field) as ASCII; "" for a byte above 127.
    static std::string readString(std::span<const uint8_t> d, uint64_t offset, uint64_t length);

private:
    std::vector<uint8_t> codeData_;
    std::map<int, PFunctionRecord> records_;
    bool isLoaded_ = false;
    int64_t codeSizeBytes_ = 0;
};

} // namespace zv
