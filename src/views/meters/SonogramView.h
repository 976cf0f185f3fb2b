#pragma once
// The scrolling spectrogram: while the engine sounds, a column of the live output's spectrum
// every third display frame scrolls in from the right (256 logarithmic rows, 20 Hz … 20 kHz,
// −90 … 0 dB); otherwise the analysed project file as up to 512 columns, with its loudness and
// dynamic range in the header.
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "ai/AudioAnalyzer.h"
#include "views/StateView.h"
#include "views/meters/FrequencyColumns.h"


namespace zv {

class AnalysisRun;
class SegmentButton;

struct SpectrogramSnapshot {
    bool live = false;
    std::vector<float> scope; // the live block (empty when not live)
    float sampleRate = 44100; // the live rate, at least 44100
    std::optional<std::string> loadedFileName;
    bool operator==(const SpectrogramSnapshot&) const = default;
};

class SpectrogramView : public StateView<SpectrogramSnapshot> {
public:
    explicit SpectrogramView(EngineState& state, QWidget* parent = nullptr);
    ~SpectrogramView() override;

    QSize sizeHint() const override { return QSize(420, 320); }

    FFTSize fftSize() const { return fftSize_; }
    void setFFTSize(FFTSize s);
    SegmentButton* fftButton(FFTSize s) const;
    const spectrogram::Ring& ring() const { return ring_; }
    const std::vector<std::vector<float>>& offlineColumns() const { return offline_; }
    const std::optional<SpectralProfile>& profile() const { return profile_; }
    int offlineSampleRate() const { return offlineSampleRate_; }
    const AnalysisRun& analysis() const { return *analysis_; }
    // What the content shows when it is neither live nor a file picture; empty otherwise.
    QString statusText() const;
    QRectF contentRect() const;

protected:
    SpectrogramSnapshot read(const EngineState& s) const override;
    void apply(const SpectrogramSnapshot& now, const SpectrogramSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void analyzeProjectAudio();
    void layoutHeader();

    FFTSize fftSize_ = FFTSize::s1024;
    spectrogram::Ring ring_;
    int frameCounter_ = 0;
    std::optional<SpectralProfile> profile_;
    std::vector<std::vector<float>> offline_;
    QImage offlineImage_; // one pixel per cell, row 0 at the bottom
    int offlineSampleRate_ = 48000;
    AnalysisRun* analysis_;
    std::vector<SegmentButton*> sizeButtons_;
    bool holdsOutput_ = false;
};

} // namespace zv
