#pragma once
// Which parameter of the controller instrument (ids 0-7) each control of the on-screen
// controller replicas drives, and the captions of those ids.
#include <array>
#include <map>
#include <string>

namespace zv {

using ParamIdRow = std::array<int, 8>;
using ParamIdRows = std::array<ParamIdRow, 3>;

inline constexpr ParamIdRows lcxlKnobParamIds{{{1, 2, 1, 2, 7, 3, 4, 5}, {3, 4, 5, 6, 7, 1, 2, 7}, {1, 2, 3, 4, 5, 6, 7, 0}}};
inline constexpr ParamIdRows akaiKnobParamIds = lcxlKnobParamIds;
inline constexpr ParamIdRow lcxlFaderParamIds{7, 1, 2, 3, 4, 5, 6, 7};
inline constexpr ParamIdRow akaiFaderParamIds{7, 1, 2, 3, 4, 5, 6, 7};
inline constexpr ParamIdRow lkKnobParamIds{1, 2, 3, 4, 5, 6, 1, 7};
inline constexpr ParamIdRow lkFaderParamIds{7, 1, 2, 3, 4, 5, 6, 1};

inline const std::map<int, std::string>& controllerParamLabel()
{
    static const std::map<int, std::string> labels{{0, "SHAPE"}, {1, "CUTOFF"}, {2, "RESO"},    {3, "ATTACK"},
                                                   {4, "DECAY"}, {5, "SUSTAIN"}, {6, "RELEASE"}, {7, "GAIN"}};
    return labels;
}

} // namespace zv
