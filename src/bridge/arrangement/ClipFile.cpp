#include "bridge/arrangement/ClipFile.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {
namespace {

// Demuxers of local audio containers. Playlists and concat lists (hls, concat…) stay out: they
// would be followed to the files they name, whatever this file is called.
constexpr const char* kDemuxers =
    "mov,aac,mp3,ogg,flac,wav,w64,aiff,caf,matroska,asf,wv,ape,tta,ac3,eac3,dts,truehd,mlp,amr,au,"
    "mpc,mpc8,tak,dsf";

constexpr int kMaxChunks = 65536;

std::string fileNameOf(const std::string& path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const size_t slash = path.rfind('/', end - 1);
    return slash == std::string::npos || end == 0 ? path.substr(0, end)
                                                  : path.substr(slash + 1, end - slash - 1);
}

std::optional<ClipFileError> statRegular(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ClipFileError::missing : ClipFileError::unreadable;
    // A folder, pipe or device is no clip; a pipe would also block the open.
    if (!S_ISREG(st.st_mode)) return ClipFileError::unreadable;
    return std::nullopt;
}

int64_t mtimeNs(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// libsndfile's RIFF and AIFF parsers can spin for hours on a chunk that claims far more than the
// file holds. Such files are refused before it sees them; only the sample data chunk may reach
// past the end (a recording that was never finished).
bool chunksFitTheFile(int fd, int64_t size) {
    unsigned char head[12];
    if (::pread(fd, head, 12, 0) != 12) return true;
    const bool little = !std::memcmp(head, "RIFF", 4) || !std::memcmp(head, "RF64", 4);
    const bool big = !std::memcmp(head, "RIFX", 4) || !std::memcmp(head, "FORM", 4);
    if (!little && !big) return true;
    int64_t at = 12;
    for (int count = 0; at + 8 <= size; ++count) {
        unsigned char chunk[8];
        if (count == kMaxChunks || ::pread(fd, chunk, 8, off_t(at)) != 8) return false;
        const int64_t length = little ? int64_t(le32(chunk + 4)) : int64_t(be32(chunk + 4));
        if (at + 8 + length > size) {
            return !std::memcmp(chunk, "data", 4) || !std::memcmp(chunk, "SSND", 4) ||
                   !std::memcmp(chunk, "BODY", 4);
        }
        at += 8 + length + (length & 1);
    }
    return true;
}

struct SndfileHandle {
    SNDFILE* file = nullptr;
    int fd = -1;
    SF_INFO info{};
};

// The fd is opened here (close-on-exec, checked to be a regular file) and stays ours: libsndfile
// is told not to close it.
std::variant<SndfileHandle, ClipFileError> openSndfile(const std::string& path) {
    struct stat st;
    if (auto e = statRegular(path, st)) return *e;
    SndfileHandle h;
    h.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (h.fd < 0) return errno == ENOENT ? ClipFileError::missing : ClipFileError::unreadable;
    ::fcntl(h.fd, F_SETFL, ::fcntl(h.fd, F_GETFL) & ~O_NONBLOCK);
    if (::fstat(h.fd, &st) != 0 || !S_ISREG(st.st_mode) || !chunksFitTheFile(h.fd, int64_t(st.st_size))) {
        ::close(h.fd);
        return ClipFileError::unreadable;
    }
    h.file = sf_open_fd(h.fd, SFM_READ, &h.info, SF_FALSE);
    if (!h.file) {
        ::close(h.fd);
        return ClipFileError::unreadable;
    }
    if (h.info.channels < 1 || h.info.samplerate < 1) {
        sf_close(h.file);
        ::close(h.fd);
        return h.info.channels < 1 ? ClipFileError::noAudio : ClipFileError::unreadable;
    }
    return h;
}

void closeSndfile(SndfileHandle& h) {
    if (h.file) sf_close(h.file);
    if (h.fd >= 0) ::close(h.fd);
    h = {};
}

void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct FormatContext {
    AVFormatContext* ctx = nullptr;
    ~FormatContext() {
        if (ctx) avformat_close_input(&ctx);
    }
};

// Opens a local file only: no other protocol, no references to other files.
std::variant<int, ClipFileError> openFfmpeg(const std::string& path, FormatContext& fc) {
    quietFfmpeg();
    const std::string url = "file:" + path;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kDemuxers, 0);
    av_dict_set(&options, "enable_drefs", "0", 0);  // MP4 data references name other files
    const int opened = avformat_open_input(&fc.ctx, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        fc.ctx = nullptr;
        return ClipFileError::unreadable;
    }
    if (avformat_find_stream_info(fc.ctx, nullptr) < 0) return ClipFileError::unreadable;
    const int index = av_find_best_stream(fc.ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return ClipFileError::noAudio;
    const AVCodecParameters* par = fc.ctx->streams[index]->codecpar;
    if (par->ch_layout.nb_channels < 1) return ClipFileError::noAudio;
    // A stream no decoder here can read is no more use than a file that does not open.
    if (par->sample_rate < 1 || !avcodec_find_decoder(par->codec_id)) return ClipFileError::unreadable;
    return index;
}

uint64_t ffmpegFrames(const AVFormatContext* fc, const AVStream* st) {
    const int rate = st->codecpar->sample_rate;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.num > 0 && st->time_base.den > 0)
        return uint64_t(av_rescale_q(st->duration, st->time_base, AVRational{1, rate}));
    const int frameSize = st->codecpar->frame_size;
    if (st->nb_frames > 0 && frameSize > 0 && st->nb_frames <= INT64_MAX / frameSize)
        return uint64_t(st->nb_frames * frameSize);
    if (fc->duration != AV_NOPTS_VALUE && fc->duration > 0)
        return uint64_t(av_rescale(fc->duration, rate, AV_TIME_BASE));
    return 0;
}

// --- decoding into the cache -------------------------------------------------------------------

struct DecodeOutcome {
    std::optional<ClipFileError> error;  // none: the target is written
    std::string writeProblem;            // set when the cache folder failed us, for the log
};

class WavDecoder {
public:
    WavDecoder(const std::string& source, const std::string& target, const std::atomic<bool>& stop)
        : source_(source), target_(target), stop_(stop) {}

