#pragma once
// The strip under the instrument panels that prints the instrument being played to a track:
// idle it names the instrument and offers "Add as Track"; while printing it shows a red dot,
// "Recording" with the instrument's name, the elapsed time, the capture's progress and STOP.
// The capture is the engine state's; the strip starts and stops it and shows what it publishes.
#include <string>

#include "views/StateView.h"

class QAbstractButton;

namespace zv {

struct PrintToTrackBarSnapshot {
    bool printing = false;
    float progress = 0;
    double elapsed = 0;
    std::string instrument;
    bool operator==(const PrintToTrackBarSnapshot&) const = default;
};

class PrintToTrackBar : public StateView<PrintToTrackBarSnapshot> {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;
    static constexpr qreal progressWidth = 60;

    explicit PrintToTrackBar(EngineState& state, QWidget* parent = nullptr);

    QAbstractButton* addButton() const { return add_; }
    QAbstractButton* stopButton() const { return stop_; }
    QString elapsedText() const;
    qreal progressFill() const;
    QString statusText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    PrintToTrackBarSnapshot read(const EngineState& s) const override;
    void apply(const PrintToTrackBarSnapshot& now, const PrintToTrackBarSnapshot& was) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void place();

    QAbstractButton* add_;
    QAbstractButton* stop_;
};

} // namespace zv
