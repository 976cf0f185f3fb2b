// The feature catalogue's table, its search and the key hints it shows.
#include <gtest/gtest.h>

#include <QPainter>

#include <map>
#include <set>

#include "views/features/CategoryIconCanvas.h"
#include "views/features/FeatureCatalog.h"
#include "views/theme/KeyHintText.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
namespace fc = zv::featureCatalog;

namespace {

std::set<std::string> ids(const std::vector<Feature>& fs) {
    std::set<std::string> out;
    for (const Feature& f : fs) out.insert(f.id);
    return out;
}

std::vector<Feature> flatten(const std::vector<FeatureCategory>& cs) {
    std::vector<Feature> out;
    for (const FeatureCategory& c : cs) out.insert(out.end(), c.features.begin(), c.features.end());
    return out;
}

} // namespace

TEST(FeatureCatalog, TableIsWhole) {
    const auto& cats = fc::categories();
    ASSERT_EQ(cats.size(), 25u);
    const auto all = fc::allFeatures();
    ASSERT_EQ(all.size(), 170u);
    EXPECT_EQ(ids(all).size(), 170u) << "feature ids are unique";

    std::map<std::string, int> labels;
    int shortcuts = 0, featured = 0, tagged = 0;
    for (const Feature& f : all) {
        ++labels[f.label];
        shortcuts += f.shortcut.has_value();
        featured += f.featured;
        tagged += !f.tags.empty();
        const auto length = QString::fromStdString(f.description).size();
        EXPECT_TRUE(length >= 27 && length <= 81) << f.id << ": " << length;
        EXPECT_NE(f.description.back(), '.') << f.id;
        EXPECT_TRUE(f.label.size() >= 4 && QString::fromStdString(f.label).size() <= 25) << f.id;
    }
    for (const auto& [label, n] : labels) EXPECT_EQ(n, label == "Ring Modulator" ? 2 : 1) << label;
    EXPECT_EQ(shortcuts, 30);
    EXPECT_EQ(featured, 36);
    EXPECT_EQ(tagged, 4);
    for (const FeatureCategory& c : cats) EXPECT_EQ(c.iconId, c.id);
    EXPECT_EQ(cats.front().id, "wave-bend");
    EXPECT_EQ(cats[23].label, "Settings & I/O");

    EXPECT_EQ(fc::uniqueIds().size(), 18u);
    for (const std::string& id : fc::uniqueIds()) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const Feature& f) { return f.id == id; });
        ASSERT_NE(it, all.end()) << id;
        EXPECT_TRUE(it->featured) << id;
    }
}

TEST(FeatureCatalog, StatusCountsAndText) {
    EXPECT_EQ(fc::statusCount(FeatureStatus::working), 142);
    EXPECT_EQ(fc::statusCount(FeatureStatus::partial), 16);
    EXPECT_EQ(fc::statusCount(FeatureStatus::placeholder), 12);
    EXPECT_EQ(fc::statusCount(FeatureStatus::newFeature), 0);
    for (FeatureStatus s : {FeatureStatus::working, FeatureStatus::partial, FeatureStatus::placeholder,
                            FeatureStatus::newFeature})
        EXPECT_EQ(featureStatusFrom(featureStatusText(s)), s);
    for (const char* bad : {"", "Working", "new ", "done"}) EXPECT_FALSE(featureStatusFrom(bad)) << bad;
}

TEST(FeatureCatalog, StatusColours) {
    zv::test::TempHome home;
    EXPECT_EQ(fc::statusColor(FeatureStatus::working), QColor::fromRgbF(0.29f, 0.87f, 0.5f));
    EXPECT_EQ(fc::statusColor(FeatureStatus::partial), QColor::fromRgbF(0.98f, 0.74f, 0.24f));
    EXPECT_EQ(fc::statusColor(FeatureStatus::newFeature), QColor::fromRgbF(0.2f, 0.95f, 0.4f));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        zv::test::useTheme(theme);
        EXPECT_EQ(fc::statusColor(FeatureStatus::placeholder), ZelvarColors::textDisabled());
    }
    zv::test::useTheme(ThemeManager::darkId);
}

