#include "bridge/files/PrintToTrack.h"

#include "platform/AtomicFile.h"
#include "bridge/files/WavWriter.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"

#include <QFileInfo>

#include <cstring>
#include <memory>
#include <new>

namespace zv {

std::string PrintToTrack::printsFolder() { return (zv::paths::home() + QStringLiteral("/DAW/prints")).toStdString(); }

std::string PrintToTrack::fileName(const std::string& instrument, const std::tm& t) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &t);
    return "Print_" + instrument + "_" + stamp + ".wav";
}

std::string PrintToTrack::uniquePath(const std::string& folder, const std::string& name) {
    std::string path = folder + "/" + name;
    const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    for (int n = 2; QFileInfo::exists(QString::fromStdString(path)); ++n) {
        path = folder + "/" + stem + "_" + std::to_string(n) + ".wav";
    }
    return path;
}

bool PrintToTrack::writeCaptureToWAV(const std::string& path, const float* buffer, int64_t sampleCount,
                                     uint32_t sampleRate, uint16_t channels) {
    if (sampleCount < 0 || (sampleCount > 0 && !buffer)) return false;
    const auto header = files::canonicalWavHeader({3, channels, sampleRate, 32}, uint64_t(sampleCount) * 4);
    if (!header) return false;
    AtomicFile file(path);
    return file.write(header->data(), header->size()) &&
           file.write(buffer, size_t(sampleCount) * sizeof(float)) && file.commit();
}

bool PrintToTrack::stop(const float* captured, int64_t n, const std::string& instrument,
                        std::function<void(std::optional<std::string>)> written) {
    if (n < 1 || !captured) {
        log::line("[PrintToTrack] No samples captured");
        return false;
    }
    // A private copy: a new print may reuse the capture buffer at once.
    std::shared_ptr<float[]> copy(new (std::nothrow) float[size_t(n)]);
    if (!copy) {
        log::line("[PrintToTrack] Failed to write WAV");
        return true;
    }
    std::memcpy(copy.get(), captured, size_t(n) * sizeof(float));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const std::string name = fileName(instrument, local);
    SerialQueue::named("com.zelvar.print-to-track").async([copy, n, name, written = std::move(written)] {
        const std::string folder = printsFolder();
        zv::paths::ensureDir(QString::fromStdString(folder));
        const std::string path = uniquePath(folder, name);
        std::optional<std::string> result;
        if (writeCaptureToWAV(path, copy.get(), n, 48000, 2)) {
            log::line("[PrintToTrack] Wrote " + std::to_string(n) + " samples to " + path);
            result = path;
        } else {
            log::line("[PrintToTrack] Failed to write WAV");
        }
        if (written) zv::onMain([written, result] { written(result); });
    });
    return true;
}

} // namespace zv
