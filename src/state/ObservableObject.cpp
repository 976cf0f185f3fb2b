#include "state/ObservableObject.h"

namespace zv {

void ObservableObject::announceChange()
{
    ++announcementCount_;
    flush_.request(this, [this] { emit changed(); });
}

} // namespace zv