    ~WavDecoder() {
        if (out_) sf_close(out_);
        if (fd_ >= 0) ::close(fd_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
        swr_free(&swr_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        av_channel_layout_uninit(&outLayout_);
        av_channel_layout_uninit(&inLayout_);
    }

    DecodeOutcome run() {
        DecodeOutcome outcome;
        auto opened = openFfmpeg(source_, input_);
        if (auto* e = std::get_if<ClipFileError>(&opened)) return {*e, {}};
        stream_ = std::get<int>(opened);
        const AVStream* st = input_.ctx->streams[stream_];
        const AVCodecParameters* par = st->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!codec_ || !packet_ || !frame_ || avcodec_parameters_to_context(codec_, par) < 0) return {ClipFileError::unreadable, {}};
        codec_->pkt_timebase = st->time_base;
        if (avcodec_open2(codec_, decoder, nullptr) < 0) return {ClipFileError::unreadable, {}};
        channels_ = par->ch_layout.nb_channels;
        rate_ = par->sample_rate;
        if (par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&outLayout_, &par->ch_layout) < 0)
            av_channel_layout_default(&outLayout_, channels_);

        if (auto problem = openTemporary(); !problem.empty()) return {ClipFileError::unreadable, problem};

        while (!stop_.load(std::memory_order_relaxed) && av_read_frame(input_.ctx, packet_) >= 0) {
            if (packet_->stream_index == stream_) {
                int sent = avcodec_send_packet(codec_, packet_);
                if (sent == AVERROR(EAGAIN)) {
                    receive();
                    sent = avcodec_send_packet(codec_, packet_);
                }
                // A damaged packet is skipped, as any player does; the rest still plays.
                if (sent >= 0) receive();
            }
            av_packet_unref(packet_);
            if (!writeProblem_.empty()) break;
        }
        if (writeProblem_.empty() && !stop_.load(std::memory_order_relaxed)) {
            avcodec_send_packet(codec_, nullptr);
            receive();
            if (swr_) convert(nullptr, 0);
        }
        if (stop_.load(std::memory_order_relaxed)) return {ClipFileError::unreadable, {}};
        if (!writeProblem_.empty()) return {ClipFileError::unreadable, writeProblem_};
        if (written_ == 0) return {ClipFileError::unreadable, {}};
        if (auto problem = commit(); !problem.empty()) return {ClipFileError::unreadable, problem};
        return outcome;
    }

private:
    std::string openTemporary() {
        const size_t slash = target_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash);
        std::string pattern = folder + "/." + fileNameOf(target_) + ".XXXXXX.tmp";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = ::mkostemps(name.data(), 4, O_CLOEXEC);
        if (fd_ < 0) return "cannot write in " + folder + ": " + std::strerror(errno);
        temp_ = name.data();
        SF_INFO info{};
        info.samplerate = rate_;
        info.channels = channels_;
        info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
        out_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
        if (!out_) return "cannot write " + temp_ + ": " + sf_strerror(nullptr);
        // Must be set before the first sample: a plain WAV header unless the data outgrows it.
        sf_command(out_, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
        return {};
    }

