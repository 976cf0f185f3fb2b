#pragma once
// A modal card over the main window that comes and goes: a blurred scrim fading in over 0.15 s
// and a card settling from 97 % size, 12 points higher and transparent over 0.2 s. The search
// field (or whatever the card names) takes the keyboard 0.1 s after the card appears. dismiss()
// plays it all backwards and 0.15 s later clears the window's flag, which removes the modal;
// a click on the scrim dismisses it. The window removing it by its flag skips the exit.
#include <QWidget>

#include <functional>

#include "views/main/Binding.h"

class QVariantAnimation;
class QVBoxLayout;

namespace zv {

class ModalScrim;

// The card's face: panel fill, a header band painted by its owner (clipped to the rounded
// outline), the outline and the top shine.
class CardFace : public QWidget {
public:
    static constexpr qreal cornerRadius = 12;
    using BandPainter = std::function<void(QPainter&, const QRectF& band)>;

    // Its contents stack in `column()`, edge to edge.
    explicit CardFace(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }
    // The band is the header's rectangle across the card's width.
    void setHeader(QWidget* header, BandPainter paint) {
        header_ = header;
        band_ = std::move(paint);
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    BandPainter band_;
};

class CardModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrimMs = 150, cardMs = 200, focusDelayMs = 100, closeDelayMs = 150;

    CardModal(Binding<bool> isPresented, QWidget* parent = nullptr);

    void dismiss();
    bool appeared() const { return appeared_; }
    QWidget* card() const { return card_; }
    ModalScrim* scrim() const { return scrim_; }

protected:
    // The card's face, built by the subclass (the modal becomes its parent).
    void setCard(QWidget* card, QWidget* focusOnAppear);
    // The card's size for the screen showing the modal; fitted into the modal afterwards.
    virtual QSize cardSize(const QScreen* screen) const = 0;
    // Runs as the flag is cleared (the search text empties).
    virtual void closing() {}

    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void placeCard();
    void animate(bool in);

    Binding<bool> isPresented_;
    bool appeared_ = false;
    ModalScrim* scrim_;
    QWidget* card_ = nullptr;
    QWidget* focus_ = nullptr;
    QVariantAnimation* scrimFade_;
    QVariantAnimation* cardMotion_;
    class CardMotionEffect* cardEffect_ = nullptr;
    qreal cardProgress_ = 0;
};

} // namespace zv
