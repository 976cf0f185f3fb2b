#pragma once
// The bar's wordmark: three chrome bars and "ZELVAR" in wide-spaced capitals, warming to the
// accent and spreading a little while the pointer is over it.
#include <QWidget>

class QVariantAnimation;

namespace zv {

class Wordmark : public QWidget {
    Q_OBJECT
public:
    explicit Wordmark(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // 0 at rest … 1 hovered (animated over 0.2 seconds).
    qreal hoverProgress() const { return progress_; }
    qreal tracking() const { return 5 + 0.5 * progress_; }
    QColor textColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void animateTo(qreal target);

    bool hovered_ = false;
    qreal progress_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace zv
