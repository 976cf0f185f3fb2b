#pragma once
// The fixed controller maps of the instrument families (control-change number to parameter id),
// their parameter names, the hardware controller zones and the control-number tables of the
// controller replicas. Built once on first use and never changed.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineTypes.h"
#include "state/TimelineTypes.h"

namespace zv {

using CCMap = std::map<uint8_t, uint32_t>;
using ParamNames = std::map<uint32_t, std::string>;

// One physical group of knobs or faders of a supported controller.
struct ControllerZone {
    std::string label;
    std::string brand;
    Color accentColor;
    std::vector<uint8_t> ccNumbers; // in the order of the physical controls
};

struct ControllerMaps {
    static const CCMap& riroDurevCCMap();
    static const CCMap& arpCCMap();
    static const CCMap& sculptorCCMap();
    static const CCMap& fiberCCMap();
    static const CCMap& arcadeCCMap();
    static const CCMap& customCCMap();
    static const CCMap& coreCCMap();
    static const CCMap& controllerCCMap();
    static const ParamNames& riroDurevParamNames();
    static const ParamNames& arpParamNames();
    static const ParamNames& sculptorParamNames();
    static const ParamNames& fiberParamNames();
    static const ParamNames& arcadeParamNames();
    static const ParamNames& customParamNames();
    static const ParamNames& coreParamNames();
    static const ParamNames& controllerParamNames();

    // The map and names a mode's panels show (empty for chorus and the modes without a map).
    static const CCMap& shownMap(const InstrumentMode& mode);
    static const ParamNames& shownNames(const InstrumentMode& mode);
    // The map installed into the engine when the mode becomes active: the shown map, the poly
    // synth's for chorus, none for the modes without a map.
    static const CCMap* installedMap(const InstrumentMode& mode);

    // In lookup order: the first zone holding a control number gives its colour.
    static const std::vector<ControllerZone>& controllerZones();
    using KnobRows = std::array<std::array<uint8_t, 8>, 3>;
    static const KnobRows& lcxlKnobCCs();
    static const KnobRows& akaiKnobCCs();
};

} // namespace zv
