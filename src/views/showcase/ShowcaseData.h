#pragma once
// The feature showcase's table: sixty-five designs, each with a category, a status, a rating,
// a language tag, its texts, the source files behind it and, for some, the route of the panel
// that shows it. Built once; the queries read it afresh each time.
#include <QColor>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

enum class ShowcaseCategory { instruments, effects, generative, aiml, visualization, performance, collaboration,
                              utility, architecture };

enum class ShowcaseStatus { dsp, working, partial, uiOnly, specOnly, idea };

struct ShowcaseFile {
    std::string file;
    int64_t loc = 0;
    bool operator==(const ShowcaseFile&) const = default;
};

struct ShowcaseItem {
    int64_t id = 0;
    std::string title;
    ShowcaseCategory category = ShowcaseCategory::instruments;
    int64_t stars = 0;
    std::string summary;
    std::string detail;
    std::string whyHere;
    std::vector<ShowcaseFile> implementation;
    std::string language;
    ShowcaseStatus status = ShowcaseStatus::idea;
    std::optional<std::string> viewRoute;
    bool operator==(const ShowcaseItem&) const = default;
};

namespace showcase {

// The nine categories in their display order.
const std::array<ShowcaseCategory, 9>& allCases();
// The display label, which is also the raw value and the identity.
std::string categoryLabel(ShowcaseCategory c);
std::optional<ShowcaseCategory> categoryFrom(const std::string& raw);
// Read from the active theme for the architecture category.
QColor categoryColor(ShowcaseCategory c);

std::string statusRaw(ShowcaseStatus s);
std::string statusLabel(ShowcaseStatus s);
QColor statusColor(ShowcaseStatus s);
std::optional<ShowcaseStatus> statusFrom(const std::string& raw);

const std::vector<ShowcaseItem>& items();
// Table order; a category keeps only its items; a non-blank query (lower-cased, spaces and tabs
// trimmed) must occur in the title, summary, detail or language.
std::vector<ShowcaseItem> filteredItems(std::optional<ShowcaseCategory> category, const std::string& searchQuery);
int64_t categoryCount(ShowcaseCategory c);
int64_t statusCount(ShowcaseStatus s);
// Text, outline and fill colours of a language tag.
std::array<QColor, 3> languageColors(const std::string& language);
// The lines of all the item's files.
int64_t linesTotal(const ShowcaseItem& item);

} // namespace showcase

} // namespace zv
