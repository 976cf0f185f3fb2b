#pragma once
// Audio file decoder: turns one file at a time into interleaved 32-bit floats in a buffer the
// caller owns, with the file's rate, channels, length and a peak overview of up to 4096 points.
// Not reentrant: callers serialise every call (the application uses one serial queue).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void _zv_decode_init(void);
// UTF-8 path bytes, no terminator needed; kept by reference until the next probe or run.
void _zv_decode_set_path(const char* bytes, int64_t count);
// Target of the next run; capacity counts floats, not frames.
void _zv_decode_set_buf(float* buffer, int64_t capacity);
// 0 when the file can be decoded, -1 otherwise; fills the metadata on success.
int64_t _zv_decode_probe(void);
// Frames decoded into the buffer (at most capacity / channels); 0 on any failure.
int64_t _zv_decode_run(void);
// Four u32 words: sample rate, channels, frames, reserved (0).
const uint32_t* _zv_decode_get_metadata(void);
// Copies min(count, points) overview floats; returns how many.
int64_t _zv_decode_get_overview(float* out, int64_t count);
void _zv_decode_cleanup(void);

#ifdef __cplusplus
}
#endif
