#pragma once
// The feature catalogue over the main window: a dimmed scrim and a centred card with the
// highlights (the features only this application has first) or every category, a search field
// that filters both at each keystroke, status counts and a close button. Choosing a card hands
// its id to the window's feature dispatcher and closes the panel; the panel itself changes
// nothing. Search text, mode and hover live only while the panel is open.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "views/features/CardModal.h"
#include "views/features/FeatureCatalog.h"

class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace zv {

class FeatureGrid;

class FeaturesPanelView : public CardModal {
    Q_OBJECT
public:
    static constexpr int maxCardWidth = 1100, maxCardHeight = 760;

    FeaturesPanelView(Binding<bool> isPresented, std::function<void(const std::string&)> onFeatureSelected,
                      QWidget* parent = nullptr);

    static const std::vector<FeatureCategory>& categories() { return featureCatalog::categories(); }
    static const std::set<std::string>& uniqueIds() { return featureCatalog::uniqueIds(); }
    static std::vector<Feature> allFeatures() { return featureCatalog::allFeatures(); }
    static int statusCount(FeatureStatus s) { return featureCatalog::statusCount(s); }
    static QColor statusColor(FeatureStatus s) { return featureCatalog::statusColor(s); }
    std::vector<FeatureCategory> filteredCategories() const { return featureCatalog::filteredCategories(searchQuery_); }
    std::vector<Feature> highlightedFeatures() const { return featureCatalog::highlightedFeatures(searchQuery_); }
    int totalCount() const {
        int n = 0;
        for (const FeatureCategory& c : categories()) n += int(c.features.size());
        return n;
    }

    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& text);
    bool showHighlights() const { return showHighlights_; }
    void setShowHighlights(bool on);
    const std::string& hoveredFeatureId() const { return hoveredFeatureId_; }

    // The card's size for a screen of that size (none: no screen), before it is fitted into
    // the window.
    static QSize cardSizeFor(const QSize* screen);

    QLineEdit* searchField() const { return search_; }
    QAbstractButton* closeButton() const { return close_; }
    QAbstractButton* highlightsButton() const { return highlightsButton_; }
    QAbstractButton* allButton() const { return allButton_; }
    // The grids now shown, top to bottom.
    const std::vector<FeatureGrid*>& grids() const { return grids_; }
    // The section and category titles now shown, top to bottom (as displayed).
    QStringList sectionTitles() const;
    bool showsEmptyState() const { return emptyShown_; }

protected:
    QSize cardSize(const QScreen* screen) const override;
    void closing() override;

private:
    QWidget* buildHeader(QWidget* card);
    void rebuildContent();
    void setHovered(const std::string& id);
    void choose(const std::string& id);

    std::function<void(const std::string&)> onFeatureSelected_;
    std::string searchQuery_;
    std::string hoveredFeatureId_;
    bool showHighlights_ = true;
    bool emptyShown_ = false;

    QLineEdit* search_ = nullptr;
    QAbstractButton* close_ = nullptr;
    QAbstractButton* highlightsButton_ = nullptr;
    QAbstractButton* allButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<FeatureGrid*> grids_;
    std::vector<QWidget*> titles_;
};

} // namespace zv
