#include "views/meters/SonogramView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ai/AudioAnalyzer.h"
#include "state/EngineState.h"
#include "views/controls/SegmentButton.h"
#include "views/meters/AnalysisRun.h"
#include "views/meters/DisplayPainting.h"
#include "views/meters/DisplaySource.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {

constexpr qreal kPadH = 10, kPadV = 6, kSpacing = 12;
constexpr int kFramesPerColumn = 3;
constexpr qreal kLabelColumn = 32;

qreal headerHeight() { return 2 * kPadV + QFontMetricsF(ZelvarFonts::themed(8, QFont::Bold)).height() + 4; }

QImage offlinePicture(const std::vector<std::vector<float>>& columns)
{
    if (columns.empty() || columns.front().empty()) return {};
    const int c = int(columns.size()), n = int(columns.front().size());
    QImage img(c, n, QImage::Format_RGB32);
    for (int j = 0; j < n; ++j) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(n - 1 - j));
        for (int i = 0; i < c; ++i) {
            const auto& col = columns[size_t(i)];
            const float p = size_t(j) < col.size() ? col[size_t(j)] : 0.0f;
            line[i] = spectrogram::colour(10.0f * std::log10(std::max(p, 1e-20f)));
        }
    }
    return img;
}

} // namespace

SpectrogramView::SpectrogramView(EngineState& state, QWidget* parent)
    : StateView<SpectrogramSnapshot>(state, parent), analysis_(new AnalysisRun(this))
{
    SegmentButton::Look look;
    for (FFTSize s : spectrogram::allSizes()) {
        auto* b = new SegmentButton(QString::number(int(s)), look, this);
        b->setChecked(s == fftSize_);
        connect(b, &QAbstractButton::clicked, this, [this, s] { setFFTSize(s); });
        sizeButtons_.push_back(b);
    }
    ring_.setFFTSize(int(fftSize_));
    connect(analysis_, &AnalysisRun::finished, this, qOverload<>(&QWidget::update));
    connect(analysis_, &AnalysisRun::spinTick, this, qOverload<>(&QWidget::update));
    setMinimumHeight(int(headerHeight()) + 200);
}

SpectrogramView::~SpectrogramView()
{
    if (holdsOutput_) state_.releaseRecentOutput();
}

void SpectrogramView::showEvent(QShowEvent* e)
{
    // The live columns read the newest stretch of the master output while the panel shows.
    if (!holdsOutput_) state_.holdRecentOutput();
    holdsOutput_ = true;
    StateView<SpectrogramSnapshot>::showEvent(e);
}

void SpectrogramView::hideEvent(QHideEvent* e)
{
    if (holdsOutput_) state_.releaseRecentOutput();
    holdsOutput_ = false;
    StateView<SpectrogramSnapshot>::hideEvent(e);
}

SegmentButton* SpectrogramView::fftButton(FFTSize s) const
{
    const auto& all = spectrogram::allSizes();
    const auto it = std::find(all.begin(), all.end(), s);
    return sizeButtons_[size_t(it - all.begin())];
}

void SpectrogramView::setFFTSize(FFTSize s)
{
    // The live picture switches at once; a file picture keeps the size it was made with.
    fftSize_ = s;
    for (FFTSize each : spectrogram::allSizes()) fftButton(each)->setChecked(each == s);
    ring_.setFFTSize(int(s));
    update();
}

QRectF SpectrogramView::contentRect() const
{
    const qreal top = headerHeight();
    return QRectF(0, top, width(), std::max<qreal>(0, height() - top));
}

QString SpectrogramView::statusText() const
{
    if (snapshot().live || !offline_.empty()) return {};
    if (analysis_->isAnalyzing()) return QStringLiteral("Analyzing audio...");
    if (!analysis_->failure().isEmpty()) return QStringLiteral("Analysis failed: ") + analysis_->failure();
    return QStringLiteral("Load an audio file to view spectrogram");
}

SpectrogramSnapshot SpectrogramView::read(const EngineState& s) const
{
    SpectrogramSnapshot v;
    v.live = displaysource::isLiveMode(s);
    if (v.live) v.scope = displaysource::liveSamples(s);
    v.sampleRate = float(std::max<uint32_t>(s.currentSampleRate.get(), 44100));
    v.loadedFileName = s.loadedFileName.get();
    return v;
}

void SpectrogramView::apply(const SpectrogramSnapshot& now, const SpectrogramSnapshot& was)
{
    if (now.loadedFileName != was.loadedFileName) analysis_->fileChanged();
    analyzeProjectAudio();
    if (now.live) {
        // Coming back to the live picture starts an empty ring.
        if (!was.live) {
            ring_.clear();
            frameCounter_ = 0;
        }
        if (++frameCounter_ >= kFramesPerColumn) {
            frameCounter_ = 0;
            ring_.addColumn(now.scope, now.sampleRate);
        }
    }
    update(contentRect().toAlignedRect());
    if (now.live != was.live || now.loadedFileName != was.loadedFileName) update();
}

void SpectrogramView::analyzeProjectAudio()
{
    const std::optional<std::string> path = displaysource::findProjectAudioPath(state_);
    if (!path || analysis_->isAnalyzing() || analysis_->hasAnalyzed()) return;
    const int n = int(fftSize_);
    analysis_->start([this, path = *path, n](const std::atomic<bool>& cancelled) -> AnalysisRun::Outcome {
        auto loaded = AudioAnalyzer::loadAudioFile(path);
        if (auto* error = std::get_if<QString>(&loaded)) return *error;
        const AudioAnalyzer::MonoAudio& audio = std::get<AudioAnalyzer::MonoAudio>(loaded);
        SpectralProfile profile = AudioAnalyzer::analyzeSpectrum(audio.samples, audio.sampleRate);
        if (cancelled) return QStringLiteral("cancelled");
        auto columns = spectrogram::fileColumns(audio.samples, int(audio.sampleRate), n, cancelled);
        QImage picture = offlinePicture(columns);
        const int rate = int(audio.sampleRate);
        return std::function<void()>([this, profile = std::move(profile), columns = std::move(columns),
                                      picture = std::move(picture), rate]() mutable {
            profile_ = std::move(profile);
            offline_ = std::move(columns);
            offlineImage_ = std::move(picture);
            offlineSampleRate_ = rate;
        });
    });
}

