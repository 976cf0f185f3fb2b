#pragma once
// The envelope drawing above the envelope sliders: attack up to the top, decay to the sustain
// level, a sustain plateau 0.3 time units wide, release to the baseline, with a dashed sustain
// guide and a dot on each corner, all inset 4 points.
#include <QPointF>
#include <QWidget>

#include <array>

namespace zv {

class EnvelopeCanvas : public QWidget {
public:
    explicit EnvelopeCanvas(QWidget* parent = nullptr);

    void setEnvelope(float attack, float decay, float sustain, float release);
    // The five corners for a face of w × h.
    static std::array<QPointF, 5> corners(qreal w, qreal h, float a, float d, float s, float r);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    float a_ = 0, d_ = 0, s_ = 0, r_ = 0;
};

} // namespace zv
