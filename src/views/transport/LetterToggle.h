#pragma once
// A one-letter toggle of the toggles row (F, P, I, T, S): the letter in heavy type on a metal
// tile, lit in its own colour with a soft glow while its flag is on.
#include "views/transport/BarButton.h"

namespace zv {

class LetterToggle : public BarButton {
    Q_OBJECT
public:
    // `on`: colour while on; `off`: the letter's colour while off (drawn at 70%).
    LetterToggle(const QString& letter, QColor on, QColor off, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    const QString& letter() const { return letter_; }
    QColor letterColor() const;

protected:
    void paintBeneath(QPainter& p, const QRectF& face) override;
    void paintFace(QPainter& p, const QRectF& face) override;

private:
    void drawFace(QPainter& p, const QRectF& face) const;

    QString letter_;
    QColor onColor_, offColor_;
    bool on_ = false;
};

} // namespace zv
