#pragma once
// The backdrop under a modal card: it covers its parent entirely with the blurred material and
// black at opacity 0.35, hiding what lies behind, and a click anywhere on it asks its owner to
// dismiss the card (it dismisses nothing itself). The card goes on top of it, in the same
// parent. No keys, no drags.
#include <QWidget>

#include <functional>

namespace zv {

class VisualEffectBlur;

class ModalScrim : public QWidget {
    Q_OBJECT
public:
    // Covers `parent` (following its size); `onDismiss` runs on each click.
    ModalScrim(QWidget* parent, std::function<void()> onDismiss = {});

    VisualEffectBlur* blur() const { return blur_; }

signals:
    void dismissRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::function<void()> onDismiss_;
    VisualEffectBlur* blur_;
    bool pressed_ = false;
};

} // namespace zv
