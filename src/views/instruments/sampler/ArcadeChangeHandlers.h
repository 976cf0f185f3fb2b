#pragma once
// Forwards each edit of the sample player's settings to the engine once: a new play mode, rate,
// gain or loop point calls the matching sync operation of the state, which reads the current
// values itself. A value set to what it already held sends nothing.
#include <QObject>

namespace zv {

class ArcadeViewState;

class ArcadeChangeHandlers : public QObject {
public:
    explicit ArcadeChangeHandlers(ArcadeViewState& state, QObject* parent = nullptr);
};

} // namespace zv
