#pragma once
// One row of the insert effect catalogue and the vocabularies it is sorted and filtered by.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

enum class PluginCategory { all, eq, dynamics, reverb, delay, modulation, distortion, spatial, spectral, utility };
enum class SortMode { name, category, recent };
enum class PluginSource { forth, nativeDSP };

inline constexpr std::array<PluginCategory, 10> kPluginCategories{
    PluginCategory::all,        PluginCategory::eq,         PluginCategory::dynamics, PluginCategory::reverb,
    PluginCategory::delay,      PluginCategory::modulation, PluginCategory::distortion, PluginCategory::spatial,
    PluginCategory::spectral,   PluginCategory::utility};
inline constexpr std::array<SortMode, 3> kSortModes{SortMode::name, SortMode::category, SortMode::recent};

// "All", "EQ", "Dynamics" …; the symbol a category is drawn with.
QString rawValue(PluginCategory c);
QString categoryIcon(PluginCategory c);
// "Name", "Category", "Recent".
QString rawValue(SortMode m);
// "Forth", "Native".
QString rawValue(PluginSource s);

// A parameter as a manifest describes it (built-in rows have none).
struct PluginParamInfo {
    int64_t id = 0;
    std::string name;
    double min = 0, max = 1, defaultValue = 0;
    std::string unit;
    bool operator==(const PluginParamInfo&) const = default;
};

struct PluginEntry {
    std::string id;
    std::string name;
    PluginCategory category = PluginCategory::utility;
    std::string description;
    PluginSource source = PluginSource::forth;
    int64_t paramCount = 0;
    bool compiled = true;
    std::vector<PluginParamInfo> params;

    // Rows are the same entry when their ids are.
    bool operator==(const PluginEntry& o) const { return id == o.id; }
};

} // namespace zv
