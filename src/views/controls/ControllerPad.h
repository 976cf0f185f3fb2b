#pragma once
// A display-only pad of the on-screen controller replicas: a rounded square with a caption,
// lit in its colour while its flag is on and dark (a faint outline, a dimmed caption) while off.
#include <QWidget>

#include "views/theme/ZelvarColors.h"

namespace zv {

class ControllerPad : public QWidget {
    Q_OBJECT
public:
    struct Look {
        qreal inset;
        qreal radius;
        qreal captionSize;
    };
    static constexpr Look look{2, 5, 6.5};

    ControllerPad(QString label, ColorRef color, QWidget* parent = nullptr) : ControllerPad(look, std::move(label), color, parent) {}

    void setOn(bool on);
    bool isOn() const { return on_; }
    const QString& label() const { return label_; }
    // The pad's shape in the widget.
    QRectF shape() const;

protected:
    ControllerPad(Look look, QString label, ColorRef color, QWidget* parent);
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
    QString label_;
    ColorRef color_;
    bool on_ = false;
};

} // namespace zv
