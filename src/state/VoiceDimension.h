#pragma once
// The voice vector's catalogue: 256 dimensions of one singing voice, each with a stable id
// (1...256, its place in the vector is id - 1), a name, a group, a range, a default, a unit, whether
// writing it reaches the voice code and which part of the voice it belongs to.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

enum class VoiceDimCategory : uint8_t {
    source, formant, nasal, geometry, envelope, vibrato, expression, ensemble, perVoice, derived,
    spatial, aiLatent
};

namespace voicedimcategory {
inline constexpr std::array<VoiceDimCategory, 12> allCases{
    VoiceDimCategory::source,   VoiceDimCategory::formant,    VoiceDimCategory::nasal,
    VoiceDimCategory::geometry, VoiceDimCategory::envelope,   VoiceDimCategory::vibrato,
    VoiceDimCategory::expression, VoiceDimCategory::ensemble, VoiceDimCategory::perVoice,
    VoiceDimCategory::derived,  VoiceDimCategory::spatial,    VoiceDimCategory::aiLatent};
const char* rawValue(VoiceDimCategory c);
// Exact raw values only ("Per-Voice", not "per-voice").
std::optional<VoiceDimCategory> fromRaw(std::string_view raw);
} // namespace voicedimcategory

// Only implemented dimensions are routed to the voice code; the others are stored and shown.
enum class VoiceDimStatus : uint8_t { implemented, uiOnly, planned };
enum class VoiceDimPartition : uint8_t { identity, performanceBaseline, derived, aiLatent };

struct VoiceDimension {
    int64_t id = 0;
    std::string name; // not unique: look dimensions up by id
    VoiceDimCategory category = VoiceDimCategory::source;
    float lower = 0, upper = 0; // closed range
    float defaultValue = 0;
    std::string unit;
    VoiceDimStatus status = VoiceDimStatus::planned;
    VoiceDimPartition partition = VoiceDimPartition::performanceBaseline;

    bool operator==(const VoiceDimension&) const = default;

    static constexpr int64_t kCount = 256;
    // The catalogue in id order (entry k has id k + 1), built once.
    static const std::vector<VoiceDimension>& all();
    // The dimension of an id, or null outside 1...256.
    static const VoiceDimension* byId(int64_t id);
    // The first dimension of that name, or null.
    static const VoiceDimension* byName(std::string_view name);
    // A fresh voice: the defaults in id order.
    static std::vector<float> defaults();
};

} // namespace zv
