#pragma once
// Hops work onto the main (GUI) thread, always queued: the work runs on a later event-loop
// turn even when posted from the main thread itself.
#include <functional>

namespace zv {

// Returns false when there is no application object to run it.
bool onMain(std::function<void()> work);
bool isMainThread();

} // namespace zv
