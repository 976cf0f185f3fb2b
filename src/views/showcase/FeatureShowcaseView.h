#pragma once
// The feature showcase over the main window: a category sidebar, a grid of design cards grouped
// by category and filtered as the user types, and, for the selected card, a detail column whose
// "Try It" hands the card's route to the window's dispatcher and closes the showcase. The
// header's counts always describe the whole table.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QScrollArea>

#include "views/features/CardModal.h"
#include "views/showcase/ShowcaseData.h"

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace zv {

class ShowcaseGrid;

class FeatureShowcaseView : public CardModal {
    Q_OBJECT
public:
    static constexpr int maxCardWidth = 1400, maxCardHeight = 820, sidebarWidth = 240, detailWidth = 320;

    FeatureShowcaseView(Binding<bool> isPresented, std::function<void(const std::string&)> onNavigate,
                        QWidget* parent = nullptr);

    static const std::vector<ShowcaseItem>& items() { return showcase::items(); }
    std::vector<ShowcaseItem> filteredItems() const { return showcase::filteredItems(selectedCategory_, searchQuery_); }

    std::optional<ShowcaseCategory> selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(std::optional<ShowcaseCategory> c);
    const std::optional<ShowcaseItem>& selectedItem() const { return selectedItem_; }
    void selectItem(int64_t id);
    void clearSelection();
    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& text);
    std::optional<int64_t> hoveredItemId() const { return hoveredItemId_; }

    static QSize cardSizeFor(const QSize* screen);
    // The header pills' texts, left to right.
    static QStringList pillTexts();

    QLineEdit* searchField() const { return search_; }
    QAbstractButton* closeButton() const { return close_; }
    // "All Ideas" first, then the nine categories.
    const std::vector<QAbstractButton*>& sidebarEntries() const { return entries_; }
    const std::vector<ShowcaseGrid*>& grids() const { return grids_; }
    QStringList sectionTitles() const;
    bool showsEmptyState() const { return emptyShown_; }
    QWidget* detailPanel() const { return detail_; }
    // Null when the selected item has no route (or nothing is selected).
    QAbstractButton* tryItButton() const { return tryIt_; }
    QAbstractButton* detailCloseButton() const { return detailClose_; }

protected:
    QSize cardSize(const QScreen* screen) const override;
    void closing() override;

private:
    QWidget* buildHeader(QWidget* card);
    QWidget* buildSidebar(QWidget* parent);
    void rebuildGrid();
    void rebuildDetail();
    void setHovered(std::optional<int64_t> id);

    std::function<void(const std::string&)> onNavigate_;
    std::optional<ShowcaseCategory> selectedCategory_;
    std::optional<ShowcaseItem> selectedItem_;
    std::string searchQuery_;
    std::optional<int64_t> hoveredItemId_;
    bool emptyShown_ = false;

    QLineEdit* search_ = nullptr;
    QAbstractButton* close_ = nullptr;
    std::vector<QAbstractButton*> entries_;
    QWidget* gridContent_ = nullptr;
    std::vector<ShowcaseGrid*> grids_;
    std::vector<QWidget*> titles_;
    QScrollArea* detail_ = nullptr;
    QAbstractButton* tryIt_ = nullptr;
    QAbstractButton* detailClose_ = nullptr;
};

} // namespace zv
