#include "bridge/control/ForthParamBridge.h"

#include "bridge/dsp/FactoryProgram.h"
#include "platform/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

std::atomic_ref<uint8_t> byteAt(uint8_t* base, size_t offset) { return std::atomic_ref<uint8_t>(base[offset]); }

void storeFloat(uint8_t* at, float v) { std::memcpy(at, &v, sizeof v); }

int openPrivate(const std::string& path, int extraFlags) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
}

} // namespace

ForthParamBridge::ForthParamBridge() : ForthParamBridge(kDefaultPath) {}
ForthParamBridge::ForthParamBridge(std::string path) : path_(std::move(path)) {}
ForthParamBridge::~ForthParamBridge() { disconnect(); }

bool ForthParamBridge::connect() {
    if (shmBase) return true;
    int fd = openPrivate(path_, 0);
    if (fd < 0) {
        log::line(std::string("[ForthParamBridge] open failed: ") + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        log::line("[ForthParamBridge] refusing " + path_ + ": not a regular file of this user");
        return false;
    }
    if (st.st_mode & 077) {
        // Ours but open to others: whoever holds it keeps the old file; we start a private one.
        ::close(fd);
        if (::unlink(path_.c_str()) != 0 || (fd = openPrivate(path_, O_EXCL)) < 0) {
            log::line(std::string("[ForthParamBridge] open failed: ") + std::strerror(errno));
            return false;
        }
        log::line("[ForthParamBridge] replaced " + path_ + " (it was open to other users)");
    }
    if (::ftruncate(fd, off_t(kFileSize)) != 0) {
        log::line(std::string("[ForthParamBridge] open failed: ") + std::strerror(errno));
        ::close(fd);
        return false;
    }
    void* map = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        log::line("[ForthParamBridge] mmap failed");
        return false;
    }
    shmBase = static_cast<uint8_t*>(map);
    paramBase = shmBase + kParamOffset;
    for (size_t i = 0; i < kParamSize; ++i) byteAt(paramBase, i).store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    log::line("[ForthParamBridge] Connected, param region at offset " + std::to_string(kParamOffset));
    return true;
}

void ForthParamBridge::disconnect() {
    if (shmBase) ::munmap(shmBase, kFileSize);
    shmBase = nullptr;
    paramBase = nullptr;
}

void ForthParamBridge::sync(const ControlSnapshot& s) {
    if (!paramBase) return;
    const size_t n = std::min(s.riroDurevParams.size(), kMaxParams);
    if (n) std::memcpy(paramBase + kParamsAt, s.riroDurevParams.data(), n * sizeof(float));
    paramBase[kInstrumentAt] = s.instrumentCode;
    paramBase[kPlayingAt] = s.isPlaying ? 1 : 0;
    paramBase[kRecordingAt] = s.isRecording ? 1 : 0;
    paramBase[kLoopAt] = s.loopEnabled ? 1 : 0;
    storeFloat(paramBase + kLeftPeakAt, s.leftPeak);
    storeFloat(paramBase + kRightPeakAt, s.rightPeak);
    storeFloat(paramBase + kBpmAt, float(s.projectBPM));
    storeFloat(paramBase + kCpuAt, s.cpuUsagePercent);
    paramBase[kMetronomeAt] = s.metronomeEnabled ? 1 : 0;
}

void ForthParamBridge::writeDezavOroraChain(std::span<const FactoryStage> stages, int selected) {
    if (!paramBase) return;
    const size_t n = std::min(stages.size(), kMaxStages);
    paramBase[kStageCountAt] = uint8_t(n);
    for (size_t i = 0; i < kMaxStages; ++i) {
        paramBase[kStagePFuncAt + i] = i < n ? uint8_t(static_cast<uint16_t>(stages[i].pFunc)) : 0;
        paramBase[kStageAuxAt + i] = i < n && stages[i].writesToAux ? 1 : 0;
    }
    paramBase[kSelectedStageAt] = (selected >= 0 && selected <= 255) ? uint8_t(selected) : 255;
}

std::optional<ControlCommand> ForthParamBridge::takeCommand() {
    if (!paramBase) return std::nullopt;
    auto code = byteAt(paramBase, kCommandAt);
    ControlCommand c;
    c.code = code.load(std::memory_order_acquire);
    if (c.code == 0) return std::nullopt;
    auto arg = byteAt(paramBase, kArgumentAt);
    c.arg = arg.load(std::memory_order_relaxed);
    std::memcpy(&c.value, paramBase + kValueAt, sizeof c.value);
    arg.store(0, std::memory_order_relaxed);
    // Clearing the code last hands the mailbox back to the writer.
    code.store(0, std::memory_order_release);
    return c;
}

uint8_t ForthParamBridge::instrumentCode(std::string_view mode) {
    static constexpr std::pair<std::string_view, uint8_t> table[] = {
        {"synth", 1},         {"arp", 2},        {"sculptor", 3},  {"arcade", 4},     {"fiber", 5},
        {"custom", 6},        {"controller", 7}, {"analogArp", 8}, {"quickArp", 9},   {"euclideanArp", 10},
        {"chordArp", 11},     {"droneArp", 12},  {"randomArp", 13}, {"bassArp", 14}};
    for (const auto& [name, code] : table)
        if (name == mode) return code;
    return 0;
}

} // namespace zv
