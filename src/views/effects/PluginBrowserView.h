#pragma once
// The plug-in browser sheet: a search bar (search field, favourites switch, sort menu, result
// count) over a category sidebar, the grid of effect cards and, while a card is selected, its
// detail column with "Add to Track", which loads the effect into the first free insert
// position of the window's selected track (of the master chain on the mix without one). The
// catalogue state lives while the sheet is shown; the favourites are kept in the settings.
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "views/effects/PluginCatalogue.h"
#include "views/main/Binding.h"

class QLineEdit;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolButton;

namespace zv {

class EngineState;

class PluginBrowserView : public QWidget {
    Q_OBJECT
public:
    // `selectedTrack`: the track "Add to Track" loads into (none: the master chain).
    PluginBrowserView(EngineState& engine, Binding<bool> isPresented,
                      Binding<std::optional<uint32_t>> selectedTrack = Binding<std::optional<uint32_t>>::constant(std::nullopt),
                      QWidget* parent = nullptr);

    PluginCatalogue& catalogue() { return catalogue_; }
    const std::optional<PluginEntry>& selectedPlugin() const { return selected_; }

    void setSearchQuery(const QString& text);
    void setCategory(PluginCategory category);
    void setSortMode(SortMode mode);
    void setShowFavoritesOnly(bool on);
    void toggleFavorite(const std::string& id);
    // Selects the entry, or clears the selection when it is the selected one.
    void toggleSelection(const PluginEntry& entry);
    // Loads the selected entry into the first free insert position of the selected track's
    // chain and closes the sheet; false (with the reason shown) when nothing can be added.
    bool addToTrack();
    // Why the selected entry cannot be added, or empty.
    QString addBlockedReason() const;

    // The favourites kept between openings.
    static std::set<std::string> savedFavorites();
    static void saveFavorites(const std::set<std::string>& ids);

    // Children, for tests and the screenshot.
    QLineEdit* searchField() const { return search_; }
    QAbstractButton* clearSearchButton() const { return clearSearch_; }
    QAbstractButton* favoritesButton() const { return favoritesSwitch_; }
    QToolButton* sortButton() const { return sort_; }
    QLabel* resultCount() const { return count_; }
    QWidget* sidebar() const { return sidebar_; }
    QWidget* grid() const { return grid_; }
    QWidget* detail() const { return detail_; }
    QAbstractButton* addButton() const { return add_; }
    QLabel* addMessage() const { return addMessage_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void refresh();

    EngineState& engine_;
    Binding<bool> isPresented_;
    Binding<std::optional<uint32_t>> selectedTrack_;
    PluginCatalogue catalogue_;
    std::optional<PluginEntry> selected_;

    QLineEdit* search_ = nullptr;
    QAbstractButton* clearSearch_ = nullptr;
    QAbstractButton* favoritesSwitch_ = nullptr;
    QToolButton* sort_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QScrollArea* gridScroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QWidget* detail_ = nullptr;
    QAbstractButton* add_ = nullptr;
    QLabel* addMessage_ = nullptr;
};

} // namespace zv
