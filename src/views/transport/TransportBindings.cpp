#include "views/transport/TransportBindings.h"

#include "views/main/ContentViewState.h"

namespace zv {

TransportBindings::Set TransportBindings::of(ContentViewState& v) {
    return Set{v.rightTab.binding(),
               {v.panelMode.binding(), v.showPluginBrowser.binding(), v.showFeaturesPanel.binding(),
                v.showPFactoryPanel.binding(), v.showIdeasPanel.binding(), v.showSettings.binding(),
                v.showTestMap.binding(), v.showBugMap.binding(), v.showKeyboardOverlay.binding(),
                v.showKeyHints.binding()}};
}

TransportBindings::TransportBindings(Set set, QObject* parent) : QObject(parent), set_(std::move(set)) {
    set_.rightTab.onChange(this, [this] { emit changed(); });
    for (const Binding<bool>& b : set_.flags) b.onChange(this, [this] { emit changed(); });
}

} // namespace zv
