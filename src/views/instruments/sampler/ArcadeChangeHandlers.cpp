#include "views/instruments/sampler/ArcadeChangeHandlers.h"

#include "views/instruments/sampler/ArcadeViewState.h"

namespace zv {

void ArcadeChangeHandlers::attach(ArcadeViewState& state)
{
    if (!state.findChild<ArcadeChangeHandlers*>(QString(), Qt::FindDirectChildrenOnly)) new ArcadeChangeHandlers(state, &state);
}

ArcadeChangeHandlers::ArcadeChangeHandlers(ArcadeViewState& state, QObject* parent) : QObject(parent)
{
    using F = ArcadeViewState::Field;
    connect(&state, &ArcadeViewState::changed, this, [s = &state](F f) {
        switch (f) {
        case F::playMode: s->syncPlayMode(); break;
        case F::rate: s->syncRate(); break;
        case F::gain: s->syncGain(); break;
        case F::loopStart:
        case F::loopEnd: s->syncLoopPoints(); break;
        default: break;
        }
    });
}

} // namespace zv
