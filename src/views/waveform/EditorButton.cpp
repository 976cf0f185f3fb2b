#include "views/waveform/EditorButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace zv {

EditorButton::EditorButton(QSize size, Face face, std::function<void()> action, QWidget* parent)
    : QWidget(parent), size_(size), face_(std::move(face)), action_(std::move(action))
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size_);
    setAttribute(Qt::WA_Hover);
}

void EditorButton::setFixedFaceSize(QSize s)
{
    if (s == size_) return;
    size_ = s;
    setFixedSize(s);
    updateGeometry();
}

void EditorButton::paintEvent(QPaintEvent*)
{
    if (!face_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    face_(p, QRectF(rect()), hovered_, pressed_);
}

void EditorButton::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    if (onHover_) onHover_(true);
    update();
}

void EditorButton::leaveEvent(QEvent*)
{
    hovered_ = false;
    if (onHover_) onHover_(false);
    update();
}

void EditorButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void EditorButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    if (isEnabled() && rect().contains(e->position().toPoint()) && action_) action_();
}

void EditorButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && doubleClick_) doubleClick_();
    else mousePressEvent(e);
}

} // namespace zv
