#include "views/meters/FrequencyWaveformView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ai/AudioAnalyzer.h"
#include "state/EngineState.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplayPainting.h"
#include "views/meters/DisplaySource.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPadH = 10, kPadV = 6, kSpacing = 12;

qreal headerHeight() { return 2 * kPadV + QFontMetricsF(ZelvarFonts::themed(9, QFont::Bold)).height() + 2; }

} // namespace

const QColor& FrequencyWaveformView::lowColor()
{
    static const QColor c = QColor::fromRgbF(0.91f, 0.40f, 0.24f);
    return c;
}
const QColor& FrequencyWaveformView::lowMidColor()
{
    static const QColor c = QColor::fromRgbF(0.91f, 0.65f, 0.16f);
    return c;
}
const QColor& FrequencyWaveformView::midColor()
{
    static const QColor c = QColor::fromRgbF(0.55f, 0.80f, 0.35f);
    return c;
}
const QColor& FrequencyWaveformView::midHighColor()
{
    static const QColor c = QColor::fromRgbF(0.30f, 0.75f, 0.70f);
    return c;
}
const QColor& FrequencyWaveformView::highColor()
{
    static const QColor c = QColor::fromRgbF(0.45f, 0.50f, 0.90f);
    return c;
}

std::vector<float> FrequencyWaveformView::stereoToMono(const std::vector<float>& interleaved)
{
    return AudioAnalyzer::downmixToMono(interleaved);
}

float FrequencyWaveformView::zeroCrossingFrequency(const float* samples, int start, int end, float sampleRate)
{
    const int n = end - start;
    if (n < 3) return 0.0f;
    int crossings = 0;
    for (int k = start + 1; k < end; ++k) {
        const bool was = samples[k - 1] >= 0, now = samples[k] >= 0;
        if (was != now) ++crossings;
    }
    return sampleRate * float(crossings) / (2.0f * float(n - 1));
}

QColor FrequencyWaveformView::interpolateColor(const QColor& a, const QColor& b, double t)
{
    const double u = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + u * (b.redF() - a.redF())), float(a.greenF() + u * (b.greenF() - a.greenF())),
                            float(a.blueF() + u * (b.blueF() - a.blueF())));
}

QColor FrequencyWaveformView::frequencyToColor(float hz)
{
    const float t = (std::log2(std::max(hz, 20.0f)) - 4.321928f) / 9.643856f;
    if (t <= 0) return lowColor();
    if (t > 1) return highColor();
    if (t < 0.25f) return interpolateColor(lowColor(), lowMidColor(), 4.0 * t);
    if (t < 0.5f) return interpolateColor(lowMidColor(), midColor(), 4.0 * (t - 0.25));
    if (t < 0.75f) return interpolateColor(midColor(), midHighColor(), 4.0 * (t - 0.5));
    return interpolateColor(midHighColor(), highColor(), 4.0 * (t - 0.75));
}

std::vector<FrequencyWaveformView::Column> FrequencyWaveformView::columns(const std::vector<float>& mono, int n,
                                                                          float sampleRate)
{
    std::vector<Column> out(size_t(std::max(n, 0)));
    if (n < 1 || mono.empty()) return out;
    const int count = int(std::min<size_t>(mono.size(), size_t(INT32_MAX)));
    const float s = std::max(float(count) / float(n), 1.0f);
    const float r = sampleRate > 0 ? sampleRate : 48000.0f;
    for (int i = 0; i < n; ++i) {
        const int start = int(s * float(i));
        const int end = std::min(count, int(s * float(i + 1)));
        if (end <= start) continue;
        Column& c = out[size_t(i)];
        for (int k = start; k < end; ++k) {
            const float v = std::clamp(mono[size_t(k)], -1.0f, 1.0f);
            c.lo = std::min(c.lo, v);
            c.hi = std::max(c.hi, v);
        }
        c.colour = frequencyToColor(zeroCrossingFrequency(mono.data(), start, end, r)).rgb();
        c.empty = false;
    }
    return out;
}

FrequencyWaveformView::FrequencyWaveformView(EngineState& state, QWidget* parent)
    : StateView<FrequencyWaveformSnapshot>(state, parent), analysis_(new AnalysisRun(this))
{
    connect(analysis_, &AnalysisRun::finished, this, [this] {
        offlineColumnsWidth_ = -1;
        update();
    });
    connect(analysis_, &AnalysisRun::spinTick, this, qOverload<>(&QWidget::update));
    setMinimumHeight(120);
}

FrequencyWaveformView::~FrequencyWaveformView() = default;

QRectF FrequencyWaveformView::drawingRect() const
{
    const qreal top = headerHeight();
    return QRectF(0, top, width(), std::max<qreal>(0, height() - top));
}

FrequencyWaveformSnapshot FrequencyWaveformView::read(const EngineState& s) const
{
    FrequencyWaveformSnapshot v;
    v.live = displaysource::isLiveMode(s);
    if (v.live) v.scope = s.displayScopeData();
    v.sampleRate = float(std::max<uint32_t>(s.currentSampleRate.get(), 44100));
    v.loadedFileName = s.loadedFileName.get();
    return v;
}

void FrequencyWaveformView::apply(const FrequencyWaveformSnapshot& now, const FrequencyWaveformSnapshot& was)
{
    if (now.loadedFileName != was.loadedFileName) analysis_->fileChanged();
    analyzeProjectAudio();
    if (now.live || was.live) update(drawingRect().toAlignedRect());
    if (now.live != was.live || now.loadedFileName != was.loadedFileName) update();
}

