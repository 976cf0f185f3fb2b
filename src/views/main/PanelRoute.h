#pragma once
// What a router decided for the current tab: which of its rows or layers holds, the panel type
// to build there and how the panel is wrapped. A route with a row but no panel is the empty
// view (the row holds, but shows nothing, as a panel-mode-only row outside panel mode does).
#include <QString>

#include "views/theme/ZelvarColors.h"

namespace zv {

enum class PanelWrap {
    none,                    // the panel itself, given the space
    fullFrame,               // the panel stretched over all the space
    verticalScroll,          // a vertical scroll view around the panel, indicators shown
    bothAxesScroll,          // a scroll view on both axes; the panel at least minWidth wide
    stretchedVerticalScroll, // a vertical scroll view; the panel stretched to its full width
};

enum class LayerContainer {
    overWaveform, // the panel above a pitch strip and a waveform editor
    fullHeight,   // the panel over the whole area
};

struct PanelRoute {
    int row = -1;  // the router's row or layer; -1: none holds
    QString panel; // type name; empty: the empty view
    PanelWrap wrap = PanelWrap::none;
    qreal minWidth = 0;
    bool focusable = true;
    // Full-width layers only.
    ColorRef background{&ThemePalette::bgPrimary};
    LayerContainer container = LayerContainer::overWaveform;

    bool holds() const { return row >= 0; }
    bool showsPanel() const { return row >= 0 && !panel.isEmpty(); }
    bool operator==(const PanelRoute&) const = default;
};

} // namespace zv
