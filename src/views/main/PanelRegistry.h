#pragma once
// The panels the main window can build, by the type name its routers, regions and modal layer
// use ("MixerView", "TransportView", "SettingsPanelView" …). The routers never change: they map
// a panel tab id to a type name, and this registry maps the type name to a factory. A type
// without a factory is not built yet; wherever it would appear, the window shows nothing, and
// the README lists it among the panels the window cannot show yet.
//
// Adding a panel is one line in the table of PanelRegistry.cpp (and the panel's include):
//
//     {"MixerView", panel<MixerView>},                       // created as MixerView(engine)
//     {"ChoirSidebarView", [](const PanelContext& c) {       // or a factory of its own
//          return new ChoirSidebarView(c.engine, c.view.panelMode.binding()); }},
//
// A factory returns a new widget without a parent; the window places it, shows it and deletes
// it when its tab is left. Every router and region that names the type picks the line up.
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "views/main/Binding.h"

namespace zv {

class EngineState;
class ContentViewState;

// What a factory is given.
struct PanelContext {
    EngineState& engine;
    // The window's presentation state: bindings of its fields, the selected track, the objects
    // the window owns for the life of its content (ContentViewState::owned).
    ContentViewState& view;
    // The tab id being shown (the entrainment host picks its panel by it).
    std::string tab;
    // The flag through which a modal view closes itself; a constant true for panels shown in a
    // router.
    Binding<bool> isPresented = Binding<bool>::constant(true);
    // Hands a chosen feature id or view route to the window's feature dispatcher (the feature
    // catalogue and the showcase call it).
    std::function<void(const std::string&)> featureAction;
};

using PanelFactory = std::function<QWidget*(const PanelContext&)>;

// The factory of a panel created with the engine state alone.
template <class T>
QWidget* panel(const PanelContext& c) {
    return new T(c.engine);
}

class PanelRegistry {
public:
    using Table = std::map<QString, PanelFactory>;

    explicit PanelRegistry(Table table = {}) : table_(std::move(table)) {}

    // The application's panels (the table in PanelRegistry.cpp).
    static const PanelRegistry& application();

    // Builds the panel of `type` (owned by the caller), or nothing when it is not built yet.
    QWidget* build(const QString& type, const PanelContext& context) const;
    bool has(const QString& type) const { return table_.contains(type); }
    const Table& table() const { return table_; }

    // Every type name the window's routers, regions and modal layer name, sorted.
    static const std::vector<QString>& knownTypes();
    // The known types this registry cannot build.
    std::vector<QString> missingTypes() const;

    // The accent colour the transport bar's tab switcher gives a tab (the panel-mode bar uses
    // it), read at each call.
    static QColor tabAccent(const std::string& tab);

private:
    Table table_;
};

// The window's fixed regions and their type names.
namespace region {
inline const QString transport = QStringLiteral("TransportView");
inline const QString timeline = QStringLiteral("TimelineView");
inline const QString waveformEditor = QStringLiteral("WaveformEditorView");
inline const QString meters = QStringLiteral("MeterView");
inline const QString automationLane = QStringLiteral("AutomationPanelView");
inline const QString printToTrackBar = QStringLiteral("PrintToTrackBar");
inline const QString pipelineReadout = QStringLiteral("AudioPipelineReadout");
inline const QString pitchRibbon = QStringLiteral("PitchRibbon");
} // namespace region

} // namespace zv
