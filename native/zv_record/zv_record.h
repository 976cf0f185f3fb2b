#pragma once
// Input recorder: captures the default audio input into a WAV file of interleaved 32-bit floats at
// 48000 Hz. The input callback only copies into a preallocated ring; a writer thread writes the
// file and counts the frames it really wrote. One recording at a time; calls come from one thread.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void _zv_record_init(void);
// UTF-8 path bytes, no terminator needed; read again by the next start.
void _zv_record_set_path(const char* bytes, int64_t count);
// The rate is kept but recordings are always 48000 Hz; channels 1 to 32.
void _zv_record_set_format(int64_t sampleRate, int64_t channels);
// 0 recording; -1 already recording, -2 no input device, -3 no audio system, -4 file not created
// (it exists already, or the folder is missing), -5 no memory for the capture ring, -6 input
// stream not opened, -7 input stream not started.
int64_t _zv_record_start(void);
// Frames written to the file since the start; 0 when not recording.
int64_t _zv_record_stop(void);
void _zv_record_cleanup(void);
// The error number of the first failed file write of the last recording, 0 when none failed.
int64_t _zv_record_write_error(void);

#ifdef __cplusplus
}
#endif
