#pragma once
// The vector scope: the stereo signal as a cloud of points, left against right (X/Y) or turned
// by 45 degrees (goniometer, "M/S"), with the phase correlation and, for an analysed file, the
// stereo width. It draws the engine's live output while that plays (a trace that fades from
// frame to frame), else the analysis of the project's audio file.
#include <QImage>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

#include "views/StateView.h"

class QAbstractButton;

namespace zv {

class AnalysisRun;

struct VectorscopeSnapshot {
    bool live = false;
    std::vector<float> scope; // the live block (empty when not live)
    std::optional<std::string> loadedFileName;
    bool operator==(const VectorscopeSnapshot&) const = default;
};

class VectorscopeView : public StateView<VectorscopeSnapshot> {
public:
    explicit VectorscopeView(EngineState& state, QWidget* parent = nullptr);
    ~VectorscopeView() override;

    QSize sizeHint() const override { return QSize(280, 300); }

    bool goniometerMode() const { return goniometerMode_; }
    // The correlation shown: live while the engine plays, else that of the analysed file.
    float shownCorrelation() const;
    float stereoWidth() const { return stereoWidth_; }
    bool hasOfflineResult() const { return !offlineLeft_.empty(); }
    const AnalysisRun& analysis() const { return *analysis_; }
    QAbstractButton* xyButton() const { return xy_; }
    QAbstractButton* msButton() const { return ms_; }
    QRectF displayRect() const;
    QString statusText() const;

protected:
    VectorscopeSnapshot read(const EngineState& s) const override;
    void apply(const VectorscopeSnapshot& now, const VectorscopeSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void analyzeProjectAudio();
    void setGoniometer(bool on);
    void drawLiveTrace(const std::vector<float>& block);

    bool goniometerMode_ = false;
    float correlation_ = 0;
    float offlineCorrelation_ = 0, stereoWidth_ = 0;
    bool hasProfile_ = false;
    std::vector<float> offlineLeft_, offlineRight_;
    AnalysisRun* analysis_;
    QAbstractButton* xy_;
    QAbstractButton* ms_;
    QImage trace_; // the live points, fading from frame to frame
};

} // namespace zv
