#pragma once
// Which panel covers the whole content area for a tab id. Outside panel mode, the layer whose
// id equals the tab (exactly, case and all) shows its panel across the content area, above a
// pitch strip and a waveform editor (one layer: over the whole area); in panel mode no layer
// shows. Ids are unique across the layers, so at most one holds; an id no layer knows shows
// nothing here.
//
// The table only names panel types; the factories live in PanelRegistry.cpp.
#include <string>
#include <vector>

#include "views/main/PanelRoute.h"

namespace zv {

class FullWidthRouter {
public:
    FullWidthRouter() = delete;

    struct Layer {
        std::string id;
        int layer;         // 1…36, in stacking order; one layer may hold several ids
        const char* panel; // type name
        PanelWrap wrap;
        bool focusable;
        ColorRef background;
        LayerContainer container = LayerContainer::overWaveform;
    };
    static const std::vector<Layer>& layers();

    // The background of the vintage poly panel's layer and of the shared-memory interface host.
    static QColor vintagePolyPanelBlack() { return QColor::fromRgbF(0.06f, 0.06f, 0.08f); }
    static QColor forthUIBackground() { return QColor::fromRgbF(0.024f, 0.024f, 0.047f); }

    static PanelRoute route(const std::string& tab, bool panelMode);
};

} // namespace zv
