#include "views/theme/ModalScrim.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/VisualEffectBlur.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

ModalScrim::ModalScrim(QWidget* parent, std::function<void()> onDismiss)
    : QWidget(parent), onDismiss_(std::move(onDismiss)) {
    blur_ = new VisualEffectBlur(VisualEffectBlur::Material::hudWindow, VisualEffectBlur::BlendingMode::behindWindow, this);
    blur_->setAttribute(Qt::WA_TransparentForMouseEvents);
    new DecorationOverlay(this, [](QPainter& p, const QRectF& r) { p.fillRect(r, black(0.35)); });
    setGeometry(parent->rect());
    blur_->setGeometry(rect());
    parent->installEventFilter(this);
}

bool ModalScrim::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        blur_->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ModalScrim::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void ModalScrim::mouseReleaseEvent(QMouseEvent* e) {
    // One click: a press and its release on the scrim.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (!click) return;
    emit dismissRequested();
    if (onDismiss_) onDismiss_();
}

} // namespace zv
