#pragma once
// A whole voice vector with a name, a creation time and tags, its JSON coding, and the built-in
// bank of 256 presets: 64 per voice family, 32 hand-made recipes and 32 made by rule.
#include <QDateTime>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "state/FeatureTypes.h"

namespace zv {

struct VoicePreset {
    std::string name;
    std::vector<float> dimensions; // 256 values in dimension id order
    QDateTime created;
    std::vector<std::string> tags;

    bool operator==(const VoicePreset&) const = default;

    // An object with the keys "name", "dimensions", "created" (ISO 8601 with milliseconds, UTC)
    // and "tags", in that order.
    nlohmann::ordered_json toJson() const;
    // All four keys are required and typed; other keys are ignored. A dimensions list of another
    // length than 256 decodes (loading it then does nothing). On failure, error says why.
    static std::optional<VoicePreset> fromJson(const nlohmann::json& j, std::string* error = nullptr);
};

namespace voicepresetbank {
// The bank in order: bass, tenor, alto, soprano, 64 each; built once, on first use.
const std::vector<VoicePreset>& presets();
std::vector<VoicePreset> generateAll();
// The family of a bank index (index / 64; indexes outside the bank are clamped to it).
VoiceFamily familyForIndex(int64_t index);
} // namespace voicepresetbank

} // namespace zv
