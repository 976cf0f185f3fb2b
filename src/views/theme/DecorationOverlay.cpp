#include "views/theme/DecorationOverlay.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

namespace zv {

DecorationOverlay::DecorationOverlay(QWidget* host, Painter paint) : QWidget(host), paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    raise();
    if (host->isVisible()) show();
}

void DecorationOverlay::setPainter(Painter paint) {
    paint_ = std::move(paint);
    update();
}

bool DecorationOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
        case QEvent::ChildAdded:
            // A child added later would lie over the decoration.
            if (static_cast<QChildEvent*>(event)->child() != this) raise();
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DecorationOverlay::paintEvent(QPaintEvent*) {
    if (!paint_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(rect()));
}

} // namespace zv