    std::string commit() {
        const int closed = sf_close(out_);
        out_ = nullptr;
        if (closed != 0) return "cannot write " + temp_ + ": " + sf_error_number(closed);
        // On disk before the name appears, so a crash never leaves a short file under the name.
        if (::fsync(fd_) != 0) return "cannot write " + temp_ + ": " + std::strerror(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return "cannot write " + temp_ + ": " + std::strerror(errno);
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return "cannot write " + target_ + ": " + std::strerror(errno);
        temp_.clear();
        return {};
    }

    void receive() {
        // A damaged frame is skipped too; a decoder that does nothing but fail is given up on.
        for (int failures = 0; failures < 1000;) {
            const int r = avcodec_receive_frame(codec_, frame_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) {
                ++failures;
                continue;
            }
            failures = 0;
            if (frame_->nb_samples > 0 && frame_->ch_layout.nb_channels > 0 && configure())
                convert(const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_);
            if (!writeProblem_.empty()) return;
        }
    }

    // A plain format conversion to interleaved float; rebuilt only if the stream changes its
    // format mid-way (then the frames are brought to the file's rate and channels).
    bool configure() {
        const auto format = AVSampleFormat(frame_->format);
        const int rate = frame_->sample_rate > 0 ? frame_->sample_rate : rate_;
        AVChannelLayout layout{};
        if (frame_->ch_layout.nb_channels == channels_) av_channel_layout_copy(&layout, &outLayout_);
        else if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &frame_->ch_layout) < 0)
            av_channel_layout_default(&layout, frame_->ch_layout.nb_channels);
        if (swr_ && format == inFormat_ && rate == inRate_ && !av_channel_layout_compare(&layout, &inLayout_)) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        if (swr_) convert(nullptr, 0);  // what the old converter still holds
        swr_free(&swr_);
        av_channel_layout_uninit(&inLayout_);
        inLayout_ = layout;
        inFormat_ = format;
        inRate_ = rate;
        if (swr_alloc_set_opts2(&swr_, &outLayout_, AV_SAMPLE_FMT_FLT, rate_, &inLayout_, format, rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            swr_free(&swr_);
            return false;
        }
        return true;
    }

    void convert(const uint8_t** in, int count) {
        if (!swr_) return;
        // Flushing repeats until the converter is empty.
        for (;;) {
            const int room = swr_get_out_samples(swr_, count);
            if (room <= 0) return;
            buffer_.resize(size_t(room) * size_t(channels_));
            uint8_t* out = reinterpret_cast<uint8_t*>(buffer_.data());
            const int got = swr_convert(swr_, &out, room, in, count);
            if (got <= 0) return;
            if (sf_writef_float(out_, buffer_.data(), got) != got) {
                writeProblem_ = "cannot write " + temp_ + ": " + sf_strerror(out_);
                return;
            }
            written_ += uint64_t(got);
            if (in) return;
        }
    }

