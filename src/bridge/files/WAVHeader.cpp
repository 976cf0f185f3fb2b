#include "bridge/files/WAVHeader.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

uint64_t WAVHeader::frames() const {
    const uint64_t bitsPerFrame = uint64_t(channels) * bitsPerSample;
    if (bitsPerFrame < 8) return 0;
    // Each sample fills whole bytes: 12, 14 or 20 bits are stored in 2, 2 and 3.
    return dataSize / (uint64_t(channels) * ((bitsPerSample + 7u) / 8u));
}

std::optional<WAVHeader> WAVHeader::parse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char head[256];
    ssize_t got = 0;
    while (got < ssize_t(sizeof head)) {
        const ssize_t r = ::read(fd, head + got, sizeof head - size_t(got));
        if (r <= 0) break;
        got += r;
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (got < 44 || !sized) return std::nullopt;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;

    WAVHeader h;
    bool sawFormat = false;
    int64_t o = 12;
    while (o + 8 <= got) {
        const unsigned char* chunk = head + o;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (o + 24 > got) return std::nullopt;
            const uint16_t code = le16(chunk + 8);
            if (code != 1 && code != 3) return std::nullopt;
            h.channels = le16(chunk + 10);
            h.sampleRate = le32(chunk + 12);
            h.bitsPerSample = le16(chunk + 22);
            if (h.channels == 0 || h.sampleRate == 0) return std::nullopt;  // describes no audio
            sawFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!sawFormat) return std::nullopt;
            h.dataOffset = o + 8;
            // A size beyond the end of the file would size a buffer for samples that are not there.
            const int64_t present = std::max<int64_t>(0, int64_t(st.st_size) - h.dataOffset);
            h.dataSize = uint32_t(std::min<int64_t>(size, present));
            return h;
        }
        o += 8 + int64_t(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace zv
