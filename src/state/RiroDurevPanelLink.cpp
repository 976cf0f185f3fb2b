#include "state/RiroDurevPanelLink.h"

#include <optional>

namespace zv {

namespace {
std::optional<RiroDurevPanelLink>& slot()
{
    static std::optional<RiroDurevPanelLink> link;
    return link;
}
} // namespace

void RiroDurevPanelLink::install(const RiroDurevPanelLink& link)
{
    if (link.writeBack && link.bendAround && link.keyTracking && link.velSensitivity) slot() = link;
}

const RiroDurevPanelLink* RiroDurevPanelLink::installed() { return slot() ? &*slot() : nullptr; }

} // namespace zv
