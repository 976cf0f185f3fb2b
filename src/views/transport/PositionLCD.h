#pragma once
// The position display: time (minutes, seconds, milliseconds) over bar and beat, glowing on an
// LCD face with scanlines. It repaints only when one of its texts changes, at most once per
// display frame since the position arrives with the engine's display-rate poll.
#include <QWidget>

#include <cstdint>

namespace zv {

class PositionLCD : public QWidget {
    Q_OBJECT
public:
    explicit PositionLCD(QWidget* parent = nullptr);

    void setValues(uint64_t samples, uint32_t sampleRate, double bpm, int beatsPerBar);
    const QString& timeText() const { return time_; }
    const QString& barBeatText() const { return barBeat_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    static void paintBackground(QPainter& p, const QRectF& r);
    static void paintOverlay(QPainter& p, const QRectF& r);

    QString time_;
    QString barBeat_;
};

} // namespace zv
