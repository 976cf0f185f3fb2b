// The audio host: one output stream through RtAudio (JACK when a server answers, else
// PulseAudio, else ALSA), rendered at 48 kHz by whatever code the callback slot holds. The
// stereo library opens the audio input with the output as one duplex stream and hands each
// render call its input frames, at 48 kHz, in the input area.
// Every variable lives in static storage of this library; the blocks whose addresses leave the
// library (parameter block) never move.
#include "zv_audio.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <samplerate.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#ifndef ZV_AUDIO_CHANNELS
#define ZV_AUDIO_CHANNELS 2
#endif
#ifndef ZV_AUDIO_HOST_CALLBACK
#define ZV_AUDIO_HOST_CALLBACK 1
#endif

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

// Blocks the render glue reads by symbol (RenderGlue.S).
extern "C" {
__attribute__((visibility("hidden"), aligned(64))) float zv_audio_params[84];
__attribute__((visibility("hidden"), aligned(64))) unsigned char zv_audio_state[256];
__attribute__((visibility("hidden"), aligned(64))) unsigned char zv_audio_input[8192];
__attribute__((visibility("hidden"), aligned(64))) float zv_audio_delay[48000];
// Calls `slot` with the register set of a render call; output and frames as given.
void zv_render_glue(float* output, uint64_t frames, uint64_t slot);
}

namespace {

constexpr int kParamCount = 84;
constexpr unsigned kInternalRate = 48000;
constexpr unsigned kMaxChunk = 1024;        // largest render call, whatever the device period
constexpr size_t kCodePageSize = 8192;
constexpr size_t kMaxPath = 4096;
// Only the library with a host callback has a use for the input.
constexpr bool kOpensInput = ZV_AUDIO_HOST_CALLBACK != 0;
// The input area holds one render call of stereo input.
constexpr unsigned kInputAreaChannels = 2;
static_assert(sizeof(zv_audio_input) >= kMaxChunk * kInputAreaChannels * sizeof(float));
// Converted input waiting for its render call when the device does not run at 48 kHz.
constexpr unsigned kInputFifoFrames = 8192;

struct Host {
    int64_t channels = 0;
    bool setUp = false;          // init has run at least once
    bool blocksReady = false;    // parameter and state blocks hold their first values
    bool running = false;
    RtAudio* audio = nullptr;
    bool streamOpen = false;     // we opened the stream and have not closed it
    unsigned deviceRate = 0;
    unsigned bufferFrames = 0;
    // Resampling when the device does not run at 48 kHz.
    SRC_STATE* src = nullptr;
    double srcRatio = 1.0;
    float srcIn[kMaxChunk * ZV_AUDIO_CHANNELS];
    unsigned srcInPos = 0;
    unsigned srcInAvail = 0;
    // What the open stream plays through, e.g. JACK "system".
    char outputDescription[640] = {0};
    // "no output component found" is said once until an output opens again.
    bool toldNoOutput = false;
    // Configuration for the next init.
    char deviceName[512] = {0};
    char inputName[512] = {0};
    bool useInput = true;
    unsigned requestedFrames = 0;
    // The input of the open stream, when it has one.
    bool inputOpen = false;
    unsigned inputChannels = 0;  // channels the device delivers (1 or 2)
    char inputDescription[640] = {0};
    bool inputAreaClear = true;  // the input area holds silence
    // Input at another rate than 48 kHz: converted as it arrives, taken by the render calls.
    SRC_STATE* inputSrc = nullptr;
    float inputStereo[kMaxChunk * kInputAreaChannels];
    float inputFifo[kInputFifoFrames * kInputAreaChannels];
    unsigned inputFifoFrames = 0;
    unsigned inputFifoRead = 0;
    // Code loading; the file is read here, never into the input area the render thread fills.
    void* codePage = nullptr;
    bool codePageHoldsCode = false;
    int64_t loadedSize = 0;
    char pathCopy[kMaxPath + 1] = {0};
    unsigned char codeStaging[kCodePageSize];
};

Host host;
// Shared with the render thread.
std::atomic<uint64_t> callbackSlot{0};
std::atomic<bool> inRender{false};

void say(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char* fmt, ...) {
    char line[640];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(line, sizeof line - 1, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    if (n > int(sizeof line) - 2) n = int(sizeof line) - 2;
    line[n++] = '\n';
    // One write per line so lines from different threads never interleave.
    ssize_t off = 0;
    while (off < n) {
        ssize_t w = ::write(STDOUT_FILENO, line + off, size_t(n - off));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        off += w;
    }
}

void setDenormalsOff() {
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr | (1ull << 24)));
#endif
}

