#pragma once
// The pattern tab's drawing: the steps on a ring (step 0 at the top, clockwise), onsets large and
// bright, rests small and dim; below it the same steps in a row.
#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

namespace zv {

class EuclideanRing : public QWidget {
    Q_OBJECT
public:
    EuclideanRing(std::function<std::vector<bool>()> pattern, QColor on, QColor dim, QWidget* parent = nullptr);
    // The centre of step i's dot on the ring.
    QPointF dotCentre(int i, int steps) const;
    QSize sizeHint() const override { return {240, 120 + 8 + 14}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<std::vector<bool>()> pattern_;
    QColor on_, dim_;
};

} // namespace zv
