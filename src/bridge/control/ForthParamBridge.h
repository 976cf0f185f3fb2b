#pragma once
// The control link: the last 256 bytes of the shared file /tmp/zv_ui.shm, through which a user
// interface in another process sends one command at a time and reads a snapshot of the engine
// state. The poll loop calls takeCommand() and then sync() once per display refresh.
//
// Mailbox protocol: the other side writes the argument (249) and value (250-253) first and the
// command code (248) last, and writes again only once the code reads 0. takeCommand() reads all
// three and then clears the argument and the code, so no command is lost or half-read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zv {

struct FactoryStage;

// What the snapshot needs from the engine state.
struct ControlSnapshot {
    std::span<const float> riroDurevParams;
    uint8_t instrumentCode = 0;  // ForthParamBridge::instrumentCode(mode case name)
    bool isPlaying = false;
    bool isRecording = false;
    bool loopEnabled = false;
    float leftPeak = 0;
    float rightPeak = 0;
    double projectBPM = 120;
    float cpuUsagePercent = 0;
    bool metronomeEnabled = false;
};

struct ControlCommand {
    uint8_t code = 0;  // 1 stop, 2 play, 3 record, 4 loop, 5 metronome, 6 instrument, 7 CC, 10-15 chain
    uint8_t arg = 0;
    float value = 0;
    bool operator==(const ControlCommand&) const = default;
};

class ForthParamBridge {
public:
    static constexpr const char* kDefaultPath = "/tmp/zv_ui.shm";
    static constexpr size_t kFileSize = 165152;
    static constexpr size_t kParamOffset = 164896;
    static constexpr size_t kParamSize = 256;
    static_assert(kParamOffset + kParamSize == kFileSize, "the parameter region is the file's tail");

    // Offsets inside the parameter region.
    static constexpr size_t kParamsAt = 0;  // 40 floats
    static constexpr size_t kMaxParams = 40;
    static constexpr size_t kInstrumentAt = 160;
    static constexpr size_t kPlayingAt = 161;
    static constexpr size_t kRecordingAt = 162;
    static constexpr size_t kLoopAt = 163;
    static constexpr size_t kLeftPeakAt = 164;
    static constexpr size_t kRightPeakAt = 168;
    static constexpr size_t kBpmAt = 172;
    static constexpr size_t kCpuAt = 176;
    static constexpr size_t kMetronomeAt = 180;
    static constexpr size_t kStageCountAt = 200;
    static constexpr size_t kStagePFuncAt = 201;  // 15 bytes
    static constexpr size_t kStageAuxAt = 216;    // 15 bytes
    static constexpr size_t kSelectedStageAt = 231;
    static constexpr size_t kMaxStages = 15;
    static constexpr size_t kCommandAt = 248;
    static constexpr size_t kArgumentAt = 249;
    static constexpr size_t kValueAt = 250;  // unaligned float
    static_assert(kMetronomeAt < kStageCountAt && kSelectedStageAt < kCommandAt && kValueAt + 4 <= kParamSize,
                  "snapshot, chain and command areas do not overlap");

    ForthParamBridge();                           // the shared file at kDefaultPath
    explicit ForthParamBridge(std::string path);  // another file (tests)
    ~ForthParamBridge();
    ForthParamBridge(const ForthParamBridge&) = delete;
    ForthParamBridge& operator=(const ForthParamBridge&) = delete;

    // Opens (creating it 0600), sizes and maps the file and clears the parameter region. A file
    // at the path that is not a regular file, belongs to another user, or is a symbolic link is
    // refused; one of ours that others may read or write is replaced by a private one.
    bool connect();
    void disconnect();
    bool isConnected() const { return paramBase != nullptr; }

    void sync(const ControlSnapshot& state);
    // Writes offsets 200-231. A selected index outside 0-255 is written as 255 (none).
    void writeDezavOroraChain(std::span<const FactoryStage> stages, int selected);
    // Reads and clears the pending command; nothing when none is waiting or not connected.
    std::optional<ControlCommand> takeCommand();

    // Offset 160 code of an instrument mode, by the mode's case name ("synth" 1 … "bassArp" 14,
    // every other mode 0).
    static uint8_t instrumentCode(std::string_view modeCase);

    const std::string& path() const { return path_; }

    uint8_t* shmBase = nullptr;
    uint8_t* paramBase = nullptr;

private:
    std::string path_;
};

} // namespace zv