float* inputArea() { return reinterpret_cast<float*>(zv_audio_input); }

// Puts the input of the next render call of `frames` frames into the input area: the device's
// own frames when it runs at 48 kHz (`device`, interleaved as it delivers them), else the
// converted frames waiting in the FIFO; silence where there are none.
void stageInput(const float* device, unsigned frames) {
    float* area = inputArea();
    if (!host.inputOpen) {
        if (!host.inputAreaClear) {
            std::memset(area, 0, sizeof(float) * kMaxChunk * kInputAreaChannels);
            host.inputAreaClear = true;
        }
        return;
    }
    host.inputAreaClear = false;
    if (!host.inputSrc) {
        if (!device) {
            std::memset(area, 0, sizeof(float) * frames * kInputAreaChannels);
            return;
        }
        const unsigned ch = host.inputChannels;
        const unsigned right = ch > 1 ? 1 : 0;  // a mono input feeds both sides
        for (unsigned i = 0; i < frames; ++i) {
            area[2 * i] = device[i * ch];
            area[2 * i + 1] = device[i * ch + right];
        }
        return;
    }
    const unsigned n = std::min(frames, host.inputFifoFrames - host.inputFifoRead);
    std::memcpy(area, host.inputFifo + size_t(host.inputFifoRead) * kInputAreaChannels,
                sizeof(float) * n * kInputAreaChannels);
    host.inputFifoRead += n;
    if (n < frames) std::memset(area + size_t(n) * kInputAreaChannels, 0, sizeof(float) * (frames - n) * kInputAreaChannels);
}

// Moves the unread input to the front of the FIFO so that `room` frames fit after it, dropping
// the oldest frames when they would not.
void compactInputFifo(unsigned room) {
    const unsigned unread = host.inputFifoFrames - host.inputFifoRead;
    const unsigned keep = std::min(unread, kInputFifoFrames - std::min(room, kInputFifoFrames));
    const unsigned from = host.inputFifoFrames - keep;
    if (from > 0 && keep > 0)
        std::memmove(host.inputFifo, host.inputFifo + size_t(from) * kInputAreaChannels,
                     sizeof(float) * keep * kInputAreaChannels);
    host.inputFifoRead = 0;
    host.inputFifoFrames = keep;
}

// Converts one device buffer of input to 48 kHz into the FIFO.
void convertInput(const float* device, unsigned frames) {
    const unsigned ch = host.inputChannels;
    const unsigned right = ch > 1 ? 1 : 0;
    const double ratio = double(kInternalRate) / double(host.deviceRate);
    while (frames > 0) {
        const unsigned n = std::min(frames, kMaxChunk);
        for (unsigned i = 0; i < n; ++i) {
            host.inputStereo[2 * i] = device[i * ch];
            host.inputStereo[2 * i + 1] = device[i * ch + right];
        }
        compactInputFifo(unsigned(std::ceil(n * ratio)) + 16);
        SRC_DATA d{};
        d.data_in = host.inputStereo;
        d.input_frames = long(n);
        d.data_out = host.inputFifo + size_t(host.inputFifoFrames) * kInputAreaChannels;
        d.output_frames = long(kInputFifoFrames - host.inputFifoFrames);
        d.src_ratio = ratio;
        d.end_of_input = 0;
        if (src_process(host.inputSrc, &d) == 0) host.inputFifoFrames += unsigned(d.output_frames_gen);
        device += size_t(n) * ch;
        frames -= n;
    }
}

// One render call of at most kMaxChunk frames at 48 kHz; its input is already staged.
inline void renderChunk(float* out, unsigned frames) {
    // Announce the render before reading the slot, so a loader that empties the slot and then
    // sees no render in progress knows the code page is no longer in use.
    inRender.store(true, std::memory_order_seq_cst);
    const uint64_t slot = callbackSlot.load(std::memory_order_seq_cst);
    if (slot == 0)
        std::memset(out, 0, sizeof(float) * frames * size_t(host.channels));
    else
        zv_render_glue(out, frames, slot);
    inRender.store(false, std::memory_order_release);
}

