#pragma once
// The built-in catalogue of what the workstation offers: 25 categories, 170 features. Each
// feature id doubles as an action id of the main window's feature dispatcher. The table is
// built once and never changes; every query below reads it afresh (170 entries need no index).
#include <QColor>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zv {

enum class FeatureStatus { working, partial, placeholder, newFeature };

// The raw text of a status ("working", "partial", "placeholder", "new") and back; any other
// text is no status.
std::string featureStatusText(FeatureStatus s);
std::optional<FeatureStatus> featureStatusFrom(const std::string& text);

struct Feature {
    std::string id;    // kebab-case, unique across the catalogue
    std::string label;
    std::optional<std::string> shortcut; // display text only, never bound
    std::string description;             // one line, searched
    std::vector<std::string> tags;       // neither shown nor searched
    FeatureStatus status = FeatureStatus::working;
    bool featured = false;
    bool operator==(const Feature&) const = default;
};

struct FeatureCategory {
    std::string id;
    std::string label;
    std::string iconId;
    std::vector<Feature> features;
    bool operator==(const FeatureCategory&) const = default;
};

namespace featureCatalog {

const std::vector<FeatureCategory>& categories();
// The featured ids shown apart, as the ones only this application has.
const std::set<std::string>& uniqueIds();
std::vector<Feature> allFeatures();

// The search text lower-cased and stripped of leading and trailing spaces and tabs.
std::string normalisedQuery(const std::string& searchQuery);
// Label, then description, then id contain the normalised, non-blank query.
bool matches(const Feature& f, const std::string& normalised);

// All categories for a blank query; otherwise each category with its matching features, in
// table order, categories without a match left out.
std::vector<FeatureCategory> filteredCategories(const std::string& searchQuery);
// The featured features, filtered by a non-blank query.
std::vector<Feature> highlightedFeatures(const std::string& searchQuery);
int statusCount(FeatureStatus s);
// Read from the active theme at each call (the placeholder colour is a theme colour).
QColor statusColor(FeatureStatus s);

} // namespace featureCatalog

} // namespace zv
