#include "state/ControllerMaps.h"

#include <initializer_list>
#include <utility>

namespace zv {

namespace {

using Case = InstrumentMode::Case;

// One control number across the literal maps; -1: the map leaves the control out.
struct Row {
    uint8_t cc;
    int32_t riroDurev, arp, sculptor, fiber, arcade, custom, core;
};

// clang-format off
constexpr Row kRows[] = {
    {1, 32, 1, 4017, 22, 9, -1, 31},
    {5, 9, -1, -1, -1, -1, -1, 100},
    {6, 28, -1, -1, -1, -1, -1, 1},
    {7, 29, -1, -1, -1, -1, -1, 30},
    {8, 5, -1, -1, -1, -1, -1, 50},
    {9, 32, -1, 4016, 34, -1, -1, 51},
    {10, 7, -1, -1, -1, -1, -1, 52},
    {11, 8, -1, -1, -1, -1, -1, 53},
    {12, 33, -1, -1, -1, -1, -1, 31},
    {13, 0, -1, -1, -1, -1, -1, 0},
    {14, 1, -1, -1, -1, -1, -1, 1},
    {15, 2, -1, -1, -1, -1, -1, 8},
    {16, 4, -1, -1, -1, -1, -1, 5},
    {17, 9, -1, -1, -1, -1, -1, 2},
    {18, 3, -1, -1, -1, -1, -1, 3},
    {19, 31, -1, -1, -1, -1, -1, 9},
    {20, 32, 9, 4014, 37, -1, -1, 7},
    {21, 5, 10, 4009, 2, 0, 0, 50},
    {22, 6, 11, 4010, 4, -1, 1, 51},
    {23, 7, 12, 4007, 32, -1, 2, 52},
    {24, 8, 13, 4015, 0, -1, 3, 53},
    {25, 33, 14, 4017, 1, -1, 4, 30},
    {26, 38, 15, 4012, 15, -1, 5, 31},
    {27, 30, 16, 4013, 16, -1, 6, 1},
    {28, 39, 17, 4001, 38, -1, 7, 100},
    {29, 40, -1, -1, -1, -1, -1, 30},
    {30, 41, 1, 4024, 24, -1, -1, 31},
    {31, 42, -1, 4004, 25, -1, -1, 50},
    {32, 43, -1, 4005, 30, -1, -1, 51},
    {33, 44, -1, 4003, 31, -1, -1, 52},
    {34, 45, -1, 4018, 34, -1, -1, 53},
    {35, 46, -1, 4021, 33, -1, -1, 100},
    {36, 47, -1, 4016, 36, -1, -1, 38},
    {37, 31, -1, -1, 17, -1, -1, -1},
    {71, 38, 8, 4011, 23, 9, -1, 100},
    {72, 9, 1, 4002, 14, 9, 0, 100},
    {73, 28, 4, 4023, 9, -1, 1, 1},
    {74, 29, 5, 4025, 35, -1, 2, 30},
    {75, 5, 6, 4019, 5, -1, 3, 50},
    {76, 6, 9, 4020, 6, -1, 4, 51},
    {77, 7, 43, 4022, 7, -1, 5, 52},
    {78, 8, 7, 4006, 8, -1, 6, 53},
    {79, 33, 3, 4008, 22, -1, 7, 31},
};
// clang-format on

CCMap column(int32_t Row::*field)
{
    CCMap m;
    for (const Row& r : kRows)
        if (r.*field >= 0) m[r.cc] = static_cast<uint32_t>(r.*field);
    return m;
}

// Device groups of the controller instrument; a later pair replaces an earlier one.
void place(CCMap& m, std::initializer_list<uint8_t> ccs, std::initializer_list<uint32_t> ids)
{
    auto id = ids.begin();
    for (uint8_t cc : ccs) m[cc] = *id++;
}

ParamNames numbered(const char* prefix, uint32_t first, uint32_t count, uint32_t nameFrom)
{
    ParamNames names;
    for (uint32_t i = 0; i < count; ++i) names[first + i] = prefix + std::to_string(nameFrom + i);
    return names;
}

} // namespace

const CCMap& ControllerMaps::riroDurevCCMap()
{
    static const CCMap m = column(&Row::riroDurev);
    return m;
}

const CCMap& ControllerMaps::arpCCMap()
{
    static const CCMap m = column(&Row::arp);
    return m;
}

const CCMap& ControllerMaps::sculptorCCMap()
{
    static const CCMap m = column(&Row::sculptor);
    return m;
}

const CCMap& ControllerMaps::fiberCCMap()
{
    static const CCMap m = column(&Row::fiber);
    return m;
}

const CCMap& ControllerMaps::arcadeCCMap()
{
    static const CCMap m = column(&Row::arcade);
    return m;
}

const CCMap& ControllerMaps::customCCMap()
{
    static const CCMap m = column(&Row::custom);
    return m;
}

const CCMap& ControllerMaps::coreCCMap()
{
    static const CCMap m = column(&Row::core);
    return m;
}

const CCMap& ControllerMaps::controllerCCMap()
{
    static const CCMap m = [] {
        CCMap c;
        place(c, {21, 22, 23, 24, 25, 26, 27, 28}, {1, 2, 3, 4, 5, 6, 1, 7});          // Launchkey knobs
        place(c, {71, 72, 73, 74, 75, 76, 77, 78, 79}, {7, 7, 1, 2, 3, 4, 5, 6, 1});   // Launchkey faders
        place(c, {13, 14, 15, 16, 17, 18, 19, 20}, {1, 2, 1, 2, 7, 3, 4, 5});          // LCXL top row
        place(c, {5, 6, 7, 8, 9, 10, 11, 12}, {7, 1, 2, 3, 4, 5, 6, 7});               // LCXL faders
        place(c, {16, 20, 24, 28, 46, 50, 54, 58}, {2, 2, 4, 6, 1, 1, 3, 5});          // MIDImix knobs
        place(c, {19, 23, 27, 31, 49, 53, 57, 61}, {7, 1, 3, 5, 7, 1, 4, 6});          // MIDImix faders
        place(c, {1}, {1});                                                             // mod wheel
        return c;
    }();
    return m;
}

const ParamNames& ControllerMaps::riroDurevParamNames()
{
    static const ParamNames n = [] {
        ParamNames t{{0, "Shape A"},   {1, "Shape B"},   {2, "Cutoff"},   {3, "Detune"},  {4, "Reso"},
                     {5, "Attack"},    {6, "Decay"},     {7, "Sustain"},  {8, "Release"}, {9, "Level A"},
                     {10, "Morph A"},  {28, "Level B"},  {29, "Sub Lvl"}, {30, "Sub Oct"}, {31, "LFO Rate"},
                     {32, "LFO Dep"},  {33, "Flt Env"},  {38, "Glide"},   {39, "B Semi"}};
        t.merge(numbered("Bend ", 40, 8, 1));
        return t;
    }();
    return n;
}

const ParamNames& ControllerMaps::arpParamNames()
{
    static const ParamNames n{{1, "Amp"},      {2, "Pattern"},  {3, "Octaves"},  {4, "Gate"},    {5, "Tempo"},
                              {6, "Swing"},    {7, "Latch"},    {8, "Shape"},    {9, "Satur"},   {10, "Cutoff"},
                              {11, "Q"},       {12, "Attack"},  {13, "Decay"},   {14, "Sustain"}, {15, "Release"},
                              {16, "Detune"},  {17, "Mod Rate"}, {18, "Mod Filt"}, {19, "Mod Trem"}, {20, "Chaos"},
                              {21, "Drift"},   {43, "Breathe"}};
    return n;
}

const ParamNames& ControllerMaps::sculptorParamNames()
{
    static const ParamNames n{
        {4000, "Freq"},     {4001, "Morph"},   {4002, "Level"},   {4003, "P1 Mix"},  {4004, "Scale"},
        {4005, "Offset"},   {4006, "P2 Mix"},  {4007, "Drive"},   {4008, "P3 Mix"},  {4009, "Cutoff"},
        {4010, "Q"},        {4011, "P4 Mix"},  {4012, "Dly Time"}, {4013, "Dly FB"}, {4014, "P5 Mix"},
        {4015, "LFO Rate"}, {4016, "LFO Shp"}, {4017, "LFO Dep"}, {4018, "P6 Mix"},  {4019, "Attack"},
        {4020, "Release"},  {4021, "P7 Mix"},  {4022, "Gain"},    {4023, "Master"},  {4024, "B Detune"},
        {4025, "B Level"}};
    return n;
}

const ParamNames& ControllerMaps::fiberParamNames()
{
    static const ParamNames n{{0, "Shape"},     {1, "Flt Mode"},  {2, "Cutoff"},   {4, "Flt Q"},    {5, "Atk Rate"},
                              {6, "Dec Rate"},  {7, "Sustain"},   {8, "Rel Rate"}, {9, "Gain"},     {14, "Level"},
                              {15, "LFO2 Lvl"}, {16, "LFO2 Mul"}, {17, "LFO3 Rate"}, {22, "LFO1 Dep"}, {23, "Warp"},
                              {24, "FE Atk"},   {25, "FE Dec"},   {30, "FE Sus"},  {31, "FE Rel"},  {32, "LFO1 Rate"},
                              {33, "LFO2 Mul"}, {34, "LFO3 Lvl"}, {35, "Noise"},   {36, "Mode"},    {37, "Satur"},
                              {38, "Tone"}};
    return n;
}

const ParamNames& ControllerMaps::arcadeParamNames()
{
    static const ParamNames n{{0, "Rate"}, {9, "Level"}};
    return n;
}

const ParamNames& ControllerMaps::customParamNames()
{
    static const ParamNames n = numbered("Stage ", 0, 8, 0);
    return n;
}

const ParamNames& ControllerMaps::coreParamNames()
{
    static const ParamNames n{{0, "Shape A"}, {1, "Level"},   {2, "Octave"},  {3, "Semitone"}, {5, "PWM"},
                              {7, "Unison"},  {8, "Detune"},  {9, "Spread"},  {30, "Cutoff"},  {31, "Reso"},
                              {38, "Drive"},  {50, "Attack"}, {51, "Decay"},  {52, "Sustain"}, {53, "Release"},
                              {100, "Gain"}};
    return n;
}

const ParamNames& ControllerMaps::controllerParamNames()
{
    static const ParamNames n{{0, "Shape"}, {1, "Cutoff"},  {2, "Reso"},    {3, "Attack"},
                              {4, "Decay"}, {5, "Sustain"}, {6, "Release"}, {7, "Gain"}};
    return n;
}

namespace {

struct Family {
    const CCMap* map;
    const ParamNames* names;
};

Family familyOf(const InstrumentMode& mode)
{
    using M = ControllerMaps;
    switch (mode.kind) {
    case Case::synth: return {&M::riroDurevCCMap(), &M::riroDurevParamNames()};
    case Case::arp:
    case Case::analogArp:
    case Case::quickArp:
    case Case::euclideanArp:
    case Case::chordArp:
    case Case::droneArp:
    case Case::randomArp:
    case Case::bassArp: return {&M::arpCCMap(), &M::arpParamNames()};
    case Case::sculptor: return {&M::sculptorCCMap(), &M::sculptorParamNames()};
    case Case::fiber: return {&M::fiberCCMap(), &M::fiberParamNames()};
    case Case::arcade: return {&M::arcadeCCMap(), &M::arcadeParamNames()};
    case Case::universal: return {&M::coreCCMap(), &M::coreParamNames()};
    case Case::custom: return {&M::customCCMap(), &M::customParamNames()};
    case Case::controller: return {&M::controllerCCMap(), &M::controllerParamNames()};
    default: return {nullptr, nullptr};
    }
}

} // namespace

const CCMap& ControllerMaps::shownMap(const InstrumentMode& mode)
{
    static const CCMap none;
    const Family f = familyOf(mode);
    return f.map ? *f.map : none;
}

const ParamNames& ControllerMaps::shownNames(const InstrumentMode& mode)
{
    static const ParamNames none;
    const Family f = familyOf(mode);
    return f.names ? *f.names : none;
}

const CCMap* ControllerMaps::installedMap(const InstrumentMode& mode)
{
    // The chorus synthesizer plays with the poly synth's controls.
    if (mode.kind == Case::chorus) return &riroDurevCCMap();
    return familyOf(mode).map;
}

const std::vector<ControllerZone>& ControllerMaps::controllerZones()
{
    static const std::vector<ControllerZone> zones = [] {
        auto run = [](uint8_t from, uint8_t to) {
            std::vector<uint8_t> v;
            for (int c = from; c <= to; ++c) v.push_back(static_cast<uint8_t>(c));
            return v;
        };
        return std::vector<ControllerZone>{
            {"LAUNCHKEY KNOBS", "Novation", {0.9, 0.3, 0.1}, run(21, 28)},
            {"LAUNCHKEY FADERS", "Novation", {0.9, 0.3, 0.1}, run(71, 79)},
            {"LCXL TOP", "Novation", {0.9, 0.2, 0.2}, run(13, 20)},
            {"LCXL MID", "Novation", {0.9, 0.6, 0.1}, run(21, 28)},
            {"LCXL BOT", "Novation", {0.9, 0.8, 0.1}, run(29, 36)},
            {"LCXL FADERS", "Novation", {0.5, 0.5, 0.5}, run(5, 12)},
            {"SMC-PAD KNOBS", "M-VAVE", {0.0, 0.75, 0.65}, run(30, 37)},
            {"STARRYPAD", "STARRYPAD", {0.6, 0.4, 0.9}, {20, 21, 9, 28}},
        };
    }();
    return zones;
}

const ControllerMaps::KnobRows& ControllerMaps::lcxlKnobCCs()
{
    static const KnobRows rows{{{13, 14, 15, 16, 17, 18, 19, 20},
                                {21, 22, 23, 24, 25, 26, 27, 28},
                                {29, 30, 31, 32, 33, 34, 35, 36}}};
    return rows;
}

const ControllerMaps::KnobRows& ControllerMaps::akaiKnobCCs()
{
    static const KnobRows rows{{{16, 20, 24, 28, 46, 50, 54, 58},
                                {17, 21, 25, 29, 47, 51, 55, 59},
                                {18, 22, 26, 30, 48, 52, 56, 60}}};
    return rows;
}

} // namespace zv