void renderDirect(float* out, const float* in, unsigned frames) {
    const size_t ch = size_t(host.channels);
    while (frames > 0) {
        const unsigned n = std::min(frames, kMaxChunk);
        stageInput(in, n);
        renderChunk(out, n);
        out += n * ch;
        if (in) in += size_t(n) * host.inputChannels;
        frames -= n;
    }
}

void renderResampled(float* out, unsigned frames) {
    const size_t ch = size_t(host.channels);
    while (frames > 0) {
        if (host.srcInAvail == 0) {
            const double need = std::ceil(double(frames) / host.srcRatio);
            const unsigned n = unsigned(std::clamp(need, 1.0, double(kMaxChunk)));
            stageInput(nullptr, n);
            renderChunk(host.srcIn, n);
            host.srcInPos = 0;
            host.srcInAvail = n;
        }
        SRC_DATA d{};
        d.data_in = host.srcIn + host.srcInPos * ch;
        d.input_frames = long(host.srcInAvail);
        d.data_out = out;
        d.output_frames = long(frames);
        d.src_ratio = host.srcRatio;
        d.end_of_input = 0;
        if (src_process(host.src, &d) != 0 || (d.input_frames_used == 0 && d.output_frames_gen == 0)) {
            std::memset(out, 0, sizeof(float) * frames * ch);
            return;
        }
        host.srcInPos += unsigned(d.input_frames_used);
        host.srcInAvail -= unsigned(d.input_frames_used);
        out += size_t(d.output_frames_gen) * ch;
        frames -= unsigned(d.output_frames_gen);
    }
}

int onStreamBuffer(void* output, void* input, unsigned int frames, double, RtAudioStreamStatus, void*) {
    setDenormalsOff();
    float* out = static_cast<float*>(output);
    const float* in = host.inputOpen ? static_cast<const float*>(input) : nullptr;
    if (host.src) {
        if (in && host.inputSrc) convertInput(in, frames);
        renderResampled(out, frames);
    } else {
        renderDirect(out, in, frames);
    }
    return 0;
}

bool pulseServerAnswers() {
    if (const char* s = std::getenv("PULSE_SERVER"); s && *s) return true;
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    if (!rt || !*rt) return false;
    std::string sock = std::string(rt) + "/pulse/native";
    struct stat st;
    return ::stat(sock.c_str(), &st) == 0;
}

// The stream is closed by us, or was closed by the backend when its server went away; in the
// latter case the backend's own closing thread may still hold the object, so it is left alone.
void releaseStream() {
    if (!host.audio) return;
    if (host.streamOpen && host.audio->isStreamOpen()) {
        try {
            if (host.audio->isStreamRunning()) host.audio->stopStream();
            host.audio->closeStream();
        } catch (const RtAudioError&) {
        }
        delete host.audio;
    } else if (!host.streamOpen) {
        delete host.audio;
    }
    // else: closed behind our back; deliberately kept.
    host.audio = nullptr;
    host.streamOpen = false;
    if (host.src) {
        src_delete(host.src);
        host.src = nullptr;
    }
    if (host.inputSrc) {
        src_delete(host.inputSrc);
        host.inputSrc = nullptr;
    }
    host.inputOpen = false;
    host.inputChannels = 0;
    host.inputDescription[0] = 0;
    host.inputFifoFrames = host.inputFifoRead = 0;
    host.running = false;
}

struct Choice {
    RtAudio* audio = nullptr;
    unsigned device = 0;
    RtAudio::DeviceInfo info;
};