void FrequencyWaveformView::analyzeProjectAudio()
{
    const std::optional<std::string> path = displaysource::findProjectAudioPath(state_);
    if (!path || analysis_->isAnalyzing() || analysis_->hasAnalyzed()) return;
    analysis_->start([this, path = *path](const std::atomic<bool>& cancelled) -> AnalysisRun::Outcome {
        auto loaded = AudioAnalyzer::loadAudioFile(path);
        if (auto* error = std::get_if<QString>(&loaded)) return *error;
        AudioAnalyzer::MonoAudio audio = std::move(std::get<AudioAnalyzer::MonoAudio>(loaded));
        SpectralProfile profile = AudioAnalyzer::analyzeSpectrum(audio.samples, audio.sampleRate);
        if (cancelled) return QStringLiteral("cancelled");
        const float pitch = AudioAnalyzer::detectPitch(audio.samples, audio.sampleRate);
        const double bpm = AudioAnalyzer::detectBPM(audio.samples, audio.sampleRate);
        const float rate = float(audio.sampleRate);
        return std::function<void()>(
            [this, samples = std::move(audio.samples), rate, profile = std::move(profile), pitch, bpm]() mutable {
                offlineSamples_ = std::move(samples);
                offlineSampleRate_ = rate;
                profile_ = std::move(profile);
                detectedPitch_ = pitch;
                detectedBPM_ = bpm;
            });
    });
}

void FrequencyWaveformView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ZelvarColors::bgInset());

    // Header.
    const QRectF header(0, 0, width(), headerHeight());
    p.fillRect(header, ZelvarColors::bgSurface());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF row = header.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    qreal x = displaypaint::textAt(p, row.left(), row, QStringLiteral("FREQUENCY WAVEFORM"),
                                   ZelvarFonts::themed(9, QFont::Bold), ZelvarColors::textSecondary());
    if (analysis_->isAnalyzing()) {
        displaypaint::spinner(p, QRectF(x + kSpacing, row.center().y() - 6, 12, 12), analysis_->spinPhase(),
                              ZelvarColors::textSecondary());
        x += kSpacing + 12;
    }
    const QFont readout = ZelvarFonts::themed(8, QFont::Bold);
    if (profile_)
        x = displaypaint::textAt(p, x + kSpacing, row, QString::asprintf("LUFS: %.1f", double(profile_->lufs)), readout,
                                 ZelvarColors::accentPrimary());
    if (detectedPitch_ > 0)
        x = displaypaint::textAt(p, x + kSpacing, row, QString::asprintf("Pitch: %.0f Hz", double(detectedPitch_)),
                                 readout, ZelvarColors::textSecondary());
    if (detectedBPM_ > 0)
        displaypaint::textAt(p, x + kSpacing, row, QString::asprintf("BPM: %.0f", detectedBPM_), readout,
                             ZelvarColors::textSecondary());
    // The legend, right-aligned.
    const QFont legendFont = ZelvarFonts::themed(7, QFont::Medium);
    const std::pair<const QColor*, const char*> legend[] = {
        {&lowColor(), "<200 Hz"}, {&midColor(), "200-2k"}, {&highColor(), ">2 kHz"}};
    qreal legendWidth = 0;
    for (const auto& [c, label] : legend) legendWidth += 6 + 3 + displaypaint::textWidth(QString::fromUtf8(label), legendFont) + 1;
    legendWidth += 8 * 2;
    qreal lx = row.right() - legendWidth;
    for (const auto& [c, label] : legend) {
        p.setPen(Qt::NoPen);
        p.setBrush(*c);
        p.drawEllipse(QRectF(lx, row.center().y() - 3, 6, 6));
        lx = displaypaint::textAt(p, lx + 9, row, QString::fromUtf8(label), legendFont, ZelvarColors::textDisabled()) + 8;
    }

    // The waveform.
    const QRectF area = drawingRect();
    if (area.width() <= 0 || area.height() <= 0) return;
    const bool live = snapshot().live;
    const std::vector<Column>* cols = nullptr;
    std::vector<Column> liveColumns;
    const int n = int(area.width());
    if (live) {
        if (snapshot().scope.empty()) return;
    } else if (offlineSamples_.empty()) {
        return;
    }
    const qreal m = area.height() / 2;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ZelvarColors::gridLine(), 1));
    p.drawLine(QPointF(area.left(), area.top() + m), QPointF(area.right(), area.top() + m));
    if (n < 1) return;
    if (live) {
        liveColumns = columns(stereoToMono(snapshot().scope), n, snapshot().sampleRate);
        cols = &liveColumns;
    } else {
        if (offlineColumnsWidth_ != n) {
            offlineColumns_ = columns(offlineSamples_, n, offlineSampleRate_);
            offlineColumnsWidth_ = n;
        }
        cols = &offlineColumns_;
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        const Column& c = (*cols)[size_t(i)];
        if (c.empty) continue;
        p.setPen(QPen(QColor(c.colour), 1));
        const qreal cx = area.left() + i + 0.5;
        p.drawLine(QPointF(cx, area.top() + m - m * c.hi), QPointF(cx, area.top() + m - m * c.lo));
    }
}

} // namespace zv