    const std::string& source_;
    const std::string& target_;
    const std::atomic<bool>& stop_;
    FormatContext input_;
    int stream_ = -1;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVChannelLayout outLayout_{};
    AVChannelLayout inLayout_{};
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
    int inRate_ = 0;
    int channels_ = 0;
    int rate_ = 0;
    std::vector<float> buffer_;
    std::string temp_;
    int fd_ = -1;
    SNDFILE* out_ = nullptr;
    uint64_t written_ = 0;
    std::string writeProblem_;
};

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

std::string clipFileErrorText(ClipFileError e, const std::string& path) {
    const std::string name = "\"" + fileNameOf(path) + "\"";
    switch (e) {
    case ClipFileError::missing: return name + " is missing";
    case ClipFileError::unreadable: return name + " cannot be read";
    case ClipFileError::noAudio: return name + " holds no audio channel";
    }
    return name + " cannot be read";
}

ClipProblem problemOf(ClipFileError e) {
    switch (e) {
    case ClipFileError::missing: return ClipProblem::missing;
    case ClipFileError::noAudio: return ClipProblem::noAudio;
    case ClipFileError::unreadable: break;
    }
    return ClipProblem::unreadable;
}

std::string clipProblemText(ClipProblem p, const std::string& path) {
    const std::string name = "\"" + fileNameOf(path) + "\"";
    switch (p) {
    case ClipProblem::missing: return clipFileErrorText(ClipFileError::missing, path);
    case ClipProblem::unreadable: return clipFileErrorText(ClipFileError::unreadable, path);
    case ClipProblem::noAudio: return clipFileErrorText(ClipFileError::noAudio, path);
    case ClipProblem::shorter: return name + " is shorter than its clip: the rest plays as silence";
    case ClipProblem::startsPastEnd: return name + " ends before its clip begins: the clip plays as silence";
    }
    return name;
}

uint64_t timelineFrames(uint64_t frames, uint32_t rate) {
    return rate == 0 ? 0 : uint64_t((unsigned __int128)frames * 48000 / rate);
}

std::variant<AudioFileProbe, ClipFileError> probeAudioFile(const std::string& path) {
    auto snd = openSndfile(path);
    if (auto* h = std::get_if<SndfileHandle>(&snd)) {
        const AudioFileProbe p{uint64_t(std::max<sf_count_t>(0, h->info.frames)), uint32_t(h->info.samplerate),
                               uint32_t(h->info.channels)};
        closeSndfile(*h);
        return p;
    }
    const ClipFileError sndError = std::get<ClipFileError>(snd);
    if (sndError == ClipFileError::missing) return sndError;
    struct stat st;
    if (statRegular(path, st)) return sndError;
    FormatContext fc;
    auto opened = openFfmpeg(path, fc);
    if (auto* e = std::get_if<ClipFileError>(&opened)) {
        // libsndfile's "no channel" outranks FFmpeg not knowing the file at all.
        return *e == ClipFileError::unreadable ? sndError : *e;
    }
    const AVStream* stream = fc.ctx->streams[std::get<int>(opened)];
    return AudioFileProbe{ffmpegFrames(fc.ctx, stream), uint32_t(stream->codecpar->sample_rate),
                          uint32_t(stream->codecpar->ch_layout.nb_channels)};
}

// --- ClipFileReader --------------------------------------------------------------------------------

std::variant<ClipFileReader, ClipFileError> ClipFileReader::open(const std::string& path) {
    auto snd = openSndfile(path);
    if (auto* e = std::get_if<ClipFileError>(&snd)) return *e;
    const SndfileHandle& h = std::get<SndfileHandle>(snd);
    ClipFileReader r;
    r.file_ = h.file;
    r.fd_ = h.fd;
    r.frames_ = uint64_t(std::max<sf_count_t>(0, h.info.frames));
    r.sampleRate_ = uint32_t(h.info.samplerate);
    r.channels_ = uint32_t(h.info.channels);
    return r;
}

ClipFileReader::ClipFileReader(ClipFileReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), fd_(std::exchange(other.fd_, -1)),
      frames_(std::exchange(other.frames_, 0)), sampleRate_(std::exchange(other.sampleRate_, 0)),
      channels_(std::exchange(other.channels_, 0)) {}

ClipFileReader& ClipFileReader::operator=(ClipFileReader&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::exchange(other.file_, nullptr);
        fd_ = std::exchange(other.fd_, -1);
        frames_ = std::exchange(other.frames_, 0);
        sampleRate_ = std::exchange(other.sampleRate_, 0);
        channels_ = std::exchange(other.channels_, 0);
    }
    return *this;
}

ClipFileReader::~ClipFileReader() { close(); }

void ClipFileReader::close() {
    if (file_) sf_close(file_);
    if (fd_ >= 0) ::close(fd_);
    file_ = nullptr;
    fd_ = -1;
}

bool ClipFileReader::seek(uint64_t frame) {
    if (!file_ || frame > frames_) return false;
    return sf_seek(file_, sf_count_t(frame), SEEK_SET) == sf_count_t(frame);
}

uint64_t ClipFileReader::read(float* out, uint64_t count) {
    if (!file_ || !out || count == 0) return 0;
    const sf_count_t got = sf_readf_float(file_, out, sf_count_t(std::min<uint64_t>(count, INT64_MAX / channels_)));
    return got > 0 ? uint64_t(got) : 0;
}

// --- DecodedAudioCache -----------------------------------------------------------------------------