// First API with a usable output device, in the order JACK, PulseAudio, ALSA.
bool chooseDevice(Choice& out, bool& deviceMissing) {
    deviceMissing = false;
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    const RtAudio::Api order[] = {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA};
    const bool wantNamed = host.deviceName[0] != 0;
    bool sawAnyDevice = false;
    for (RtAudio::Api api : order) {
        if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) continue;
        if (api == RtAudio::LINUX_PULSE && !pulseServerAnswers()) continue;
        RtAudio* a = nullptr;
        try {
            a = new RtAudio(api);
            a->showWarnings(false);
            const unsigned count = a->getDeviceCount();
            if (count == 0) {
                delete a;
                continue;
            }
            sawAnyDevice = true;
            int pick = -1;
            RtAudio::DeviceInfo pickInfo;
            if (wantNamed) {
                for (unsigned i = 0; i < count && pick < 0; ++i) {
                    RtAudio::DeviceInfo info = a->getDeviceInfo(i);
                    if (info.probed && int(info.outputChannels) >= host.channels && info.name == host.deviceName) {
                        pick = int(i);
                        pickInfo = info;
                    }
                }
            } else {
                const unsigned def = a->getDefaultOutputDevice();
                if (def < count) {
                    RtAudio::DeviceInfo info = a->getDeviceInfo(def);
                    if (info.probed && int(info.outputChannels) >= host.channels) {
                        pick = int(def);
                        pickInfo = info;
                    }
                }
                for (unsigned i = 0; i < count && pick < 0; ++i) {
                    RtAudio::DeviceInfo info = a->getDeviceInfo(i);
                    if (info.probed && int(info.outputChannels) >= host.channels) {
                        pick = int(i);
                        pickInfo = info;
                    }
                }
            }
            if (pick < 0) {
                delete a;
                continue;
            }
            out.audio = a;
            out.device = unsigned(pick);
            out.info = pickInfo;
            return true;
        } catch (const RtAudioError&) {
            delete a;
        }
    }
    deviceMissing = wantNamed && sawAnyDevice;
    return false;
}

// The input device of the chosen audio system: the named one, else the system's default input,
// else the first device with inputs. False when there is none.
bool chooseInput(RtAudio* a, RtAudio::StreamParameters& params, RtAudio::DeviceInfo& info) {
    auto usable = [](const RtAudio::DeviceInfo& i) { return i.probed && i.inputChannels > 0; };
    auto take = [&](unsigned device, const RtAudio::DeviceInfo& i) {
        params.deviceId = device;
        params.nChannels = std::min(i.inputChannels, kInputAreaChannels);
        params.firstChannel = 0;
        info = i;
        return true;
    };
    try {
        const unsigned count = a->getDeviceCount();
        if (host.inputName[0] != 0) {
            for (unsigned i = 0; i < count; ++i) {
                RtAudio::DeviceInfo d = a->getDeviceInfo(i);
                if (usable(d) && d.name == host.inputName) return take(i, d);
            }
            return false;
        }
        const unsigned def = a->getDefaultInputDevice();
        if (def < count) {
            RtAudio::DeviceInfo d = a->getDeviceInfo(def);
            if (usable(d)) return take(def, d);
        }
        for (unsigned i = 0; i < count; ++i) {
            RtAudio::DeviceInfo d = a->getDeviceInfo(i);
            if (usable(d)) return take(i, d);
        }
    } catch (const RtAudioError&) {
    }
    return false;
}

// Opens the output, with the input as one duplex stream when `input` is given.
bool openStreamAt(Choice& c, const RtAudio::StreamParameters* input, unsigned rate, unsigned& frames,
                  std::string& error) {
    RtAudio::StreamParameters params;
    params.deviceId = c.device;
    params.nChannels = unsigned(host.channels);
    params.firstChannel = 0;
    RtAudio::StreamParameters in;
    if (input) in = *input;
    RtAudio::StreamOptions options;
    options.streamName = "Zelvar";
    options.flags = RTAUDIO_SCHEDULE_REALTIME;
    try {
        c.audio->openStream(&params, input ? &in : nullptr, RTAUDIO_FLOAT32, rate, &frames, &onStreamBuffer,
                            nullptr, &options);
        return true;
    } catch (const RtAudioError& e) {
        error = e.getMessage();
        return false;
    }
}

const char* apiName(RtAudio::Api api) {
    switch (api) {
    case RtAudio::UNIX_JACK: return "JACK";
    case RtAudio::LINUX_PULSE: return "PulseAudio";
    case RtAudio::LINUX_ALSA: return "ALSA";
    default: return "output";
    }
}

// The ALSA library prints every failed probe of a missing card on standard error (eight lines
// per probe); absence is reported once by the lines of this library instead.
void silenceAlsaLibrary(const char*, int, const char*, int, const char*, ...) {}

