#pragma once
// The console's header: "MIXER" with its red glow, the channel badge ("5 CH") and the master
// bus's peak read-outs (L and R in dB) on an LCD plate.
#include <QWidget>

namespace zv {

class MixerHeader : public QWidget {
    Q_OBJECT
public:
    explicit MixerHeader(QWidget* parent = nullptr);

    void setChannelCount(int count);
    void setPeaks(float left, float right);
    QString badgeText() const;
    QString leftText() const { return left_; }
    QString rightText() const { return right_; }
    // Title colour: a fixed red that does not follow the theme.
    static QColor titleColor() { return QColor::fromRgbF(0.95f, 0.35f, 0.25f); }
    QRectF badgeRect() const;
    QRectF peakRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int channels_ = 0;
    QString left_, right_;
};

} // namespace zv
