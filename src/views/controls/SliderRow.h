#pragma once
// A labelled slider row of the instrument editors: the label in a fixed frame at the left, a
// thin slider taking the remaining width and the read-out in a fixed frame at the right. The
// row maps the slider's travel onto its range (linearly, or through the owner's own mapping, such
// as a logarithmic frequency) and reports each value; the owner writes its model and hands the
// value and the read-out back.
#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;

namespace zv {

class HorizontalSlider;

class SliderRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor label, readout, tint;
        qreal labelSize = 9, readoutSize = 10;
        QFont::Weight readoutWeight = QFont::Normal;
        int labelWidth = 80, readoutWidth = 56, spacing = 8;
    };
    SliderRow(const QString& label, double min, double max, const Look& look, QWidget* parent = nullptr);

    // A mapping of its own: position 0...1 to value, and back.
    void setMapping(std::function<double(double)> toValue, std::function<double(double)> toPosition);
    void setValue(double v);
    void setReadout(const QString& text);
    QString readout() const;
    HorizontalSlider* slider() const { return slider_; }
    double min() const { return min_; }
    double max() const { return max_; }
    // The value a slider position stands for (the same rule a drag uses).
    double valueAt(double position) const;

signals:
    void edited(double value);

private:
    double min_, max_;
    std::function<double(double)> toValue_, toPosition_;
    HorizontalSlider* slider_;
    QLabel* readout_;
};

} // namespace zv