bool openOutput() {
    snd_lib_error_set_handler(&silenceAlsaLibrary);
    Choice c;
    bool deviceMissing = false;
    if (!chooseDevice(c, deviceMissing)) {
        if (deviceMissing) {
            say("audio: output device not found: %s", host.deviceName);
        } else if (!host.toldNoOutput) {
            say("audio: no output component found");
            host.toldNoOutput = true;
        }
        return false;
    }
    host.audio = c.audio;
    // The input of the same audio system; without one (or when it refuses) the output opens
    // alone and a line says why.
    RtAudio::StreamParameters inParams;
    RtAudio::DeviceInfo inInfo;
    const bool wantInput = kOpensInput && host.useInput;
    const bool haveInput = wantInput && chooseInput(host.audio, inParams, inInfo);
    // 48 kHz first; a device (a JACK server at 44.1 kHz, say) that runs at its own rate is opened
    // at that rate and converted.
    unsigned rates[2] = {kInternalRate, 0};
    if (c.info.preferredSampleRate != 0 && c.info.preferredSampleRate != kInternalRate)
        rates[1] = c.info.preferredSampleRate;
    unsigned frames = 0;
    unsigned rate = 0;
    std::string error;
    std::string inputError;
    bool opened = false;
    bool withInput = false;
    for (int pass = haveInput ? 0 : 1; pass < 2 && !opened; ++pass) {
        for (unsigned r : rates) {
            if (r == 0 || opened) continue;
            frames = host.requestedFrames ? host.requestedFrames : 256;
            rate = r;
            opened = openStreamAt(c, pass == 0 ? &inParams : nullptr, rate, frames, error);
            withInput = opened && pass == 0;
        }
        if (!opened && pass == 0) inputError = error;
    }
    if (!opened) {
        say("audio: failed to initialize");
        if (!error.empty()) say("audio: %s", error.c_str());
        delete host.audio;
        host.audio = nullptr;
        return false;
    }
    if (wantInput && !withInput) {
        if (haveInput)
            say("audio: input \"%s\" refused, output only: %s", inInfo.name.c_str(), inputError.c_str());
        else if (host.inputName[0] != 0)
            say("audio: input device not found, output only: %s", host.inputName);
        else
            say("audio: no input device, output only");
    }
    host.streamOpen = true;
    host.toldNoOutput = false;
    std::snprintf(host.outputDescription, sizeof host.outputDescription, "%s \"%s\"",
                  apiName(host.audio->getCurrentApi()), c.info.name.c_str());
    if (withInput) {
        host.inputOpen = true;
        host.inputChannels = inParams.nChannels;
        std::snprintf(host.inputDescription, sizeof host.inputDescription, "%s \"%s\"",
                      apiName(host.audio->getCurrentApi()), inInfo.name.c_str());
    }
    host.deviceRate = host.audio->getStreamSampleRate();
    if (host.deviceRate == 0) host.deviceRate = rate;
    host.bufferFrames = frames;
    if (host.deviceRate != kInternalRate) {
        int err = 0;
        host.src = src_new(SRC_SINC_FASTEST, int(host.channels), &err);
        if (!host.src) {
            say("audio: failed to initialize");
            say("audio: sample-rate converter: %s", src_strerror(err));
            releaseStream();
            return false;
        }
        host.srcRatio = double(host.deviceRate) / double(kInternalRate);
        host.srcInPos = host.srcInAvail = 0;
        if (host.inputOpen) {
            host.inputSrc = src_new(SRC_SINC_FASTEST, int(kInputAreaChannels), &err);
            if (!host.inputSrc) {
                say("audio: failed to initialize");
                say("audio: sample-rate converter: %s", src_strerror(err));
                releaseStream();
                return false;
            }
        }
        say("audio: device runs at %u Hz, converting from 48000 Hz", host.deviceRate);
    }
    if (host.requestedFrames && frames != host.requestedFrames)
        say("audio: buffer size %u frames set by the device (asked %u)", frames, host.requestedFrames);
    return true;
}

bool copyPath(const char* path, int64_t length) {
    if (!path || length < 0 || uint64_t(length) > kMaxPath) return false;
    if (std::memchr(path, 0, size_t(length))) return false;  // would name another file
    std::memcpy(host.pathCopy, path, size_t(length));
    host.pathCopy[length] = 0;
    return length > 0;
}

