#include "views/controls/SideScrollArea.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace zv {

SideScrollArea::SideScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // setWidget makes the content opaque; the row's own background shows through instead.
    content->setAutoFillBackground(false);
}

QSize SideScrollArea::sizeHint() const {
    // A content of fixed height asks for that height, whatever its layout would like.
    return widget() ? widget()->sizeHint().expandedTo(widget()->minimumSize()) : QSize();
}

QSize SideScrollArea::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void SideScrollArea::wheelEvent(QWheelEvent* e) {
    const QPoint pixels = e->pixelDelta();
    const QPoint angle = e->angleDelta();
    const auto larger = [](QPoint d) { return std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y(); };
    const int delta = !pixels.isNull() ? larger(pixels) : larger(angle) / 4;
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() == 0 || delta == 0) {
        e->ignore();
        return;
    }
    bar->setValue(bar->value() - delta);
    e->accept();
}

} // namespace zv
