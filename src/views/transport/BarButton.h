#pragma once
// What every button of the transport bar shares: a face of a fixed size, hover and press
// state, the key-hint badge, no keyboard focus. A click only emits clicked(); the panel that
// placed the button decides what it does. Shadows, glows and anything that overhangs the face
// (the badge, a status dot) are painted by the parent through a shadow layer, so they may reach
// beyond the button's rectangle.
#include <QAbstractButton>
#include <QMarginsF>

#include <optional>

class QVariantAnimation;

namespace zv {

class BarButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BarButton(QWidget* parent = nullptr);

    void setFaceSize(QSizeF size);
    QSizeF faceSize() const { return faceSize_; }
    // The hint shown in the badge; absent: no badge (an empty text still shows one).
    void setKeyHint(std::optional<QString> hint);
    const std::optional<QString>& keyHint() const { return keyHint_; }
    // 0 … 1 while the badge comes or goes, 1 while it is shown.
    qreal hintPresence() const { return hintPresence_; }
    bool isHovered() const { return hovered_; }
    // From the press until the release, wherever the pointer went meanwhile.
    bool isPressed() const { return pressed_; }
    // The whole button, face, badge and what reaches beyond, is painted at this opacity.
    void setOpacity(qreal opacity);
    qreal opacity() const { return opacity_; }
    // 1 at rest; 0.96 while pressed (for buttons that shrink when pressed).
    qreal pressScale() const { return scale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Shrinks to 96% while pressed (animated) and shows the pointing hand; both on by default.
    void setPressFeedback(bool scales, bool pointingHand);
    // How far what the parent paints may reach beyond the button.
    void setReach(QMarginsF reach);

    // Shadows and glows under the face (in the button's coordinates; may reach beyond).
    virtual void paintBeneath(QPainter&, const QRectF& /*face*/) {}
    virtual void paintFace(QPainter& p, const QRectF& face) = 0;
    // Marks over the face that may overhang it, such as a status dot, and whether there are any.
    virtual void paintOver(QPainter&, const QRectF& /*face*/) {}
    virtual bool hasMarksOver() const { return false; }
    // Where the badge lies: by default its bottom-trailing corner 2 points right of and below
    // the face's.
    virtual QRectF hintRect(const QRectF& face, const QString& hint) const;

    // Repaints the face and everything around it.
    void restyle();

    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void paintAround(QPainter& p, const QRectF& geometry);
    void paintOverhang(QPainter& p, const QRectF& face);
    void transform(QPainter& p) const;
    void animateScale(qreal to);

    QSizeF faceSize_{28, 26};
    std::optional<QString> keyHint_;
    QString shownHint_;
    qreal hintPresence_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    bool scales_ = true;
    qreal opacity_ = 1;
    qreal scale_ = 1;
    QMarginsF reach_{16, 16, 16, 16};
    QVariantAnimation* scaleAnimation_ = nullptr;
    QVariantAnimation* hintAnimation_ = nullptr;
};

} // namespace zv
