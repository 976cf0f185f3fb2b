#pragma once
// A small control of the editor that paints itself: its face is a painter given the control's
// rectangle and its hover and press flags; a click runs its action. It takes no keyboard focus.
#include <QWidget>

#include <functional>

namespace zv {

class EditorButton : public QWidget {
    Q_OBJECT
public:
    using Face = std::function<void(QPainter&, const QRectF&, bool hovered, bool pressed)>;
    EditorButton(QSize size, Face face, std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> a) { action_ = std::move(a); }
    // Called with true on entering and false on leaving.
    void setHoverHandler(std::function<void(bool)> h) { onHover_ = std::move(h); }
    void setDoubleClickAction(std::function<void()> a) { doubleClick_ = std::move(a); }
    void setFixedFaceSize(QSize s);
    bool hovered() const { return hovered_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QSize size_;
    Face face_;
    std::function<void()> action_, doubleClick_;
    std::function<void(bool)> onHover_;
    bool hovered_ = false, pressed_ = false;
};

} // namespace zv
