#pragma once
// The channel equaliser's response display: a grid (centre line, ±12 dB lines, verticals at
// 100 Hz, 1 kHz and 10 kHz), the summed response of the low shelf, the mid peak and the high
// shelf as a curve over a log-frequency axis with a faint fill beneath, and the frequency
// labels at the foot of the verticals.
#include <QWidget>

namespace zv {

struct EqCurveSettings {
    float lowFreq = 80, lowGain = 0;
    float midFreq = 1000, midGain = 0, midQ = 1;
    float highFreq = 10000, highGain = 0;
    bool operator==(const EqCurveSettings&) const = default;
};

class EqCurveView : public QWidget {
    Q_OBJECT
public:
    explicit EqCurveView(QWidget* parent = nullptr);

    void setSettings(const EqCurveSettings& s);
    const EqCurveSettings& settings() const { return settings_; }

    // The summed magnitude response in dB at `hz` (shelves of slope 1, a peak of the mid Q).
    static double responseDb(const EqCurveSettings& s, double hz);
    // The axis: 100 Hz at 0.15 of the width, one decade per 0.3 of it.
    static double frequencyAt(double x, double width);
    static double xFor(double hz, double width);
    // The height of a response: the centre for 0 dB, the ±12 dB lines at 0.33 of the height.
    static double yFor(double dB, double height);

    QSize sizeHint() const override { return {200, 60}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EqCurveSettings settings_;
};

} // namespace zv
