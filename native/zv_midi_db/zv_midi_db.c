/* The fixed-slot MIDI key/value store. Plain POSIX file access, no locks: one control thread
 * calls it at a time. */
#define _GNU_SOURCE
#include "zv_midi_db.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The data area: static storage, zero at load. */
static struct {
    uint8_t slots[ZV_MIDI_DB_FILE_BYTES];
    char path[ZV_MIDI_DB_PATH_MAX + 1]; /* +1 for the terminator the system call needs */
    int64_t pathLength;
    int fd; /* 0 = none, as the store has always marked it */
    int dirty;
} db;

static void storeU32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

static uint32_t loadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static void writeAll(off_t at, const uint8_t* bytes, size_t n) {
    while (n > 0) {
        ssize_t w = pwrite(db.fd, bytes, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return; /* write errors are not reported; memory stays authoritative */
        bytes += w;
        n -= (size_t)w;
        at += w;
    }
}

static void writeSlot(uint64_t slot) {
    if (db.fd > 0) writeAll((off_t)(8 * slot), db.slots + 8 * slot, 8);
}

static void writeTable(void) {
    if (db.fd > 0) writeAll(0, db.slots, sizeof db.slots);
}

void _zv_midi_db_set_path(uint64_t address, uint64_t length) {
    const char* src = (const char*)(uintptr_t)address;
    if (length > ZV_MIDI_DB_PATH_MAX || (length > 0 && src == NULL) ||
        (length > 0 && memchr(src, 0, (size_t)length) != NULL)) {
        db.pathLength = 0;
        db.path[0] = '\0';
        return;
    }
    if (length > 0) memcpy(db.path, src, (size_t)length);
    db.path[length] = '\0';
    db.pathLength = (int64_t)length;
}

void _zv_midi_db_init(void) {
    /* A second init without a close: finish with the open file first instead of leaking it. */
    if (db.fd > 0) _zv_midi_db_close();
    memset(db.slots, 0, sizeof db.slots);
    db.dirty = 0;
    if (db.pathLength == 0) return;

    int created = 0;
    int fd = open(db.path, O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        /* Created only when missing: a file that exists but cannot be opened is never truncated. */
        fd = open(db.path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = 1;
    }
    if (fd < 0) return;
    /* Descriptor 0 means "no file" in this store; keep ours away from it before anything is
     * read or written through it. */
    if (fd == 0) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 1);
        close(fd);
        if (moved < 0) return;
        fd = moved;
    }
    db.fd = fd;
    if (created) {
        writeTable();
        return;
    }
    size_t got = 0;
    while (got < sizeof db.slots) {
        ssize_t r = read(fd, db.slots + got, sizeof db.slots - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += (size_t)r;
    }
}

void _zv_midi_db_close(void) {
    if (db.fd <= 0) return;
    if (db.dirty) {
        writeTable();
        db.dirty = 0;
    }
    close(db.fd);
    db.fd = 0;
}

void _zv_midi_db_put(uint64_t slot, uint64_t value) {
    if (slot >= ZV_MIDI_DB_SLOTS) return;
    storeU32(db.slots + 8 * slot, (uint32_t)value);
    storeU32(db.slots + 8 * slot + 4, 1);
    db.dirty = 1;
    writeSlot(slot);
}

void _zv_midi_db_del(uint64_t slot) {
    if (slot >= ZV_MIDI_DB_SLOTS) return;
    memset(db.slots + 8 * slot, 0, 8);
    db.dirty = 1;
    writeSlot(slot);
}

uint64_t _zv_midi_db_get(uint64_t slot) {
    if (slot >= ZV_MIDI_DB_SLOTS) return 0;
    if (loadU32(db.slots + 8 * slot + 4) == 0) return 0;
    return loadU32(db.slots + 8 * slot);
}

void _zv_midi_db_clear(void) {
    memset(db.slots, 0, sizeof db.slots);
    db.dirty = 1;
}

void _zv_midi_db_flush(void) {
    if (db.fd <= 0) return;
    writeTable();
    db.dirty = 0;
}
