// EngineState: the instruments' controller maps installed into the MIDI input (learned
// mappings stay on top of them), the pad map, and the controller colours, names and replica
// mirror.
#include <algorithm>

#include "bridge/midi/MidiInput.h"
#include "platform/Log.h"
#include "state/ControllerMaps.h"
#include "state/EngineState.h"

namespace zv {

const CCMap& EngineState::ccMap(const InstrumentMode& mode) { return ControllerMaps::shownMap(mode); }

std::optional<std::string> EngineState::paramName(const InstrumentMode& mode, uint32_t paramId)
{
    const ParamNames& names = ControllerMaps::shownNames(mode);
    if (auto it = names.find(paramId); it != names.end()) return it->second;
    return std::nullopt;
}

std::optional<Color> EngineState::controllerColor(uint32_t paramId, const InstrumentMode& mode)
{
    // The lowest control carrying the parameter decides, so the colour never depends on order.
    const CCMap& map = ccMap(mode);
    const auto hit = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.second == paramId; });
    if (hit == map.end()) return std::nullopt;
    for (const ControllerZone& z : ControllerMaps::controllerZones())
        if (std::find(z.ccNumbers.begin(), z.ccNumbers.end(), hit->first) != z.ccNumbers.end()) return z.accentColor;
    return std::nullopt;
}

void EngineState::installCCMap(const CCMap& map)
{
    ensureMidiInput()->installCCMap(map);
}

void EngineState::installControllerCCMap()
{
    const CCMap& map = ControllerMaps::controllerCCMap();
    installCCMap(map);
    log::errorLine("[MIDI-MAP] Loaded " + std::to_string(map.size()) + " controller CCs (dedicated 4-stage engine)");
}

void EngineState::mirrorControllerVisual(uint8_t cc, uint8_t value)
{
    const float x = static_cast<float>(value) / 127.0f;
    const bool on = value > 63;
    auto indexIn = [cc](const auto& list) -> std::optional<std::size_t> {
        const auto it = std::find(std::begin(list), std::end(list), cc);
        if (it == std::end(list)) return std::nullopt;
        return static_cast<std::size_t>(it - std::begin(list));
    };
    static constexpr uint8_t green[] = {41, 42, 43, 44, 57, 58, 59, 60};
    static constexpr uint8_t blue[] = {73, 74, 75, 76, 89, 90, 91, 92};
    static constexpr uint8_t akaiFaders[] = {19, 23, 27, 31, 49, 53, 57, 61};
    // The first group holding the control takes it, so one control moves one element.
    auto write = [&](auto change) { controllerState.modify([&](auto& p) { change(*p); }); };
    if (cc >= 21 && cc <= 28) return write([&](ControllerState& c) { c.lkKnobs[cc - 21] = x; });
    if (cc == 71) return write([&](ControllerState& c) { c.lkMasterFader = x; });
    if (cc >= 72 && cc <= 79) return write([&](ControllerState& c) { c.lkFaders[cc - 72] = x; });
    for (std::size_t row = 0; row < 3; ++row)
        if (auto i = indexIn(ControllerMaps::lcxlKnobCCs()[row]))
            return write([&](ControllerState& c) { c.lcxlKnobs[row][*i] = x; });
    if (cc >= 5 && cc <= 12) return write([&](ControllerState& c) { c.lcxlFaders[cc - 5] = x; });
    if (auto i = indexIn(green)) return write([&](ControllerState& c) { c.lcxlButtonsGreen[*i] = on; });
    if (auto i = indexIn(blue)) return write([&](ControllerState& c) { c.lcxlButtonsBlue[*i] = on; });
    for (std::size_t row = 0; row < 3; ++row)
        if (auto i = indexIn(ControllerMaps::akaiKnobCCs()[row]))
            return write([&](ControllerState& c) { c.akaiKnobs[row][*i] = x; });
    if (auto i = indexIn(akaiFaders)) return write([&](ControllerState& c) { c.akaiFaders[*i] = x; });
}

class MidiMapper : public MidiMappingFeature {
public:
    explicit MidiMapper(EngineState& s) : s_(s) {}

    void setupPadInstrumentMap() override
    {
        s_.midiPadInstrumentMap = EngineState::defaultPadInstrumentMap();
        s_.midiPadActivationChannel = uint8_t{9};
        log::errorLine("[MIDI-MAP] Pad instrument map: 8 instruments on notes 36-43 ch10");
    }

    void loadCCMapForInstrument(const InstrumentMode& mode) override
    {
        const CCMap* map = ControllerMaps::installedMap(mode);
        if (!map) return; // the earlier installation stays in force
        s_.installCCMap(*map);
        log::errorLine("[MIDI-MAP] Loaded " + std::to_string(map->size()) + " CCs for " +
                       InstrumentMode::caseName(mode.kind));
    }

    void updateControllerVisual(uint8_t cc, uint8_t value) override { s_.mirrorControllerVisual(cc, value); }

private:
    EngineState& s_;
};

void EngineState::installMidiMapping() { features_.midiMapping.install(std::make_shared<MidiMapper>(*this)); }

} // namespace zv
