#pragma once
// The controller panel's constructor selector: one card per wave constructor (icon, name and
// two-line subtitle); the chosen card is tinted, marked with a dot and shows its control
// mapping. Pressing a card stores its constructor in the bound selection; nothing else.
#include <QColor>
#include <QWidget>

#include "views/main/Binding.h"
#include "views/midi/WaveConstructor.h"

namespace zv {

class WaveConstructorPanel : public QWidget {
public:
    static const QColor bgSurface;

    WaveConstructorPanel(Binding<WaveConstructor> selected, QColor accent, QWidget* parent = nullptr);

    QRectF cardRect(WaveConstructor c) const;
    // The selection dot and the mapping line of a card (empty when it is not chosen).
    QRectF dotRect(WaveConstructor c) const;
    QRectF mappingRect(WaveConstructor c) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {200, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    qreal cardHeight(bool selected) const;
    qreal headHeight() const;
    Binding<WaveConstructor> selected_;
    QColor accent_;
};

} // namespace zv
