#include "bridge/midi/ForthMidiDB.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {
void storeU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t loadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void writeAllAt(int fd, const uint8_t* bytes, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, bytes, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        bytes += w;
        n -= size_t(w);
        at += w;
    }
}
} // namespace

ForthMidiDB::ForthMidiDB() : ForthMidiDB((paths::dotZelvar() + "/midi.db").toStdString()) {}

ForthMidiDB::ForthMidiDB(std::string filePath)
    : dbQueue(SerialQueue::named("com.zelvar.midi-db")), path_(std::move(filePath)) {
    folder_ = std::filesystem::path(path_).parent_path().string();
}

ForthMidiDB::~ForthMidiDB() { close(); }

void ForthMidiDB::open() {
    dbQueue.sync([this] {
        if (opened) return;
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);  // a failure shows in the open below

        int f = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (f >= 0) {
            buf.fill(0);
            size_t got = 0;
            while (got < buf.size()) {
                const ssize_t r = ::read(f, buf.data() + got, buf.size() - got);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) break;
                got += size_t(r);
            }
            fd = f;
            opened = true;
            log::line("[MidiDB] Opened " + path_ + " (" + std::to_string(countActive()) + " mappings)");
            return;
        }
        // Created only when missing: an existing file we cannot open keeps its mappings.
        const int openErrno = errno;
        if (openErrno == ENOENT) f = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (f < 0) {
            const int err = openErrno == ENOENT ? errno : openErrno;
            log::line("[MidiDB] Failed to create " + path_ + ": errno " + std::to_string(err));
            return;
        }
        buf.fill(0);
        fd = f;
        writeAllAt(fd, buf.data(), buf.size(), 0);
        opened = true;
        log::line("[MidiDB] Created " + path_);
    });
}

void ForthMidiDB::putInline(uint8_t cc, uint32_t paramId) {
    if (!opened || cc >= kSlots) return;
    storeU32(buf.data() + 8 * cc, paramId);
    storeU32(buf.data() + 8 * cc + 4, 1);
    dirty = true;
    writeSlot(cc);
}

void ForthMidiDB::put(uint8_t cc, uint32_t paramId) {
    dbQueue.sync([&] { putInline(cc, paramId); });
}

void ForthMidiDB::putAsync(uint8_t cc, uint32_t paramId) {
    dbQueue.async([this, cc, paramId] { putInline(cc, paramId); });
}

void ForthMidiDB::remove(uint8_t cc) {
    dbQueue.sync([&] {
        if (!opened || cc >= kSlots) return;
        std::memset(buf.data() + 8 * cc, 0, 8);
        dirty = true;
        writeSlot(cc);
    });
}

std::map<uint8_t, uint32_t> ForthMidiDB::loadAll() {
    std::map<uint8_t, uint32_t> out;
    dbQueue.sync([&] {
        if (!opened) return;
        for (int c = 0; c < kSlots; ++c) {
            const uint32_t value = loadU32(buf.data() + 8 * c);
            const uint32_t active = loadU32(buf.data() + 8 * c + 4);
            if (active != 0 && value != 0) out.emplace(uint8_t(c), value);
        }
    });
    return out;
}

void ForthMidiDB::clearAll() {
    dbQueue.sync([this] {
        if (!opened) return;
        buf.fill(0);
        dirty = true;
        syncToDisk();
    });
}

void ForthMidiDB::flush() {
    dbQueue.sync([this] {
        if (opened && dirty) syncToDisk();
    });
}

void ForthMidiDB::close() {
    dbQueue.sync([this] {
        if (!opened || fd < 0) return;
        if (dirty) syncToDisk();
        ::close(fd);
        fd = -1;
        opened = false;
    });
}

bool ForthMidiDB::isOpen() {
    bool result = false;
    dbQueue.sync([&] { result = opened; });
    return result;
}

int ForthMidiDB::activeCount() {
    int result = 0;
    dbQueue.sync([&] { result = countActive(); });
    return result;
}

int ForthMidiDB::countActive() const {
    int n = 0;
    for (int c = 0; c < kSlots; ++c) n += loadU32(buf.data() + 8 * c + 4) != 0;
    return n;
}

void ForthMidiDB::writeSlot(int slot) {
    if (fd >= 0) writeAllAt(fd, buf.data() + 8 * slot, 8, off_t(8 * slot));
}

void ForthMidiDB::syncToDisk() {
    if (fd < 0) return;
    writeAllAt(fd, buf.data(), buf.size(), 0);
    dirty = false;
}

} // namespace zv
