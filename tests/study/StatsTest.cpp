// The statistics behind the sessions table and the report, on values worked out by hand.
#include "study/Stats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv::study {
namespace {

TEST(Stats, MediansAndPercentagesAreWholeNumbersRoundedHalfUp) {
    const struct {
        std::vector<std::int64_t> values;
        std::optional<std::int64_t> median;
    } medians[] = {
        {{}, std::nullopt}, {{7}, 7},       {{9, 1, 5}, 5}, {{59, 49}, 54},         {{59, 40}, 50},
        {{1, 2, 3, 4}, 3},  {{-3, -2}, -2}, {{-4, -1}, -2}, {{100, 100, 1, 1}, 51},
    };
    for (const auto& c : medians)
        EXPECT_EQ(median(c.values), c.median) << c.values.size();
    // 1 of 8 is 12.5 and rounds to 13; a whole of zero gives no percentage instead of a division.
    const struct {
        std::int64_t part, whole;
        std::optional<std::int64_t> pct;
    } percents[] = {{1, 2, 50}, {1, 3, 33},  {2, 3, 67},          {1, 8, 13},
                    {0, 5, 0},  {5, 5, 100}, {1, 0, std::nullopt}};
    for (const auto& c : percents)
        EXPECT_EQ(percent(c.part, c.whole), c.pct) << c.part << "/" << c.whole;
}

TEST(Stats, MeanIntervalUsesStudentsT) {
    EXPECT_EQ(meanInterval({}).n, 0u);
    const MeanInterval one = meanInterval({42});
    EXPECT_DOUBLE_EQ(one.mean, 42);
    // One value leaves no degree of freedom for a deviation, so there is a mean but no interval.
    EXPECT_FALSE(one.low);
    // 2, 4, 6, 8: mean 5, sd sqrt(20/3), se = sd / 2, t(3) = 3.182.
    const MeanInterval m = meanInterval({2, 4, 6, 8});
    EXPECT_DOUBLE_EQ(m.mean, 5);
    const double half = 3.182 * std::sqrt(20.0 / 3) / 2;
    EXPECT_NEAR(*m.low, 5 - half, 1e-9);
    EXPECT_NEAR(*m.high, 5 + half, 1e-9);
    // The t quantile tends to the normal one, and the table joins the expansion smoothly.
    EXPECT_NEAR(t975(30), 2.042, 1e-9);
    EXPECT_NEAR(t975(31), 2.040, 0.001);
    EXPECT_NEAR(t975(120), 1.980, 0.001);
    EXPECT_NEAR(t975(100000), 1.960, 0.001);
}

// Before and after are compared over the same sessions: a session with one rating alone would
// move one mean and not the other, and the means would then disagree with the paired change.
TEST(Stats, RatingsBeforeAndAfterAreMeanedOverTheSameSessions) {
    const std::optional<std::int64_t> none;
    const struct {
        const char* name;
        std::vector<RatingPair> sessions;
        std::size_t pairs, onlyBefore, onlyAfter;
        double before, after, change;
    } cases[] = {
        // All sessions: before 51.7, after 73.3; the paired two: 55 and 65.
        {"one of each kind", {{70, 65}, {40, 65}, {45, none}, {none, 90}}, 2, 1, 1, 55, 65, 10},
        {"two stopped before the end",
         {{50, 60}, {60, 58}, {40, 47}, {80, none}, {90, none}},
         3,
         2,
         0,
         50,
         55,
         5},
        {"every session paired", {{10, 20}, {30, 20}}, 2, 0, 0, 20, 20, 0},
        {"none paired", {{10, none}, {none, 20}, {none, none}}, 0, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PairedRatings p = pairedRatings(c.sessions);
        EXPECT_EQ(p.before.n, c.pairs) << c.name;
        EXPECT_EQ(p.after.n, c.pairs) << c.name;
        EXPECT_EQ(p.change.n, c.pairs) << c.name;
        EXPECT_EQ(p.onlyBefore, c.onlyBefore) << c.name;
        EXPECT_EQ(p.onlyAfter, c.onlyAfter) << c.name;
        if (c.pairs == 0) continue;
        EXPECT_DOUBLE_EQ(p.before.mean, c.before) << c.name;
        EXPECT_DOUBLE_EQ(p.after.mean, c.after) << c.name;
        EXPECT_DOUBLE_EQ(p.change.mean, c.change) << c.name;
        EXPECT_NEAR(p.after.mean - p.before.mean, p.change.mean, 1e-9) << c.name;
    }
}

// A value on an end of the axis is drawn there; only those beyond it are counted outside.
TEST(Stats, ValuesBeyondAnAxisAreCountedAndTheEndsBelongToIt) {
    const struct {
        std::vector<double> values;
        double low, high;
        std::size_t below, shown, above;
    } cases[] = {
        {{-8, -7.5, 0, 7.5, 8}, -7.5, 7.5, 1, 3, 1},
        {{8, 8, 8, 9, 10}, -7.5, 7.5, 0, 0, 5},
        {{8, 8, 10}, -10, 10, 0, 3, 0},
        {{}, 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const AxisCounts n = countOnAxis(c.values, c.low, c.high);
        EXPECT_EQ(n.below, c.below) << c.low << " " << c.high;
        EXPECT_EQ(n.shown, c.shown) << c.low << " " << c.high;
        EXPECT_EQ(n.above, c.above) << c.low << " " << c.high;
    }
}

TEST(Stats, BoxPlotsHaveQuartilesWhiskersAndOutliers) {
    EXPECT_FALSE(box({}));
    // Sorted, the ten values have places 0 to 9, and a quartile is interpolated between
    // neighbours: q1 at place 2.25 is 3.25, q3 at place 6.75 is 7.75. The upper fence is 14.5, so
    // the whisker stops at 10, the last value within it.
    const auto b = box({10, 1, 2, 3, 4, 5, 6, 7, 8, 100});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->n, 10u);
    EXPECT_DOUBLE_EQ(b->median, 5.5);
    EXPECT_DOUBLE_EQ(b->q1, 3.25);
    EXPECT_DOUBLE_EQ(b->q3, 7.75);
    EXPECT_DOUBLE_EQ(b->low, 1);
    EXPECT_DOUBLE_EQ(b->high, 10); // 100 lies beyond 7.75 + 1.5 * 4.5
    EXPECT_EQ(b->outliers, std::vector<double>{100});
    const auto single = box({3});
    EXPECT_DOUBLE_EQ(single->low, 3);
    EXPECT_DOUBLE_EQ(single->high, 3);
}

} // namespace
} // namespace orv::study
