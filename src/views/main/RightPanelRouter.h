#pragma once
// Which panel the right-hand panel shows for a tab id. Rows are tested in order by exact,
// case-sensitive equality, first match wins. A panel-mode-only row shows the empty view while
// the window is not in panel mode (the full-width router shows those tabs then). An id that no
// row knows shows the mixer console, in either mode.
//
// The table only names panel types; the factories live in PanelRegistry.cpp, so adding a panel
// never changes this table.
#include <string>
#include <vector>

#include "views/main/PanelRoute.h"

namespace zv {

class RightPanelRouter {
public:
    RightPanelRouter() = delete;

    struct Row {
        std::string id;
        int row;           // first group 1…36, second group 101…156
        const char* panel; // type name
        bool panelModeOnly;
        PanelWrap wrap;
        qreal minWidth = 0;
    };
    // In test order; the seven entrainment ids share one row.
    static const std::vector<Row>& rows();
    static constexpr int fallbackRow = 0;

    static PanelRoute route(const std::string& tab, bool panelMode);
};

} // namespace zv
