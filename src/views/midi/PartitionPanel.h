#pragma once
// The controller panel's partition selector: the eight partition modes as a two-column grid of
// buttons (a glyph of group-coloured dots and the mode's name) with the chosen mode's
// allocation below. Pressing a button stores its mode in the bound selection; nothing else.
#include <QColor>
#include <QWidget>

#include "views/main/Binding.h"
#include "views/midi/PartitionMode.h"

namespace zv {

class PartitionPanel : public QWidget {
public:
    static const QColor bgSurface;

    PartitionPanel(Binding<PartitionMode> selected, QColor accent, QWidget* parent = nullptr);

    QRectF buttonRect(PartitionMode m) const;
    // Centres of a button's glyph dots, in the panel.
    std::vector<QPointF> dotCentres(PartitionMode m) const;
    QRectF detailRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    qreal buttonHeight() const;
    Binding<PartitionMode> selected_;
    QColor accent_;
};

} // namespace zv
