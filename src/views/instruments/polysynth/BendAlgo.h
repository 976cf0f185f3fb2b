#pragma once
// The kernels a drag on the hero wave bends its points with, and the wave-bend materials the
// engine bakes with, each with the names and descriptions the editor's buttons show.
#include <array>
#include <optional>
#include <string_view>

#include "state/FeatureTypes.h"

namespace zv {

enum class BendAlgo { cosine, smooth, spline, soft, chisel };

class BendAlgos {
public:
    BendAlgos() = delete;
    struct Info {
        BendAlgo algo;
        const char* raw;
        const char* fullName;
        const char* desc;
        float radius;
    };
    static const std::array<Info, 5>& all();
    static const Info& info(BendAlgo a) { return all()[static_cast<std::size_t>(a)]; }
    static std::optional<BendAlgo> fromRaw(std::string_view raw);
    // The kernel's weight at phase distance d < r: 1 at the cursor (2/3 for spline), 0 at r.
    static float weight(BendAlgo a, float d, float r);

    struct MaterialInfo {
        VuzuVedaMaterial material;
        const char* raw;
        const char* fullName;
        const char* desc;
    };
    static const std::array<MaterialInfo, 5>& materials();
    static const MaterialInfo& info(VuzuVedaMaterial m) { return materials()[static_cast<std::size_t>(m)]; }
};

} // namespace zv