struct DecodedAudioCache::State {
    using Key = std::tuple<std::string, int64_t, int64_t>;  // absolute path, size, mtime in ns
    using Result = std::variant<std::string, ClipFileError>;
    struct Entry {
        bool done = false;
        bool direct = false;  // libsndfile reads the source itself
        Result result = ClipFileError::unreadable;
    };
    std::string folder;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<Key, Entry> entries;
    std::atomic<bool> stopping{false};
    bool folderLogged = false;
    // Decodes run one at a time, in the order asked; made last, so it goes first.
    std::unique_ptr<SerialQueue> queue = std::make_unique<SerialQueue>("com.zelvar.decoded-audio");

    void decode(const Key& key, const std::string& source, const std::string& target) {
        // Queued before the cache began to close: left undone.
        if (stopping.load()) return;
        const DecodeOutcome outcome = WavDecoder(source, target, stopping).run();
        if (!outcome.writeProblem.empty()) log::line("DecodedAudioCache: " + outcome.writeProblem);
        std::lock_guard lock(mutex);
        if (stopping.load()) return;
        Entry& e = entries[key];
        e.done = true;
        e.result = outcome.error ? Result(*outcome.error) : Result(target);
        changed.notify_all();
    }

    std::string targetFor(const Key& key) const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const auto& [path, size, mtime] = key;
        hash.addData(QByteArray::fromStdString(path + '\0' + std::to_string(size) + '\0' + std::to_string(mtime)));
        return folder + "/" + hash.result().toHex().left(32).toStdString() + ".wav";
    }

    // The answer for `path`, queuing a decode when one is needed; fills `key` for waiting.
    std::variant<std::string, Pending, ClipFileError> resolve(const std::string& path, Key& key) {
        struct stat st;
        if (auto e = statRegular(path, st)) return *e;
        key = Key{absolutePath(path), int64_t(st.st_size), mtimeNs(st)};
        auto answer = [&path](const Entry& e) -> std::variant<std::string, Pending, ClipFileError> {
            if (!e.done) return Pending{};
            if (e.direct) return path;  // as the caller spells it
            if (auto* p = std::get_if<std::string>(&e.result)) return *p;
            return std::get<ClipFileError>(e.result);
        };
        {
            std::lock_guard lock(mutex);
            if (auto it = entries.find(key); it != entries.end()) return answer(it->second);
        }
        // First sight of this version of the file: only header reads happen on this thread.
        std::optional<Result> known;
        bool direct = false;
        auto snd = openSndfile(path);
        if (auto* h = std::get_if<SndfileHandle>(&snd)) {
            closeSndfile(*h);
            known = path;
            direct = true;
        } else if (std::get<ClipFileError>(snd) == ClipFileError::missing) {
            return ClipFileError::missing;
        } else {
            const std::string target = targetFor(key);
            struct stat cached;
            if (::stat(target.c_str(), &cached) == 0 && S_ISREG(cached.st_mode)) known = target;
        }
        std::lock_guard lock(mutex);
        if (auto it = entries.find(key); it != entries.end()) return answer(it->second);
        if (known) {
            entries[key] = Entry{true, direct, *known};
            return answer(entries[key]);
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder, ec)) {
            // Not remembered: the folder may be fixed while the program runs.
            if (!folderLogged) log::line("DecodedAudioCache: cannot create the folder " + folder);
            folderLogged = true;
            return ClipFileError::unreadable;
        }
        entries[key] = Entry{};
        queue->async([this, key, path, target = targetFor(key)] { decode(key, path, target); });
        return Pending{};
    }
};

DecodedAudioCache::DecodedAudioCache(std::string folder) : state_(std::make_unique<State>()) {
    state_->folder = folder.empty() ? QFile::encodeName(paths::cache() + "/decoded").toStdString() : std::move(folder);
    while (state_->folder.size() > 1 && state_->folder.back() == '/') state_->folder.pop_back();
}

DecodedAudioCache::~DecodedAudioCache() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    // A decode under way stops at its next block; what is queued returns at once.
    state_->queue.reset();
}

std::variant<std::string, DecodedAudioCache::Pending, ClipFileError> DecodedAudioCache::resolve(const std::string& path) {
    State::Key key;
    return state_->resolve(path, key);
}

std::variant<std::string, ClipFileError> DecodedAudioCache::ensure(const std::string& path) {
    State::Key key;
    auto r = state_->resolve(path, key);
    if (auto* p = std::get_if<std::string>(&r)) return std::move(*p);
    if (auto* e = std::get_if<ClipFileError>(&r)) return *e;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->stopping.load() || state_->entries[key].done; });
    if (state_->stopping.load()) return ClipFileError::unreadable;
    return state_->entries[key].result;
}

} // namespace zv
