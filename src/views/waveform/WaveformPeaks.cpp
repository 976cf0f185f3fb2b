#include "views/waveform/WaveformPeaks.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zv {

namespace {
constexpr std::pair<float, float> kEmpty{1.0f, -1.0f};
} // namespace

WaveformPeaks::WaveformPeaks(QObject* parent) : QObject(parent) {}

WaveformPeaks::~WaveformPeaks() { cancel_->store(true); }

int WaveformPeaks::levelFor(double framesPerColumn)
{
    if (!(framesPerColumn >= (1 << kFinestShift))) return -1;
    const int shift = static_cast<int>(std::floor(std::log2(framesPerColumn)));
    return std::clamp(shift, kFinestShift, 40);
}

WaveformPeaks::Level WaveformPeaks::computeLevel(const EngineState::LoadedSamples& s, int shift,
                                                 const std::atomic<bool>* cancel)
{
    Level level;
    level.shift = shift;
    if (!s || shift < 0 || shift > 40) return level;
    const uint64_t binFrames = uint64_t(1) << shift;
    const uint64_t count = (s.frames + binFrames - 1) / binFrames;
    level.bins.resize(count);
    const float* data = s.samples.get();
    const uint64_t ch = s.channels;
    for (uint64_t b = 0; b < count; ++b) {
        if (cancel && (b & 1023) == 0 && cancel->load(std::memory_order_relaxed)) return Level{shift, {}};
        const uint64_t first = b * binFrames * ch, last = std::min((b + 1) * binFrames, s.frames) * ch;
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (uint64_t i = first; i < last; ++i) {
            lo = std::min(lo, data[i]);
            hi = std::max(hi, data[i]);
        }
        level.bins[b] = {lo, hi};
    }
    return level;
}

void WaveformPeaks::setSource(const EngineState::LoadedSamples& s)
{
    if (s.samples == source_.samples && s.frames == source_.frames && s.channels == source_.channels) return;
    cancel_->store(true);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    levels_.clear();
    pending_.clear();
    source_ = s;
}

void WaveformPeaks::computeNow(int shift)
{
    levels_[shift] = std::make_shared<const Level>(computeLevel(source_, shift));
}

void WaveformPeaks::request(int shift)
{
    if (!source_ || levels_.contains(shift) || pending_[shift]) return;
    pending_[shift] = true;
    QPointer<WaveformPeaks> self(this);
    // The job holds the samples and its cancel flag; its result reaches the store only while
    // the store exists and still follows the same samples.
    QThreadPool::globalInstance()->start([self, source = source_, shift, cancel = cancel_] {
        auto level = std::make_shared<const Level>(computeLevel(source, shift, cancel.get()));
        QObject* app = QCoreApplication::instance();
        if (cancel->load() || !app) return;
        QMetaObject::invokeMethod(
            app,
            [self, level, cancel, shift] {
                if (!self || cancel->load()) return;
                self->pending_.erase(shift);
                self->levels_[shift] = level;
                emit self->ready();
            },
            Qt::QueuedConnection);
    });
}

float WaveformPeaks::frameValue(uint64_t f) const
{
    if (!source_ || f >= source_.frames) return 0;
    float sum = 0;
    for (uint32_t c = 0; c < source_.channels; ++c) sum += source_.samples[f * source_.channels + c];
    return sum / static_cast<float>(source_.channels);
}

void WaveformPeaks::columns(double start, double fpc, int n, std::vector<std::pair<float, float>>& out)
{
    out.assign(static_cast<std::size_t>(std::max(n, 0)), kEmpty);
    if (!source_ || n <= 0 || !(fpc > 0) || !std::isfinite(start)) return;
    const double frames = static_cast<double>(source_.frames);
    const int want = levelFor(fpc);
    // The finest ready level not finer than the wanted one; else the coarsest ready level.
    const Level* level = nullptr;
    if (want >= 0) {
        request(want);
        for (auto it = levels_.rbegin(); it != levels_.rend(); ++it)
            if (it->first <= want && !it->second->bins.empty()) {
                level = it->second.get();
                break;
            }
        if (!level)
            for (auto& [shift, l] : levels_)
                if (!l->bins.empty()) level = l.get();
        if (!level) return; // nothing ready yet: the ready signal brings the picture
    }
    const float* data = source_.samples.get();
    const uint64_t ch = source_.channels;
    for (int i = 0; i < n; ++i) {
        const double a = std::max(start + i * fpc, 0.0), b = std::min(start + (i + 1) * fpc, frames);
        if (!(b > a)) continue;
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        if (level) {
            const double bin = static_cast<double>(uint64_t(1) << level->shift);
            const auto first = static_cast<std::size_t>(a / bin);
            const auto last = std::min(static_cast<std::size_t>(std::ceil(b / bin)), level->bins.size());
            for (std::size_t k = first; k < std::max(last, first + 1) && k < level->bins.size(); ++k) {
                lo = std::min(lo, level->bins[k].first);
                hi = std::max(hi, level->bins[k].second);
            }
        } else {
            const auto first = static_cast<uint64_t>(a), last = std::max(static_cast<uint64_t>(std::ceil(b)), first + 1);
            for (uint64_t f = first; f < std::min<uint64_t>(last, source_.frames); ++f)
                for (uint64_t c = 0; c < ch; ++c) {
                    const float v = data[f * ch + c];
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
        }
        if (lo <= hi) out[static_cast<std::size_t>(i)] = {lo, hi};
    }
}

} // namespace zv
