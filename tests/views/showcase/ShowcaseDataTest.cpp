// The showcase's table and its queries.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "views/showcase/ShowcaseData.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
namespace sc = zv::showcase;

namespace {

std::vector<int64_t> ids(const std::vector<ShowcaseItem>& items) {
    std::vector<int64_t> out;
    for (const ShowcaseItem& i : items) out.push_back(i.id);
    return out;
}

std::vector<int64_t> range(int64_t from, int64_t to) {
    std::vector<int64_t> out;
    for (int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

} // namespace

TEST(ShowcaseTable, HoldsItsInvariants) {
    const auto& items = sc::items();
    ASSERT_EQ(items.size(), 65u);
    std::map<std::string, int> languages;
    std::map<int64_t, int> stars;
    int routes = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ShowcaseItem& it = items[i];
        SCOPED_TRACE(it.title);
        EXPECT_EQ(it.id, int64_t(i + 1));
        EXPECT_EQ(it.status == ShowcaseStatus::idea, it.implementation.empty());
        EXPECT_EQ(it.language == "Spec", it.status == ShowcaseStatus::specOnly);
        if (it.status == ShowcaseStatus::specOnly) {
            ASSERT_EQ(it.implementation.size(), 1u);
            EXPECT_EQ(it.implementation[0].loc, 291);
        }
        EXPECT_FALSE(it.summary.empty());
        EXPECT_FALSE(it.detail.empty());
        EXPECT_FALSE(it.whyHere.empty());
        ++languages[it.language];
        ++stars[it.stars];
        routes += it.viewRoute.has_value();
    }
    EXPECT_EQ(languages, (std::map<std::string, int>{{"Forth", 25}, {"Host", 28}, {"Metal", 4}, {"Spec", 8}}));
    EXPECT_EQ(stars, (std::map<int64_t, int>{{1, 29}, {2, 27}, {3, 9}}));
    EXPECT_EQ(routes, 29);

    const std::map<ShowcaseStatus, int64_t> statuses{{ShowcaseStatus::dsp, 18},     {ShowcaseStatus::working, 21},
                                                     {ShowcaseStatus::partial, 6},  {ShowcaseStatus::uiOnly, 1},
                                                     {ShowcaseStatus::specOnly, 8}, {ShowcaseStatus::idea, 11}};
    for (const auto& [s, n] : statuses) EXPECT_EQ(sc::statusCount(s), n) << sc::statusRaw(s);
    const std::vector<int64_t> perCategory{8, 9, 7, 7, 7, 6, 5, 6, 10};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(sc::categoryCount(sc::allCases()[i]), perCategory[i]);
}

TEST(ShowcaseTable, RawValues) {
    EXPECT_EQ(sc::categoryFrom("Effects & Processing"), ShowcaseCategory::effects);
    EXPECT_FALSE(sc::categoryFrom("effects"));
    for (ShowcaseCategory c : sc::allCases()) EXPECT_EQ(sc::categoryFrom(sc::categoryLabel(c)), c);
    EXPECT_EQ(sc::statusFrom("uiOnly"), ShowcaseStatus::uiOnly);
    EXPECT_FALSE(sc::statusFrom("UI ONLY"));
    EXPECT_EQ(sc::statusLabel(ShowcaseStatus::specOnly), "SPEC");
}

TEST(ShowcaseTable, Filtering) {
    struct Case {
        std::optional<ShowcaseCategory> category;
        const char* query;
        std::vector<int64_t> expected;
    };
    std::vector<int64_t> forth = range(1, 24);
    forth.push_back(57); // through its title
    forth.push_back(59);
    const std::vector<Case> cases{
        {std::nullopt, " \t ", range(1, 65)},
        {std::nullopt, "  TRESILLO ", {18}},
        {std::nullopt, "tresillo", {18}},
        {std::nullopt, "efx-biquad", {}}, // only in a why-here text, which is not searched
        {std::nullopt, "forth", forth},
        {ShowcaseCategory::generative, "forth", range(18, 24)},
        {ShowcaseCategory::aiml, "", range(25, 31)},
        {ShowcaseCategory::architecture, "zzz", {}},
        {std::nullopt, "metal", {32, 33, 34, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query));
        EXPECT_EQ(ids(sc::filteredItems(c.category, c.query)), c.expected);
    }
    // Counts never follow the search.
    EXPECT_EQ(sc::categoryCount(ShowcaseCategory::architecture), 10);
}

TEST(ShowcaseTable, LanguageColours) {
    zv::test::TempHome home;
    const auto metal = sc::languageColors("Metal");
    const QColor violet = QColor::fromRgbF(0.655f, 0.545f, 0.98f);
    EXPECT_EQ(metal[0], violet);
    EXPECT_EQ(metal[1], withOpacity(violet, 0.2));
    EXPECT_EQ(metal[2], withOpacity(violet, 0.08));
    for (const char* other : {"forth", "Spec", ""}) {
        const auto c = sc::languageColors(other);
        EXPECT_EQ(c[0], ZelvarColors::textDisabled()) << other;
        EXPECT_EQ(c[1], ZelvarColors::borderSubtle()) << other;
        EXPECT_EQ(c[2], ZelvarColors::bgInset()) << other;
    }
}

TEST(ShowcaseTable, LinesTotal) {
    EXPECT_EQ(sc::linesTotal(sc::items()[0]), 224 + 211 + 285 + 227);
    EXPECT_EQ(sc::linesTotal(sc::items()[2]), 0); // an idea: no files
    ShowcaseItem zero;
    zero.implementation = {{"a", 0}};
    EXPECT_EQ(sc::linesTotal(zero), 0);
}