// Waits until the render thread no longer runs the code page (the slot has just been emptied).
void waitForRenderToLeave() {
    for (int i = 0; i < 2000 && inRender.load(std::memory_order_seq_cst); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
}

int64_t loadCode(const char* path, int64_t length) {
    if (!copyPath(path, length)) {
        say("audio: cannot open WF binary");
        return 0;
    }
    const int fd = ::open(host.pathCopy, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        say("audio: cannot open WF binary");
        return 0;
    }
    if (!host.codePage) {
        void* page = ::mmap(nullptr, kCodePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) {
            ::close(fd);
            say("audio: code page mmap failed");
            return 0;
        }
        host.codePage = page;
    }
    size_t got = 0;
    while (got < sizeof host.codeStaging) {
        ssize_t r = ::read(fd, host.codeStaging + got, sizeof host.codeStaging - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            got = 0;  // a failed read counts as nothing read
            break;
        }
        if (r == 0) break;
        got += size_t(r);
    }
    ::close(fd);

    // The page is rewritten only when no render call can be inside it.
    const uint64_t page = uint64_t(reinterpret_cast<uintptr_t>(host.codePage));
    if (callbackSlot.load() == page) {
        callbackSlot.store(0, std::memory_order_seq_cst);
        waitForRenderToLeave();
    }
    bool ok = true;
    if (got > 0) {
        // Never writable and executable at once.
        if (::mprotect(host.codePage, kCodePageSize, PROT_READ | PROT_WRITE) != 0) ok = false;
        if (ok) {
            std::memcpy(host.codePage, host.codeStaging, got);
            __builtin___clear_cache(static_cast<char*>(host.codePage), static_cast<char*>(host.codePage) + got);
            if (::mprotect(host.codePage, kCodePageSize, PROT_READ | PROT_EXEC) != 0) ok = false;
        }
        if (ok) host.codePageHoldsCode = true;
    }
    for (int i = 0; i < kParamCount; ++i) std::atomic_ref<float>(zv_audio_params[i]).store(0.0f, std::memory_order_relaxed);
    if (!ok) {
        say("audio: code page protection failed");
        return 0;
    }
    host.loadedSize = int64_t(got);
    // A page that never received code is not called: the slot renders silence instead.
    callbackSlot.store(host.codePageHoldsCode ? page : 0, std::memory_order_seq_cst);
    say("audio: WF loaded (%lld bytes)", static_cast<long long>(host.loadedSize));
    return -1;
}

void stopOutput() {
    if (!host.running) return;
    if (host.audio && host.streamOpen && host.audio->isStreamOpen()) {
        try {
            if (host.audio->isStreamRunning()) host.audio->stopStream();
        } catch (const RtAudioError&) {
        }
    }
    host.running = false;
    say("audio: stopped");
}

int64_t startOutput() {
    if (callbackSlot.load() == 0) {
        say("audio: no WaveFunction loaded");
        return 0;
    }
    if (!host.audio || !host.streamOpen || !host.audio->isStreamOpen()) {
        say("audio: failed to start");
        return 0;
    }
    try {
        if (!host.audio->isStreamRunning()) host.audio->startStream();
    } catch (const RtAudioError& e) {
        say("audio: failed to start");
        return 0;
    }
    host.running = true;
    say("audio: started");
    return -1;
}

} // namespace

ZV_EXPORT int64_t _zv_audio_init(void) {
    try {
        host.channels = ZV_AUDIO_CHANNELS;
        if (!host.blocksReady) {
            std::memset(zv_audio_params, 0, sizeof zv_audio_params);
            std::memset(zv_audio_state, 0, sizeof zv_audio_state);
            zv_audio_params[0] = 440.0f;
            zv_audio_params[1] = 0.3f;
            host.blocksReady = true;
        }
        // A later init re-opens the device with the configuration in force (new device, buffer
        // size, or a server that came back); the blocks and the slot are kept.
        const bool wasRunning = host.running;
        if (wasRunning) stopOutput();
        releaseStream();
        host.setUp = true;
        if (!openOutput()) return 0;
        say("audio: initialized (48kHz f32 %lld ch)", static_cast<long long>(host.channels));
        return -1;
    } catch (...) {
        say("audio: failed to initialize");
        return 0;
    }
}

