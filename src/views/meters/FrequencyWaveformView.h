#pragma once
// The frequency-coloured waveform: a min/max line per pixel column, coloured by the
// zero-crossing estimate of the column's dominant frequency (orange-red lows … blue highs).
// It draws the engine's live output while that sounds, else the whole analysed project file;
// the header shows the file's loudness, pitch and tempo.
#include <QColor>

#include <optional>
#include <string>
#include <vector>

#include "ai/AudioAnalyzer.h"
#include "views/StateView.h"


namespace zv {

class AnalysisRun;

struct FrequencyWaveformSnapshot {
    bool live = false;
    std::vector<float> scope; // the live block (empty when not live)
    float sampleRate = 44100; // the live rate, at least 44100
    std::optional<std::string> loadedFileName;
    bool operator==(const FrequencyWaveformSnapshot&) const = default;
};

class FrequencyWaveformView : public StateView<FrequencyWaveformSnapshot> {
public:
    explicit FrequencyWaveformView(EngineState& state, QWidget* parent = nullptr);
    ~FrequencyWaveformView() override;

    QSize sizeHint() const override { return QSize(420, 220); }

    static const QColor& lowColor();
    static const QColor& lowMidColor();
    static const QColor& midColor();
    static const QColor& midHighColor();
    static const QColor& highColor();
    static std::vector<float> stereoToMono(const std::vector<float>& interleaved);
    static float zeroCrossingFrequency(const float* samples, int start, int end, float sampleRate);
    static QColor frequencyToColor(float hz);
    static QColor interpolateColor(const QColor& a, const QColor& b, double t);

    // One drawn column: its extremes (clamped to ±1) and colour.
    struct Column {
        float lo = 1, hi = -1;
        QRgb colour = 0;
        bool empty = true;
    };
    static std::vector<Column> columns(const std::vector<float>& mono, int n, float sampleRate);

    const std::vector<float>& offlineSamples() const { return offlineSamples_; }
    float detectedPitch() const { return detectedPitch_; }
    double detectedBPM() const { return detectedBPM_; }
    const std::optional<SpectralProfile>& spectralProfile() const { return profile_; }
    const AnalysisRun& analysis() const { return *analysis_; }
    QRectF drawingRect() const;

protected:
    FrequencyWaveformSnapshot read(const EngineState& s) const override;
    void apply(const FrequencyWaveformSnapshot& now, const FrequencyWaveformSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;

private:
    void analyzeProjectAudio();

    std::vector<float> offlineSamples_;
    float offlineSampleRate_ = 48000;
    float detectedPitch_ = 0;
    double detectedBPM_ = 0;
    std::optional<SpectralProfile> profile_;
    // The file's columns for the last drawn width (the file is read once per width, not per paint).
    std::vector<Column> offlineColumns_;
    int offlineColumnsWidth_ = -1;
    AnalysisRun* analysis_;
};

} // namespace zv
