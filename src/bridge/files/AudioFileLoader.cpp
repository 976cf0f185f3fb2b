#include "bridge/files/AudioFileLoader.h"

#include "bridge/files/ForthDecodeEngine.h"
#include "bridge/files/WAVHeader.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/SerialQueue.h"

#include <samplerate.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <sstream>

namespace zv {

namespace {
// A decode larger than this many floats (16 GiB) is refused rather than attempted.
constexpr int64_t kMaxLoadSamples = int64_t(1) << 32;
} // namespace

struct AudioFileLoader::Impl {
    std::shared_ptr<ForthDecodeEngine> decoder;
    std::shared_ptr<LoadedAudio> audio;
    LoadedAudio::GraphInstaller install;
    DirectLoader direct;
    uint32_t engineRate = 48000;
    std::atomic<int> pending{0};
    std::mutex loadMutex;  // one background step at a time, whoever runs it

    std::optional<LoadedFileInfo> run(const std::string& path);
    std::optional<LoadedFileInfo> decodeTier(const std::string& path, int64_t totalSamples, uint32_t fileRate,
                                             LoadedFileInfo::Tier tier);
};

AudioFileLoader::AudioFileLoader(std::shared_ptr<ForthDecodeEngine> decoder, std::shared_ptr<LoadedAudio> audio,
                                 LoadedAudio::GraphInstaller install, DirectLoader direct,
                                 uint32_t engineSampleRate)
    : impl_(std::make_shared<Impl>()) {
    impl_->decoder = std::move(decoder);
    impl_->audio = std::move(audio);
    impl_->install = std::move(install);
    impl_->direct = std::move(direct);
    impl_->engineRate = engineSampleRate ? engineSampleRate : 48000;
}

AudioFileLoader::~AudioFileLoader() = default;

int AudioFileLoader::pendingLoads() const { return impl_->pending.load(); }

void AudioFileLoader::loadAudioFile(const std::string& path, AudioFileLoadListener listener,
                                    std::function<void(bool)> completion) {
    impl_->pending.fetch_add(1);
    if (listener.setLoading) listener.setLoading(true);
    std::shared_ptr<Impl> impl = impl_;
    SerialQueue::named("com.zelvar.audio-file-load").async([impl, path, listener, completion] {
        std::optional<LoadedFileInfo> info = impl->run(path);
        zv::onMain([impl, info = std::move(info), listener, completion] {
            const bool idle = impl->pending.fetch_sub(1) == 1;
            if (idle && listener.setLoading) listener.setLoading(false);
            if (info) {
                if (listener.publish) listener.publish(*info);
                if (listener.addRecent) listener.addRecent(info->path);
            }
            if (completion) completion(info.has_value());
        });
    });
}

std::optional<LoadedFileInfo> AudioFileLoader::loadNow(const std::string& path) { return impl_->run(path); }

std::optional<LoadedFileInfo> AudioFileLoader::Impl::run(const std::string& path) {
    std::lock_guard serial(loadMutex);
    const size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const bool decoderReady = decoder && decoder->isAvailable();

    if (decoderReady) {
        if (const auto header = WAVHeader::parse(path); header && header->totalSamples() > 0 &&
                                                       int64_t(header->totalSamples()) <= kMaxLoadSamples) {
            if (auto info = decodeTier(path, int64_t(header->totalSamples()), header->sampleRate,
                                       LoadedFileInfo::Tier::wavFastPath)) {
                info->fileName = fileName;
                return info;
            }
        }
        if (const auto probe = decoder->probe(path); probe && probe->channels > 0 && probe->frames > 0 &&
                                                    probe->frames <= kMaxLoadSamples / probe->channels) {
            if (auto info = decodeTier(path, probe->frames * probe->channels, probe->sampleRate,
                                       LoadedFileInfo::Tier::decoder)) {
                info->fileName = fileName;
                return info;
            }
        }
    }
    if (direct) {
        if (auto info = direct(path)) {
            info->path = path;
            info->fileName = fileName;
            info->tier = LoadedFileInfo::Tier::direct;
            info->overview.clear();
            return info;
        }
    }
    return std::nullopt;
}

std::optional<LoadedFileInfo> AudioFileLoader::Impl::decodeTier(const std::string& path, int64_t totalSamples,
                                                                 uint32_t fileRate, LoadedFileInfo::Tier tier) {
    std::optional<ForthDecodeEngine::DecodeResult> result;
    uint64_t bufferFrames = 0;
    uint32_t bufferRate = 0;
    if (fileRate == engineRate || fileRate == 0) {
        float* buffer = audio->prepareAudioBuffer(totalSamples);
        if (!buffer) return std::nullopt;
        result = decoder->decode(path, buffer, totalSamples, audio->preparedBuffer());
        if (!result || result->sampleRate != fileRate) {
            if (result) log::line("[Zelvar] Rate changed while loading: " + path);
            return std::nullopt;
        }
        bufferFrames = uint64_t(result->frames);
        bufferRate = result->sampleRate;
    } else {
        // Decode at the file's rate, then convert into the engine's buffer.
        std::shared_ptr<float[]> native(new (std::nothrow) float[size_t(totalSamples)]);
        if (!native) return std::nullopt;
        result = decoder->decode(path, native.get(), totalSamples, native);
        if (!result || result->sampleRate != fileRate || result->channels == 0) return std::nullopt;
        const double ratio = double(engineRate) / double(fileRate);
        const int64_t outFrames = int64_t(std::ceil(double(result->frames) * ratio)) + 1;
        if (outFrames > kMaxLoadSamples / result->channels) return std::nullopt;
        float* buffer = audio->prepareAudioBuffer(outFrames * result->channels);
        if (!buffer) return std::nullopt;
        SRC_DATA data{};
        data.data_in = native.get();
        data.input_frames = long(result->frames);
        data.data_out = buffer;
        data.output_frames = long(outFrames);
        data.src_ratio = ratio;
        data.end_of_input = 1;
        const int err = src_simple(&data, SRC_SINC_FASTEST, int(result->channels));
        if (err != 0 || data.output_frames_gen < 1) {
            log::line(std::string("[Zelvar] Rate conversion failed: ") + src_strerror(err));
            return std::nullopt;
        }
        bufferFrames = uint64_t(data.output_frames_gen);
        bufferRate = engineRate;
    }
    const auto committed = audio->commitAudioBuffer(bufferFrames, result->channels, bufferRate, install);
    if (!committed) return std::nullopt;

    LoadedFileInfo info;
    info.path = path;
    info.sampleRate = result->sampleRate;
    info.channels = result->channels;
    info.duration = result->sampleRate ? double(result->frames) / double(result->sampleRate) : 0.0;
    info.overview = std::move(result->overview);
    if (info.overview.empty()) info.overview = audio->readWaveformOverview(4096);
    info.bufferFrames = bufferFrames;
    info.bufferSampleRate = bufferRate;
    info.tier = tier;
    std::ostringstream line;
    line << (tier == LoadedFileInfo::Tier::wavFastPath ? "[Zelvar] WAV fast path: " : "[Zelvar] Forth decode: ")
         << result->frames << " frames, " << result->sampleRate << "Hz " << result->channels
         << "ch, overview=" << info.overview.size();
    log::line(line.str());
    return info;
}

} // namespace zv
