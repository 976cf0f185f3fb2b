#pragma once
// A popover: a small window attached below its anchor with an arrow pointing up at it, on the
// panel background. A click outside closes it and goes no further (it does not also press what
// lies under the pointer, so a click on the anchor that closes the popover does not reopen it).
#include <QPointer>
#include <QWidget>

namespace zv {

class Popover : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal arrowHeight = 7;
    static constexpr qreal arrowWidth = 14;
    static constexpr qreal cornerRadius = 8;

    // Owned by `anchor`; shows `content` (taking ownership) under the arrow.
    Popover(QWidget* anchor, QWidget* content);

    QWidget* content() const { return content_; }
    QWidget* anchor() const { return anchor_; }
    // Places the popover under its anchor (kept on the anchor's screen) and shows it.
    void open();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QPainterPath outline() const;

    QPointer<QWidget> anchor_;
    QWidget* content_;
    qreal arrowX_ = 0;
};

} // namespace zv
