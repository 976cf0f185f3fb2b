#pragma once
// Makes a modal card grow, rise and fade in each time it is shown: from 95 % size, 12 points
// lower and transparent to full size, in place and opaque, over 0.2 s on an ease-out curve.
// Showing the card again animates again; a card that stays shown never replays it. There is
// no exit animation.
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace zv {

class ModalEntryEffect;

class ModalEntryModifier : public QObject {
    Q_OBJECT
public:
    static constexpr int durationMs = 200;

    // Owned by `card`.
    explicit ModalEntryModifier(QWidget* card);

    bool appeared() const { return appeared_; }
    // 0 when the card comes into view, 1 once it has settled.
    qreal progress() const { return progress_; }
    qreal scale() const { return 0.95 + 0.05 * progress_; }
    qreal offsetY() const { return 12 * (1 - progress_); }
    qreal opacity() const { return progress_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();
    void finish();

    QWidget* card_;
    QVariantAnimation* animation_;
    ModalEntryEffect* effect_ = nullptr;
    bool appeared_ = false;
    qreal progress_ = 1;
};

// Applies the entry animation to a card.
ModalEntryModifier* modalEntry(QWidget* card);

} // namespace zv