ZV_EXPORT int64_t _zv_audio_start(void) {
    try {
        if (!host.setUp) {
            say("audio: failed to start");
            return 0;
        }
        // After a stop the stream is closed: open it again with the configuration in force.
        if (!host.audio && !openOutput()) return 0;
        return startOutput();
    } catch (...) {
        say("audio: failed to start");
        return 0;
    }
}

ZV_EXPORT void _zv_audio_stop(void) {
    try {
        stopOutput();
        // The client goes with the engine: a server that ends after this leaves nothing of ours
        // to close, and the next start opens a client on whatever server runs then.
        releaseStream();
    } catch (...) {
    }
}

#if ZV_AUDIO_HOST_CALLBACK
ZV_EXPORT void _zv_set_host_callback(uint64_t address) {
    callbackSlot.store(address, std::memory_order_seq_cst);
}
#endif

ZV_EXPORT int64_t _zv_wf_load(const char* path, int64_t length) {
    try {
        return loadCode(path, length);
    } catch (...) {
        return 0;
    }
}

#ifndef ZV_AUDIO_OMIT_SWAP  // a test build leaves it out to show the bridge copes
ZV_EXPORT int64_t _zv_wf_swap(const char* path, int64_t length) {
    try {
        stopOutput();
        const int64_t loaded = loadCode(path, length);
        if (loaded) {
            if (!host.setUp)
                say("audio: failed to start");
            else
                startOutput();
        }
        return loaded;
    } catch (...) {
        return 0;
    }
}
#endif

ZV_EXPORT void _zv_wf_set_param(uint64_t bits, int64_t index) {
    if (index < 0 || index >= kParamCount) return;  // outside the block: nothing to write
    float value;
    const uint32_t b = uint32_t(bits);
    std::memcpy(&value, &b, sizeof value);
    std::atomic_ref<float>(zv_audio_params[index]).store(value, std::memory_order_relaxed);
}

ZV_EXPORT void _zv_wf_params_ptr(uint64_t* out) {
    if (out) *out = uint64_t(reinterpret_cast<uintptr_t>(zv_audio_params));
}

namespace {
// A device name for the next init; none (empty) is the system's default.
template <size_t N>
void setName(char (&to)[N], const char* name, int64_t length) {
    if (!name || length <= 0) {
        to[0] = 0;
        return;
    }
    const size_t n = std::min<size_t>(size_t(length), N - 1);
    std::memcpy(to, name, n);
    to[n] = 0;
}

int64_t describe(const char* text, char* out, int64_t capacity) {
    const int64_t n = int64_t(std::strlen(text));
    if (out && capacity > 0) {
        const int64_t copied = std::min(n, capacity - 1);
        std::memcpy(out, text, size_t(copied));
        out[copied] = 0;
    }
    return n;
}
} // namespace

ZV_EXPORT void _zv_audio_set_output_device(const char* name, int64_t length) {
    setName(host.deviceName, name, length);
}

ZV_EXPORT void _zv_audio_set_input_device(const char* name, int64_t length) {
    setName(host.inputName, name, length);
}

ZV_EXPORT void _zv_audio_use_input(int64_t use) { host.useInput = use != 0; }

ZV_EXPORT int64_t _zv_audio_describe_output(char* out, int64_t capacity) {
    if (!host.streamOpen) return 0;
    return describe(host.outputDescription, out, capacity);
}

ZV_EXPORT int64_t _zv_audio_describe_input(char* out, int64_t capacity) {
    if (!host.streamOpen || !host.inputOpen) return 0;
    return describe(host.inputDescription, out, capacity);
}

ZV_EXPORT int64_t _zv_audio_stream_format(int64_t* rate, int64_t* frames) {
    if (!host.streamOpen) return 0;
    if (rate) *rate = int64_t(host.deviceRate);
    if (frames) *frames = int64_t(host.bufferFrames);
    return -1;
}

ZV_EXPORT void _zv_audio_set_buffer_frames(int64_t frames) {
    host.requestedFrames = frames > 0 && frames <= 8192 ? unsigned(frames) : 0;
}
