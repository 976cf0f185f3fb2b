#pragma once
// The waterfall spectrum: how the spectrum evolves over time, as a flat heat map or a 3D stack
// of spectra, from the engine's live output (a row every hop) or from the loaded file's
// overview (one pass in the background). Colour map, frequency scale, FFT and hop size, 3D and
// freeze in the control bar; zoom (Ctrl+wheel or pinch) and pan (drag) on the display; floor,
// ceiling and angle sliders; a cursor readout and a status line.
#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"
#include "views/meters/WaterfallAnalysis.h"

class QAbstractButton;
class QComboBox;
class QScrollArea;
class QSlider;
class QTimer;

namespace zv {

class AnalysisRun;
class PackedRealFFT;
class SegmentButton;

struct WaterfallSnapshot {
    bool live = false;
    std::optional<std::string> loadedFileName;
    bool operator==(const WaterfallSnapshot&) const = default;
};

class WaterfallSpectrumView : public StateView<WaterfallSnapshot> {
    Q_OBJECT
public:
    explicit WaterfallSpectrumView(EngineState& state, QWidget* parent = nullptr);
    ~WaterfallSpectrumView() override;

    QSize sizeHint() const override { return QSize(460, 720); }

    // Settings (the control bar's actions).
    WaterfallColorMap colorMap() const { return colorMap_; }
    WaterfallFreqScale freqScale() const { return freqScale_; }
    WaterfallFFTSize fftSize() const { return fftSize_; }
    WaterfallHopSize hopSize() const { return hopSize_; }
    bool is3DMode() const { return is3DMode_; }
    bool isFrozen() const { return isFrozen_; }
    float dbFloor() const { return dbFloor_; }
    float dbCeiling() const { return dbCeiling_; }
    double perspectiveAngle() const { return perspectiveAngle_; }
    double freqZoom() const { return freqZoom_; }
    double freqPanOffset() const { return freqPanOffset_; }
    void setColorMap(WaterfallColorMap m);
    void setFreqScale(WaterfallFreqScale s);
    void setFFTSize(WaterfallFFTSize s);
    void setHopSize(WaterfallHopSize s);
    void set3DMode(bool on);
    void setFrozen(bool on);
    void setDbFloor(float v);
    void setDbCeiling(float v);
    void setPerspectiveAngle(double v);
    void setFreqZoom(double z);
    void setFreqPanOffset(double p);
    void resetZoom();

    // State and analysis.
    const std::vector<SpectrogramRow>& currentRows() const;
    const std::vector<SpectrogramRow>& liveRows() const { return liveRows_; }
    const std::vector<SpectrogramRow>& spectrogramRows() const { return spectrogramRows_; }
    bool isLiveMode() const;
    bool isAnalyzing() const;
    bool hasAnalyzed() const;
    int64_t sampleRate() const { return sampleRate_; }
    QString statusText() const;
    float normalizeDb(float v) const { return waterfall::normalizeDb(v, dbFloor_, dbCeiling_); }
    bool hasFFTSetup() const { return fft_ != nullptr; }
    int hannWindowLength() const { return int(hannWindow_.size()); }
    bool liveTimerRunning() const;
    int liveTimerIntervalMs() const;
    // One tick of the live timer (the timer calls it).
    void liveTick();

    // The cursor over the display.
    const std::optional<QPointF>& cursorPosition() const { return cursorPosition_; }
    float cursorFrequency() const { return cursorFrequency_; }
    float cursorTimeMs() const { return cursorTimeMs_; }
    float cursorAmplitudeDb() const { return cursorAmplitudeDb_; }
    void updateCursor(const QPointF& at, const QSizeF& size);
    void clearCursor();

    struct Band {
        int start = 0, end = 0, count = 0, visible = 1;
    };
    Band visibleBand(int bins) const;
    static QString formatFreq(float hz);

    // The parts a user touches, for tests.
    QWidget* display() const { return display_; }
    QComboBox* colorMapPicker() const { return mapPicker_; }
    SegmentButton* freqScaleButton(WaterfallFreqScale s) const;
    SegmentButton* fftSizeButton(WaterfallFFTSize s) const;
    SegmentButton* hopSizeButton(WaterfallHopSize s) const;
    QAbstractButton* threeDButton() const { return threeD_; }
    QAbstractButton* freezeButton() const { return freeze_; }
    QAbstractButton* resetZoomButton() const { return resetZoom_; }
    QSlider* floorSlider() const { return floorSlider_; }
    QSlider* ceilingSlider() const { return ceilingSlider_; }
    QSlider* angleSlider() const { return angleSlider_; }
    QWidget* cursorReadout() const { return cursorReadout_; }

protected:
    WaterfallSnapshot read(const EngineState& s) const override;
    void apply(const WaterfallSnapshot& now, const WaterfallSnapshot& was) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void setupFFT();
    void destroyFFT();
    void stopLiveTimer();
    void startLiveTimer();
    void analyzeOrStartLive();
    void analyzeOffline();
    void reanalyze();
    void refresh();

    WaterfallColorMap colorMap_ = WaterfallColorMap::magma;
    WaterfallFreqScale freqScale_ = WaterfallFreqScale::log;
    WaterfallFFTSize fftSize_ = WaterfallFFTSize::s2048;
    WaterfallHopSize hopSize_ = WaterfallHopSize::h512;
    float dbFloor_ = -90, dbCeiling_ = 0;
    bool is3DMode_ = false, isFrozen_ = false;
    std::vector<SpectrogramRow> spectrogramRows_, liveRows_;
    AnalysisRun* analysis_;
    std::optional<QPointF> cursorPosition_;
    float cursorFrequency_ = 0, cursorTimeMs_ = 0, cursorAmplitudeDb_ = -120;
    double freqZoom_ = 1, freqPanOffset_ = 0, perspectiveAngle_ = 30;
    QTimer* liveTimer_;
    std::unique_ptr<PackedRealFFT> fft_;
    std::vector<float> hannWindow_, frame_, scratch_, power_;
    int64_t sampleRate_ = 48000;
    bool holdsOutput_ = false;

    QScrollArea* scroll_;
    QWidget* header_;
    QWidget* display_;
    QWidget* axis_;
    QWidget* cursorReadout_;
    QWidget* cursorDivider_;
    QWidget* status_;
    QComboBox* mapPicker_;
    std::vector<SegmentButton*> scaleButtons_, fftButtons_, hopButtons_;
    QAbstractButton* threeD_;
    QAbstractButton* freeze_;
    QAbstractButton* resetZoom_;
    QSlider* floorSlider_;
    QSlider* ceilingSlider_;
    QSlider* angleSlider_;
    QWidget* angleRow_;
    QWidget* floorText_;
    QWidget* ceilingText_;
    QWidget* angleText_;
};

} // namespace zv
