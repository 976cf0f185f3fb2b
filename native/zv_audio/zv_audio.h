/* C exports of the audio host libraries zv_audio_daw (stereo) and zv_audio (one channel).
 * The application never links these: it opens the library at run time and binds the names.
 * Truth values are -1 (true) and 0 (false). */
#ifndef ZV_AUDIO_H
#define ZV_AUDIO_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the output device for 48 kHz float output; -1 when the stream is ready, 0 otherwise.
 * A later call re-opens the device with the current configuration. */
int64_t _zv_audio_init(void);
/* -1 when output runs afterwards. */
int64_t _zv_audio_start(void);
void _zv_audio_stop(void);
/* zv_audio_daw only: the render callback (input, output, frames, delay area). 0 renders silence. */
void _zv_set_host_callback(uint64_t address);
/* Loads a code file (path bytes, byte count) into the code page and points the slot at it. */
int64_t _zv_wf_load(const char* path, int64_t length);
/* Stop, load, start. */
int64_t _zv_wf_swap(const char* path, int64_t length);
/* Stores a float's bit pattern as parameter `index` (0..83; others are ignored). */
void _zv_wf_set_param(uint64_t bits, int64_t index);
/* Writes the parameter block's address (84 floats) to *out. */
void _zv_wf_params_ptr(uint64_t* out);

/* Configuration applied by the next _zv_audio_init: the output device by name (empty or
 * length 0: the system default) and the buffer size in frames (0: the device's own). */
void _zv_audio_set_output_device(const char* name, int64_t length);
void _zv_audio_set_buffer_frames(int64_t frames);
/* The RtAudio backend and device the open output plays through (JACK "system" and the like),
 * written with a terminator into out (at most capacity bytes); returns its full length, 0 when
 * no output is open. */
int64_t _zv_audio_describe_output(char* out, int64_t capacity);
/* The input device by name for the next _zv_audio_init (empty or length 0: the system's default
 * input). zv_audio_daw opens it with the output as one duplex stream and hands every render call
 * its frames at 48 kHz, interleaved stereo (a mono input on both sides), in the input area; a
 * missing or refused input leaves the output opening alone, with a line saying why. */
void _zv_audio_set_input_device(const char* name, int64_t length);
/* Whether the next _zv_audio_init opens an input at all (0: output only, quietly; else: yes,
 * the default). */
void _zv_audio_use_input(int64_t use);
/* The backend and device the open stream records from, as _zv_audio_describe_output; 0 when the
 * stream has no input. */
int64_t _zv_audio_describe_input(char* out, int64_t capacity);
/* The open output's sample rate in Hz and period in frames, as the device or server set them
 * (a JACK server's own period wins over the asked size); -1 when an output is open, 0 (and
 * nothing written) otherwise. */
int64_t _zv_audio_stream_format(int64_t* rate, int64_t* frames);

/* Render-callback signature the host calls. */
typedef void (*zv_host_callback_t)(void* input, float* output, uint32_t frames, void* delay);

#ifdef __cplusplus
}
#endif
#endif
