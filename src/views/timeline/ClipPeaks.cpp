#include "views/timeline/ClipPeaks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace zv {

ClipPeaks::~ClipPeaks() { cancelled_->store(true); }

const ClipPeaks::File* ClipPeaks::file(const std::string& path)
{
    if (const auto it = files_.find(path); it != files_.end())
        return it->second && (*it->second)->frames > 0 ? it->second->get() : nullptr;
    files_.emplace(path, std::nullopt);
    QThreadPool::globalInstance()->start([self = QPointer<ClipPeaks>(this), cancelled = cancelled_, path] {
        std::optional<File> f = read(path, *cancelled);
        if (cancelled->load()) return;
        auto shared = std::make_shared<const File>(f ? std::move(*f) : File{});
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, cancelled, path, shared] {
                if (!self || cancelled->load()) return;
                self->files_[path] = shared;
                emit self->ready();
            },
            Qt::QueuedConnection);
    });
    return nullptr;
}

std::optional<ClipPeaks::File> ClipPeaks::read(const std::string& path, const std::atomic<bool>& cancelled)
{
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sf(sf_open(path.c_str(), SFM_READ, &info), &sf_close);
    if (!sf || info.channels < 1 || info.samplerate < 1) return std::nullopt;
    File f;
    f.sampleRate = info.samplerate;
    const int ch = info.channels;
    std::vector<float> block(size_t(kFramesPerBlock) * size_t(ch));
    while (!cancelled.load(std::memory_order_relaxed)) {
        const sf_count_t got = sf_readf_float(sf.get(), block.data(), kFramesPerBlock);
        if (got <= 0) break;
        float lo = 0, hi = 0;
        bool any = false;
        for (sf_count_t i = 0; i < got * ch; ++i) {
            const float v = block[size_t(i)];
            if (!std::isfinite(v)) continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
        f.min.push_back(lo);
        f.max.push_back(hi);
        f.frames += got;
    }
    if (cancelled.load() || f.frames == 0) return std::nullopt;
    return f;
}

void ClipPeaks::bins(const File& f, double first, double last, int count, std::vector<std::pair<float, float>>& out)
{
    out.clear();
    const double scale = double(f.sampleRate) / 48000.0 / kFramesPerBlock;
    const double b0 = std::max(0.0, first * scale), b1 = std::min(double(f.min.size()), last * scale);
    if (count < 1 || !(b1 > b0)) return;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto from = size_t(b0 + (b1 - b0) * i / count);
        const auto to = std::max(from + 1, size_t(std::ceil(b0 + (b1 - b0) * (i + 1) / count)));
        float lo = f.min[std::min(from, f.min.size() - 1)], hi = f.max[std::min(from, f.max.size() - 1)];
        for (size_t k = from + 1; k < std::min(to, f.min.size()); ++k) {
            lo = std::min(lo, f.min[k]);
            hi = std::max(hi, f.max[k]);
        }
        out.emplace_back(lo, hi);
    }
}

} // namespace zv
