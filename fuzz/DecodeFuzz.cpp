// The decoder library on any file contents: a probe, a decode into a buffer sized from the probe
// the way the application sizes it, and a decode into a small buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "zv_decode/zv_decode.h"

namespace {
// Larger claims are decoded into this many floats (4 MiB): a decoder must stop at its buffer.
constexpr int64_t kMaxFloats = int64_t(1) << 20;

void decodeInto(const std::string& path, int64_t capacity) {
    std::vector<float> buffer(size_t(capacity) + 16, 1234.5f);
    _zv_decode_set_path(path.data(), int64_t(path.size()));
    _zv_decode_set_buf(buffer.data(), capacity);
    const int64_t frames = _zv_decode_run();
    if (frames >= 1) {
        const uint32_t* meta = _zv_decode_get_metadata();
        if (meta[1] == 0 || frames * int64_t(meta[1]) > capacity) zv::fuzz::fail("decoded past the buffer");
        if (meta[2] != uint32_t(frames) || meta[3] != 0) zv::fuzz::fail("metadata disagrees with the run");
        float overview[4096];
        if (_zv_decode_get_overview(overview, 4096) > 4096) zv::fuzz::fail("overview longer than 4096");
    }
    for (size_t i = size_t(capacity); i < buffer.size(); ++i)
        if (buffer[i] != 1234.5f) zv::fuzz::fail("wrote past the buffer");
    _zv_decode_cleanup();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zv::fuzz::scratchFolder();
    _zv_decode_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = zv::fuzz::writeInput(data, size);
    _zv_decode_set_path(path.data(), int64_t(path.size()));
    const int64_t probed = _zv_decode_probe();
    _zv_decode_cleanup();
    if (probed == 0) {
        const uint32_t* meta = _zv_decode_get_metadata();
        const int64_t claimed = int64_t(meta[2]) * int64_t(meta[1]);
        if (claimed > 0) decodeInto(path, std::min(claimed, kMaxFloats));
    }
    decodeInto(path, 999);
    return 0;
}