void SpectrogramView::resizeEvent(QResizeEvent* e)
{
    StateView<SpectrogramSnapshot>::resizeEvent(e);
    layoutHeader();
}

void SpectrogramView::layoutHeader()
{
    // Right to left: the range texts, then the size buttons.
    const QFont range = ZelvarFonts::themed(8);
    qreal x = width() - kPadH - displaypaint::textWidth(QStringLiteral("20 kHz"), range) - 8 -
              displaypaint::textWidth(QStringLiteral("20 Hz"), range) - kSpacing - 2;
    const qreal h = headerHeight();
    for (auto it = sizeButtons_.rbegin(); it != sizeButtons_.rend(); ++it) {
        const QSize s = (*it)->sizeHint();
        x -= s.width();
        (*it)->setGeometry(int(x), int((h - s.height()) / 2), s.width(), s.height());
        x -= 4;
    }
}

void SpectrogramView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ZelvarColors::bgInset());
    const bool live = snapshot().live;

    // Header.
    const QRectF header(0, 0, width(), headerHeight());
    p.fillRect(header, ZelvarColors::bgSurface());
    const QRectF row = header.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    qreal x = displaypaint::textAt(p, row.left(), row, QStringLiteral("SPECTROGRAM"), ZelvarFonts::themed(9, QFont::Bold),
                                   ZelvarColors::textSecondary());
    if (analysis_->isAnalyzing()) {
        x += kSpacing;
        displaypaint::spinner(p, QRectF(x, row.center().y() - 6, 12, 12), analysis_->spinPhase(), ZelvarColors::textSecondary());
        x += 12;
    }
    if (profile_) {
        x = displaypaint::textAt(p, x + kSpacing, row, QString::asprintf("LUFS: %.1f", double(profile_->lufs)),
                                 ZelvarFonts::themed(8, QFont::Bold), ZelvarColors::accentPrimary());
        displaypaint::textAt(p, x + kSpacing, row, QString::asprintf("DR: %.1f dB", double(profile_->dynamicRangeDB)),
                             ZelvarFonts::themed(8, QFont::Bold), ZelvarColors::textSecondary());
    }
    const QFont rangeFont = ZelvarFonts::themed(8);
    const qreal kHz = displaypaint::textWidth(QStringLiteral("20 kHz"), rangeFont) + 1;
    displaypaint::textAt(p, row.right() - kHz, row, QStringLiteral("20 kHz"), rangeFont, ZelvarColors::textDisabled());
    displaypaint::textAt(p, row.right() - kHz - 8 - displaypaint::textWidth(QStringLiteral("20 Hz"), rangeFont) - 1, row,
                         QStringLiteral("20 Hz"), rangeFont, ZelvarColors::textDisabled());
    const qreal fftLeft = sizeButtons_.front()->geometry().left();
    const QFont fftFont = ZelvarFonts::themed(8, QFont::Bold);
    displaypaint::textAt(p, fftLeft - 4 - displaypaint::textWidth(QStringLiteral("FFT"), fftFont) - 1, row,
                         QStringLiteral("FFT"), fftFont, ZelvarColors::textSecondary());

    const QRectF area = contentRect();
    if (area.isEmpty()) return;
    if (!live && offline_.empty()) {
        p.setPen(ZelvarColors::textDisabled());
        QRectF box = area;
        if (analysis_->isAnalyzing()) {
            displaypaint::spinner(p, QRectF(area.center().x() - 8, area.center().y() - 22, 16, 16), analysis_->spinPhase(),
                                  ZelvarColors::textDisabled());
            box.translate(0, 6);
            p.setFont(ZelvarFonts::themed(9));
        } else {
            p.setFont(ZelvarFonts::themed(10));
        }
        p.setPen(ZelvarColors::textDisabled());
        p.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignCenter | Qt::TextWordWrap, statusText());
        return;
    }

    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (live) {
        // Oldest column on the left, the newest at the right edge.
        const QImage& img = ring_.image();
        const int cur = ring_.currentColumn();
        const qreal colW = area.width() / spectrogram::kColumns;
        const int older = spectrogram::kColumns - cur;
        p.drawImage(QRectF(area.left(), area.top(), colW * older, area.height()), img,
                    QRectF(cur, 0, older, img.height()));
        if (cur > 0)
            p.drawImage(QRectF(area.left() + colW * older, area.top(), colW * cur, area.height()), img,
                        QRectF(0, 0, cur, img.height()));
    } else if (!offlineImage_.isNull()) {
        p.drawImage(area, offlineImage_);
    }

    // Frequency labels, spread evenly from top to bottom.
    static const char* const labels[] = {"10k", "4k", "1k", "250", "60"};
    const QFont labelFont = ZelvarFonts::themed(7, QFont::Medium);
    p.setFont(labelFont);
    p.setPen(ZelvarColors::textDisabled());
    const qreal lh = QFontMetricsF(labelFont).height();
    const qreal gap = (area.height() - 5 * lh) / 6;
    for (int i = 0; i < 5; ++i) {
        const QRectF box(area.left() + 2, area.top() + gap * (i + 1) + lh * i, kLabelColumn - 2, lh);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(labels[i]));
    }
}

} // namespace zv
