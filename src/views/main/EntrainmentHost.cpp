#include "views/main/EntrainmentHost.h"

#include <array>
#include <utility>

namespace zv {

const char* EntrainmentHost::panelFor(const std::string& tab) {
    static constexpr std::array<std::pair<const char*, const char*>, 7> panels{{
        {"noe", "NOEView"},
        {"gbp", "GBPView"},
        {"hrs", "HRSView"},
        {"acl", "ACLView"},
        {"chaos", "ChaosEntrainmentView"},
        {"gamma", "GammaProtocolView"},
        {"gateway", "GatewayView"},
    }};
    for (const auto& [id, panel] : panels)
        if (tab == id) return panel;
    return "";
}

} // namespace zv
