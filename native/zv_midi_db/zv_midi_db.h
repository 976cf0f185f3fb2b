/* zv_midi_db: 128 numbered slots (u32 value + u32 active mark, little-endian), kept in memory
 * and mirrored in a 1,024-byte store file. Slot numbers and values travel as 64-bit words. */
#ifndef ZV_MIDI_DB_H
#define ZV_MIDI_DB_H
#include <stdint.h>

#if defined(ZV_BUILDING_NATIVE)
#define ZV_MIDI_DB_EXPORT __attribute__((visibility("default")))
#else
#define ZV_MIDI_DB_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { ZV_MIDI_DB_SLOTS = 128, ZV_MIDI_DB_FILE_BYTES = 1024, ZV_MIDI_DB_PATH_MAX = 256 };

/* Remembers the store file's path (bytes without terminator). A path longer than 256 bytes,
 * containing a NUL byte, or given without an address is refused: the store then has no path
 * (memory only) rather than silently naming a different file. */
ZV_MIDI_DB_EXPORT void _zv_midi_db_set_path(uint64_t address, uint64_t length);
ZV_MIDI_DB_EXPORT void _zv_midi_db_init(void);
ZV_MIDI_DB_EXPORT void _zv_midi_db_close(void);
ZV_MIDI_DB_EXPORT void _zv_midi_db_put(uint64_t slot, uint64_t value);
ZV_MIDI_DB_EXPORT void _zv_midi_db_del(uint64_t slot);
ZV_MIDI_DB_EXPORT uint64_t _zv_midi_db_get(uint64_t slot);
ZV_MIDI_DB_EXPORT void _zv_midi_db_clear(void);
ZV_MIDI_DB_EXPORT void _zv_midi_db_flush(void);

#ifdef __cplusplus
}
#endif
#endif
