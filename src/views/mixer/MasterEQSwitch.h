#pragma once
// The master equaliser's small on/off switch: a capsule track, accent while on, with a round
// thumb at the end of its state.
#include <QAbstractButton>

namespace zv {

class MasterEQSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit MasterEQSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
