#pragma once
// Forwards each edit of the sample player's settings to the engine once: a new play mode, rate,
// gain or loop point calls the matching sync operation of the state, which reads the current
// values itself. A value set to what it already held sends nothing. The handlers belong to the
// state, so two editors on one state (the right panel and the full-width layer) never send twice.
#include <QObject>

namespace zv {

class ArcadeViewState;

class ArcadeChangeHandlers : public QObject {
    Q_OBJECT
public:
    // Attaches handlers to the state once, however many editors show it.
    static void attach(ArcadeViewState& state);

    explicit ArcadeChangeHandlers(ArcadeViewState& state, QObject* parent = nullptr);
};

} // namespace zv
