#pragma once
// The insert effect catalogue as the browser sheet shows it: the two built-in tables, the
// manifest that may replace the Forth table, and the browser's filters (category, favourites,
// search), sort order and favourites. Recomputed on every call; nothing is cached.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "views/effects/PluginEntry.h"
#include "views/effects/PluginManifest.h"

namespace zv {

class PluginCatalogue {
public:
    static const std::vector<PluginEntry>& forthPlugins();
    static const std::vector<PluginEntry>& nativeDSPPlugins();

    // The browser's state.
    std::string searchQuery;
    PluginCategory selectedCategory = PluginCategory::all;
    SortMode sortMode = SortMode::name;
    std::set<std::string> favorites;
    bool showFavoritesOnly = false;
    std::vector<PluginEntry> manifestPlugins;
    bool manifestLoaded = false;

    // The manifest's entries (when it had any) or the Forth table, then the native table.
    std::vector<PluginEntry> allPlugins() const;
    // allPlugins after the category, favourites and search filters, in the sort order.
    std::vector<PluginEntry> filteredPlugins() const;
    int64_t categoryCount(PluginCategory category) const;
    int64_t sourceCount(PluginSource source) const;
    void toggleFavorite(const std::string& id);
    bool isFavorite(const std::string& id) const { return favorites.count(id) > 0; }

    // Looks the manifest up once (until manifestLoaded is cleared) and reports the outcome on
    // standard output.
    void loadManifest(const PluginManifest::Places& places = PluginManifest::Places::application());

    static PluginCategory mapCategory(const std::string& word);

    // The built-in rows of one category (all: every row) whose name or description holds the
    // text, sorted by name: the insert parameter panel's list.
    static std::vector<PluginEntry> inlinePlugins(PluginCategory category, const std::string& search);

    // The insert effect of the engine that runs an entry ("Compressor (Native)" runs the
    // compressor), or none when no processor runs it.
    static std::optional<std::string> engineEffect(const PluginEntry& entry);

    // The entries matching a query: a name or description containing it, any letter case.
    static bool matches(const PluginEntry& e, const std::string& query);
    // Stable sort by the mode.
    static void sort(std::vector<PluginEntry>& list, SortMode mode);
};

} // namespace zv
