#pragma once
// What the poly-synth editor keeps between showings: its panel state (shared, so the engine can
// hold a weak reference to it) and the editor's own settings (LFO 3 and 4, the engine path, the
// layout and tab, the display bends). The main window keeps one for the life of its content, so
// leaving the editor and coming back keeps everything the user set.
#include <memory>
#include <optional>
#include <string_view>

#include "views/instruments/panel/InstrumentPanelState.h"
#include "views/instruments/polysynth/BendAlgo.h"

namespace zv {

struct RiroDurevEditorModel {
    enum class PanelTab { hero, oscA, oscB, mixer, filter, ampEnv, fltEnv, master, mod, fx };
    enum class LayoutMode { grid, vTabs, hTabs };
    using LFOShape = InstrumentPanelState::LFOShape;

    std::shared_ptr<InstrumentPanelState> state = std::make_shared<InstrumentPanelState>();
    bool showGuide = false;
    float lfo3Rate = 1.0f, lfo3Depth = 0;
    LFOShape lfo3Shape = LFOShape::sine;
    float lfo4Rate = 0.5f, lfo4Depth = 0;
    LFOShape lfo4Shape = LFOShape::triangle;
    bool useFactory = false;
    LayoutMode layoutMode = LayoutMode::vTabs;
    PanelTab panelTab = PanelTab::hero;
    float oscABend = 0, oscBBend = 0;
    float lfo1Bend = 0, lfo2Bend = 0, lfo3Bend = 0, lfo4Bend = 0;
    BendAlgo bendAlgo = BendAlgo::smooth; // the hero wave's drag kernel

    struct TabInfo {
        PanelTab tab;
        const char* raw;
        const char* label;
        const char* icon;
    };
    static constexpr TabInfo tabs[] = {
        {PanelTab::hero, "hero", "WAVE", "waveform"},
        {PanelTab::oscA, "oscA", "OSC A", "a.square"},
        {PanelTab::oscB, "oscB", "OSC B", "b.square"},
        {PanelTab::mixer, "mixer", "MIXER", "slider.horizontal.3"},
        {PanelTab::filter, "filter", "FILTER", "line.3.horizontal.decrease"},
        {PanelTab::ampEnv, "ampEnv", "AMP", "chart.line.uptrend.xyaxis"},
        {PanelTab::fltEnv, "fltEnv", "FLT ENV", "chart.line.flattrend.xyaxis"},
        {PanelTab::master, "master", "MASTER", "dial.medium"},
        {PanelTab::mod, "mod", "MOD", "repeat"},
        {PanelTab::fx, "fx", "FX", "wand.and.stars"},
    };
    static const TabInfo& info(PanelTab t) { return tabs[static_cast<int>(t)]; }
    static std::optional<PanelTab> tabFromRaw(std::string_view raw)
    {
        for (const auto& t : tabs)
            if (raw == t.raw) return t.tab;
        return std::nullopt;
    }
    static const char* layoutRaw(LayoutMode m)
    {
        static constexpr const char* raw[] = {"grid", "vTabs", "hTabs"};
        return raw[static_cast<int>(m)];
    }
    static std::optional<LayoutMode> layoutFromRaw(std::string_view raw)
    {
        for (int i = 0; i < 3; ++i)
            if (raw == layoutRaw(static_cast<LayoutMode>(i))) return static_cast<LayoutMode>(i);
        return std::nullopt;
    }
    // The engine's LFO shape number: sine 0, triangle 1, square 2, saw 3, random 4.
    static int64_t lfoShapeInt(LFOShape s) { return static_cast<int64_t>(s); }
};

} // namespace zv
