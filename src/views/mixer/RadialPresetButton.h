#pragma once
// A preset slot of the radial mixer's bar: its caption in a 28 × 22 rounded face, accent-tinted
// while it is the active slot.
#include <QAbstractButton>

namespace zv {

class RadialPresetButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RadialPresetButton(const QString& label, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return active_; }
    QSize sizeHint() const override { return {28, 22}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool active_ = false;
};

} // namespace zv
