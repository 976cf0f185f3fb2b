#pragma once
// The dB marks beside the inspector's fader: six labels with a short bar each, placed at fixed
// fractions of the height from the bottom; they do not move with the fader.
#include <QString>
#include <QWidget>

#include <array>

namespace zv {

class DbScale : public QWidget {
    Q_OBJECT
public:
    struct Mark {
        const char* label;
        double position; // fraction of the height from the bottom
    };
    static const std::array<Mark, 6>& marks();
    // The centre height of a mark, from the top.
    static double markY(double position, double height) { return (1 - position) * height; }

    explicit DbScale(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {30, 200}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
