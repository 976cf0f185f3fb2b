#pragma once
// The drawings of the tone and filter tabs: the amplitude envelope, the low-pass response and
// the filter envelope's fall, each on a faint rounded box, redrawn from the model when shown.
#include <QPainterPath>
#include <QWidget>

#include "views/instruments/arp/analog/AnalogArpModel.h"

namespace zv {

class AnalogCurve : public QWidget {
    Q_OBJECT
public:
    enum class Kind { envelope, spectrum, filterEnvelope };
    AnalogCurve(Kind kind, const AnalogArpModel& model, QWidget* parent = nullptr);

    // The curve's path in a box of w by h, for painting and tests.
    static QPainterPath envelopePath(qreal w, qreal h, double a, double d, double s, double r);
    static QPainterPath spectrumPath(qreal w, qreal h, double cutoff, double resonance);
    static QPainterPath filterEnvelopePath(qreal w, qreal h, double depthPercent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Kind kind_;
    const AnalogArpModel& m_;
};

} // namespace zv
