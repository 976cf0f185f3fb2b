#pragma once
// Base of every view that shows engine state. It connects once to EngineState::changed(),
// reads the few fields it shows into a small snapshot and hands the snapshot on only when it
// differs from the last one, so an idle view never repaints because something else changed.
// Snapshot: a plain struct with operator== = default.
#include <QShowEvent>
#include <QWidget>

#include "state/EngineState.h"

namespace zv {

template <class Snapshot>
class StateView : public QWidget {
public:
    explicit StateView(EngineState& s, QWidget* parent = nullptr) : QWidget(parent), state_(s) {
        connect(&s, &EngineState::changed, this, [this] {
            if (isVisible()) pull(false);
        });
    }

    EngineState& engineState() const { return state_; }
    const Snapshot& snapshot() const { return last_; }

protected:
    virtual Snapshot read(const EngineState&) const = 0;             // only what is shown
    virtual void apply(const Snapshot& now, const Snapshot& was) = 0; // set children, update()

    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        pull(true);
    }

    EngineState& state_;

private:
    void pull(bool force) {
        Snapshot now = read(state_);
        if (!force && now == last_) return;
        const Snapshot was = std::move(last_);
        last_ = std::move(now);
        apply(last_, was);
    }

    Snapshot last_{};
};

} // namespace zv
