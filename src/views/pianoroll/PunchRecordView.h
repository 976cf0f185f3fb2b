#pragma once
// The punch-recording panel: header with the bar-and-beat position and the recording or armed
// badge; the punch buttons and the two punch-point readouts; the stretch of the loaded file
// around the punch range; the progress through the range; pre-roll, tempo and crossfade. While
// on screen it polls the playhead 30 times a second (PunchRecorder::tick).
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "views/StateView.h"
#include "views/pianoroll/PunchRecorder.h"

namespace zv {

class HorizontalSlider;

struct PunchRecordSnapshot {
    uint64_t punchIn = 0, punchOut = 0;
    bool punchEnabled = false, isPlaying = false, isRecording = false;
    uint32_t loadedSampleRate = 0;
    double loadedDuration = 0;
    std::vector<float> overview;
    bool operator==(const PunchRecordSnapshot&) const = default;
};

class PunchRecordView : public StateView<PunchRecordSnapshot> {
    Q_OBJECT
public:
    enum class Control { setIn, setOut, arm, clear, preRoll, bars1, bars2, bars4, bpmDown, bpmUp };

    explicit PunchRecordView(EngineState& state, QWidget* parent = nullptr);
    // Tests drive the panel with a transport of their own.
    PunchRecordView(EngineState& state, PunchRecorder::Transport transport, QWidget* parent = nullptr);

    PunchRecorder& recorder() { return recorder_; }
    QRectF rectOf(Control c) const;
    bool isEnabled(Control c) const;
    void press(Control c);
    QRectF waveformRect() const;
    QRectF progressBarRect() const;
    bool isPolling() const { return timer_.isActive(); }
    QSize sizeHint() const override { return {640, 200}; }

protected:
    PunchRecordSnapshot read(const EngineState& s) const override;
    void apply(const PunchRecordSnapshot&, const PunchRecordSnapshot&) override { relayout(); }
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    struct Layout {
        qreal headerH, controlTop, controlH, waveTop, waveH, progressTop, progressH, detailTop, detailH;
        std::vector<std::pair<Control, QRectF>> buttons;
        QRectF inReadout, outReadout, position, bpmValue, xfadeValue, badge;
        QRectF xfadeSlider;
        qreal preRollLabelX, bpmLabelX, xfadeLabelX;
    };
    Layout layout() const;
    void relayout();
    void poll();
    void paintWaveform(QPainter& p, const QRectF& r) const;
    void paintProgress(QPainter& p, const Layout& l) const;

    PunchRecorder recorder_;
    QTimer timer_;
    HorizontalSlider* xfade_;
};

} // namespace zv
