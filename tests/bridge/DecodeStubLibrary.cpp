// A stand-in for the decoder library that never returns from a file whose name contains "stall"
// (as a damaged file can keep a real reader busy for hours), and otherwise reads every file as
// 100 frames of 0.5, mono, 48 kHz. For the bridge's time limit and its fresh start afterwards.
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string path;
float* buffer = nullptr;
int64_t capacity = 0;
uint32_t metadata[4] = {};

void stallOnRequest() {
    if (path.find("stall") == std::string::npos) return;
    for (;;) ::pause();
}
} // namespace

STUB_EXPORT void _zv_decode_init() {}
STUB_EXPORT void _zv_decode_set_path(const char* p, int64_t n) { path.assign(p, size_t(n)); }
STUB_EXPORT void _zv_decode_set_buf(float* b, int64_t c) {
    buffer = b;
    capacity = c;
}
STUB_EXPORT int64_t _zv_decode_probe() {
    stallOnRequest();
    metadata[0] = 48000;
    metadata[1] = 1;
    metadata[2] = 100;
    return 0;
}
STUB_EXPORT int64_t _zv_decode_run() {
    stallOnRequest();
    const int64_t n = capacity < 100 ? capacity : 100;
    for (int64_t i = 0; i < n; ++i) buffer[i] = 0.5f;
    metadata[0] = 48000;
    metadata[1] = 1;
    metadata[2] = uint32_t(n);
    return n;
}
STUB_EXPORT const uint32_t* _zv_decode_get_metadata() { return metadata; }
STUB_EXPORT int64_t _zv_decode_get_overview(float* out, int64_t count) {
    const int64_t n = count < 4 ? count : 4;
    for (int64_t i = 0; i < n; ++i) out[i] = 0.5f;
    return n;
}
STUB_EXPORT void _zv_decode_cleanup() {}
