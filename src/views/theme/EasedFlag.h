#pragma once
// A look that follows a flag (hovered, active) and changes over a short ease-in-out instead of
// at once. amount() runs from 0 (off) to 1 (on) and back; each step calls the owner's repaint,
// which repaints only what the flag changes. An animation runs only while the amount moves: a
// settled flag keeps no timer. A hidden owner takes the new look at once.
#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

namespace zv {

class EasedFlag : public QObject {
    Q_OBJECT
public:
    // `repaint` runs at every step; without one the owner's whole rectangle is repainted.
    EasedFlag(QWidget* owner, int durationMs, std::function<void()> repaint = {});

    void set(bool on);
    bool isOn() const { return on_; }
    // The eased share of the "on" look, 0...1.
    qreal amount() const;
    bool isMoving() const;
    int duration() const { return duration_; }

private:
    void step(qreal progress);

    QWidget* owner_;
    int duration_;
    std::function<void()> repaint_;
    QVariantAnimation* animation_ = nullptr;
    bool on_ = false;
    qreal progress_ = 0; // linear 0...1 towards "on"
};

} // namespace zv