TEST(FeatureCatalog, Search) {
    struct Case {
        const char* query;
        std::set<std::string> found;     // empty: every feature
        std::set<std::string> highlights; // ignored when `everything`
        bool everything = false;
    };
    const std::vector<Case> cases{
        {"", {}, {}, true},
        {"  \t ", {}, {}, true},
        {"  Reverb  ",
         {"reverb-fdn", "reverb-conv", "reverb-algo", "reverb-plate", "reverb-hall", "reverb-room", "reverb-spring"},
         {"reverb-fdn"}},
        // Through the id alone.
        {"hmr", {"rebuild-hmr"}, {"rebuild-hmr"}},
        {"PDC", {"pdc"}, {}},
        // Shortcuts, tags and category labels are never searched.
        {"⌘", {}, {}},
        {"\xe2\x8c\x98\xe2\x87\xa7", {}, {}},
        {"zzz-nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto found = flatten(fc::filteredCategories(c.query));
        const auto highlights = fc::highlightedFeatures(c.query);
        if (c.everything) {
            EXPECT_EQ(fc::filteredCategories(c.query), fc::categories());
            EXPECT_EQ(highlights.size(), 36u);
            continue;
        }
        EXPECT_EQ(ids(found), c.found);
        EXPECT_EQ(ids(highlights), c.highlights);
    }
}

TEST(FeatureCatalog, SearchReadsOnlyEachFeaturesOwnText) {
    // "dynamics" is a category label; only features saying it themselves are found.
    for (const char* q : {"dynamics", "new", "spatial"}) {
        SCOPED_TRACE(q);
        const std::string n = fc::normalisedQuery(q);
        for (const Feature& f : fc::allFeatures()) EXPECT_EQ(fc::matches(f, n), ids(flatten(fc::filteredCategories(q))).contains(f.id));
        for (const Feature& f : flatten(fc::filteredCategories(q))) {
            const QString text = QString::fromStdString(f.label + " " + f.description + " " + f.id).toLower();
            EXPECT_TRUE(text.contains(QString::fromLatin1(q))) << f.id;
        }
    }
    // Line breaks are not trimmed: a query ending in one matches nothing.
    EXPECT_TRUE(fc::filteredCategories("reverb\n").empty());
}

TEST(FeatureCatalog, FilteredCategoryKeepsItsNamesAndOrder) {
    const auto cats = fc::filteredCategories("delay");
    ASSERT_FALSE(cats.empty());
    const auto it = std::find_if(cats.begin(), cats.end(), [](const FeatureCategory& c) { return c.id == "delay"; });
    ASSERT_NE(it, cats.end());
    EXPECT_EQ(it->label, "Delay");
    EXPECT_EQ(it->iconId, "delay");
    std::vector<std::string> order;
    for (const Feature& f : it->features) order.push_back(f.id);
    EXPECT_EQ(order, (std::vector<std::string>{"delay-tape", "delay-multitap", "delay-stereo", "delay-pingpong",
                                               "delay-feedback"}));
    // Categories stay in table order.
    std::vector<std::string> catOrder;
    for (const FeatureCategory& c : cats) catOrder.push_back(c.id);
    std::vector<std::string> tableOrder;
    for (const FeatureCategory& c : fc::categories())
        if (std::find(catOrder.begin(), catOrder.end(), c.id) != catOrder.end()) tableOrder.push_back(c.id);
    EXPECT_EQ(catOrder, tableOrder);
}

TEST(KeyHintText, ReadsAsThisPlatformsKeys) {
    const std::vector<std::pair<QString, QString>> cases{
        {"⌘,", "Ctrl+,"},          {"⌘⇧F", "Ctrl+Shift+F"}, {"⇧⌘F", "Ctrl+Shift+F"}, {"⌥⌘X", "Ctrl+Alt+X"},
        {"⌃A", "Meta+A"},          {"⌫", "Backspace"},      {"␣", "Space"},          {"↩", "Return"},
        {"⌘←", "Ctrl+Left"},       {"P/I/O", "P/I/O"},      {"M", "M"},              {"⌘+/-/0", "Ctrl++/-/0"},
        {"", ""},
    };
    for (const auto& [glyphs, text] : cases) EXPECT_EQ(keyHintText(glyphs), text) << glyphs.toStdString();
}

TEST(CategoryIcons, EveryCategoryHasItsDrawingAndOthersARing) {
    for (const FeatureCategory& c : fc::categories())
        EXPECT_TRUE(CategoryIconCanvas::hasDrawing(QString::fromStdString(c.iconId))) << c.id;
    EXPECT_FALSE(CategoryIconCanvas::hasDrawing("no-such-category"));
    // The fallback ring: lit on its rim (x = 3), clear in its middle.
    const QImage ring = zv::test::paintImage(QSizeF(14, 14), 2, [](QPainter& p) {
        CategoryIconCanvas::draw(p, "no-such-category", Qt::white);
    });
    EXPECT_GT(zv::test::at(ring, 3, 7).alpha(), 100);
    EXPECT_EQ(zv::test::at(ring, 7, 7).alpha(), 0);
    // The midi ring is larger: its rim at x = 1.5, where the fallback has nothing.
    const QImage midi = zv::test::paintImage(QSizeF(14, 14), 2, [](QPainter& p) {
        CategoryIconCanvas::draw(p, "midi", Qt::white);
    });
    EXPECT_GT(zv::test::at(midi, 1.5, 7).alpha(), 100);
    EXPECT_EQ(zv::test::at(ring, 1.5, 7).alpha(), 0);
}
