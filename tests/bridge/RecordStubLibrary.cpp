// A stand-in for the recorder library whose answers the test sets, for the bridge's handling of
// zero-frame takes and refused starts (which the real library cannot be made to give on demand).
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int64_t startStatus = 0, stopFrames = 0, inits = 0;
std::string path;
bool recording = false;
} // namespace

STUB_EXPORT void zv_record_stub_control(int64_t status, int64_t frames) {
    startStatus = status;
    stopFrames = frames;
}
STUB_EXPORT int64_t zv_record_stub_inits() { return inits; }
STUB_EXPORT void _zv_record_init() { ++inits; }
STUB_EXPORT void _zv_record_set_path(const char* p, int64_t n) { path.assign(p, size_t(n)); }
STUB_EXPORT void _zv_record_set_format(int64_t, int64_t) {}
STUB_EXPORT int64_t _zv_record_start() {
    if (recording) return -1;
    if (startStatus != 0) return startStatus;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return -4;
    ::write(fd, "RIFF", 4);
    ::close(fd);
    recording = true;
    return 0;
}
STUB_EXPORT int64_t _zv_record_stop() {
    if (!recording) return 0;
    recording = false;
    return stopFrames;
}
STUB_EXPORT void _zv_record_cleanup() { recording = false; }
